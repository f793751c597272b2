/*
 * Keeps the converter's nine settings as plain ints and moves them between the module, a QSettings
 * store and callers. GetConfigByte defines how they pack into the three-byte block and StreamIn
 * undoes exactly that packing, so a field moved in one must move in the other. Save and Load use
 * the same keys in the same way. The setters change one member and then have the block written,
 * while ClearToFactoryDefaults and Load change only the object in memory.
 */
#include "kov3d.h"

#include <QSettings>

#include "comm_protocol.h"

CKov3d::CKov3d(CCmdEngine& engine, FpgaId fpgaId, BlockId blockId)
    : CConfigBlockIF(engine, fpgaId, blockId)
{
    // The members have no initializers, so this call gives them their first values.
    CKov3d::ClearToFactoryDefaults();
}

void CKov3d::ClearToFactoryDefaults()
{
    // Each default has the value 0, so a block at factory settings packs to three zero bytes.
    mHdmi3dMode = kKov3d3dModeAuto;
    mInputFlipLeft = kKov3dFlipNone;
    mInputFlipRight = kKov3dFlipNone;
    mProtocol = kKov3dProtocolAuto;
    mColorSpace = kKov3dColorSpaceAuto;
    mColorRange = kKov3dColorRangeAuto;
    mHdmiVideoSelect = kKov3dVideoSelectAuto;
    mAnalogAudioOut = kKov3dAnalogAudioCh12;
    mHdmiAudioOut = kKov3dHDMIAudioAuto;
}

unsigned char CKov3d::GetConfigByte(unsigned short index) const
{
    switch (index) {
    case 0:
        // The arguments after the value are lowest bit and width. Side by side (1), left
        // horizontal (1) and right vertical (2) give 1 + 4 + 32 = 0x25; bits 7-6 stay 0.
        return PackField(mHdmi3dMode, 0, 2) | PackField(mInputFlipLeft, 2, 2) | PackField(mInputFlipRight, 4, 2);
    case 1:
        return PackField(mProtocol, 0, 2) | PackField(mColorSpace, 2, 2) | PackField(mColorRange, 4, 2);
    case 2:
        // Bits 3-2 carry nothing on this converter.
        return PackField(mHdmiVideoSelect, 0, 2) | PackField(mAnalogAudioOut, 4, 2) | PackField(mHdmiAudioOut, 6, 2);
    default:
        return 0;
    }
}

int CKov3d::StreamIn(CCommProtocol& protocol)
{
    unsigned char bytes[kByteCount] = {};
    // Reading into a local buffer keeps the settings as they were when the read fails. The caller,
    // CParameterBlock::GetConfigDataFromModule, takes 0 as that failure.
    if (protocol.ReadConfigData(GetFPGAID(), GetBlockID(), bytes, kByteCount) != kCommOk)
        return 0;

    mHdmi3dMode = UnpackField(bytes[0], 0, 2);
    mInputFlipLeft = UnpackField(bytes[0], 2, 2);
    mInputFlipRight = UnpackField(bytes[0], 4, 2);
    // Two bits can hold 3, which has no enumerator for protocol, color range or HDMI audio; the
    // value is kept as read.
    mProtocol = UnpackField(bytes[1], 0, 2);
    mColorSpace = UnpackField(bytes[1], 2, 2);
    mColorRange = UnpackField(bytes[1], 4, 2);
    mHdmiVideoSelect = UnpackField(bytes[2], 0, 2);
    mAnalogAudioOut = UnpackField(bytes[2], 4, 2);
    mHdmiAudioOut = UnpackField(bytes[2], 6, 2);
    return kByteCount;
}

int CKov3d::StreamOut(CCommProtocol& protocol) const
{
    return WritePackedBytes<kByteCount>(protocol, *this);
}

bool CKov3d::Save(QSettings& settings) const
{
    // The keys carry no group of their own, so they land in whichever group the caller has opened.
    settings.setValue("_hdmi3dMode", mHdmi3dMode);
    settings.setValue("_inputFlipLeft", mInputFlipLeft);
    settings.setValue("_inputFlipRight", mInputFlipRight);
    settings.setValue("_protocol", mProtocol);
    settings.setValue("_colorSpace", mColorSpace);
    settings.setValue("_colorRange", mColorRange);
    settings.setValue("_hdmiVideoSelect", mHdmiVideoSelect);
    settings.setValue("_analogAudioOut", mAnalogAudioOut);
    settings.setValue("_hdmiAudioOut", mHdmiAudioOut);
    return true;
}

bool CKov3d::Load(QSettings& settings)
{
    // Without this reset a missing key would fall back to the value held before the load, not to
    // the factory one.
    ClearToFactoryDefaults();

    // The current (factory) value is the fallback, so a key the file lacks keeps its default.
    auto read = [&settings](const char* key, int current) { return settings.value(key, current).toInt(); };
    mHdmi3dMode = read("_hdmi3dMode", mHdmi3dMode);
    mInputFlipLeft = read("_inputFlipLeft", mInputFlipLeft);
    mInputFlipRight = read("_inputFlipRight", mInputFlipRight);
    mProtocol = read("_protocol", mProtocol);
    mColorSpace = read("_colorSpace", mColorSpace);
    mColorRange = read("_colorRange", mColorRange);
    mHdmiVideoSelect = read("_hdmiVideoSelect", mHdmiVideoSelect);
    mAnalogAudioOut = read("_analogAudioOut", mAnalogAudioOut);
    mHdmiAudioOut = read("_hdmiAudioOut", mHdmiAudioOut);
    return true;
}

void CKov3d::SetHdmi3dMode(Hdmi3dMode value)
{
    // The member is set before the write because the block sent is built from the members.
    mHdmi3dMode = value;
    WriteBlock(kKov3dParamHdmi3dMode);
}

void CKov3d::SetLeftFlip(InputFlip value)
{
    mInputFlipLeft = value;
    WriteBlock(kKov3dParamLeftFlip);
}

void CKov3d::SetRightFlip(InputFlip value)
{
    mInputFlipRight = value;
    WriteBlock(kKov3dParamRightFlip);
}

void CKov3d::SetProtocol(HdmiProtocol value)
{
    mProtocol = value;
    WriteBlock(kKov3dParamProtocol);
}

void CKov3d::SetColorSpace(HdmiColorSpace value)
{
    mColorSpace = value;
    WriteBlock(kKov3dParamColorSpace);
}

void CKov3d::SetColorRange(HdmiColorRange value)
{
    mColorRange = value;
    WriteBlock(kKov3dParamColorRange);
}

void CKov3d::SetHdmiVideoSelect(HdmiVideoSelect value)
{
    mHdmiVideoSelect = value;
    WriteBlock(kKov3dParamHdmiVideoSelect);
}

void CKov3d::SetAnalogAudio(AnalogAudioOut value)
{
    mAnalogAudioOut = value;
    WriteBlock(kKov3dParamAnalogAudio);
}

void CKov3d::SetHDMIAudio(HdmiAudioOut value)
{
    mHdmiAudioOut = value;
    WriteBlock(kKov3dParamHDMIAudio);
}
