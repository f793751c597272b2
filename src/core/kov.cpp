/*
 * Holds the Kov-3G settings as plain integers and moves them between three forms: members, the
 * four packed bytes on the wire, and keys in a settings file. GetConfigByte and StreamIn are
 * mirror images of one bit layout, and Save and Load of one set of keys, so a change to either
 * half needs the same change in the other. The setters update a member and then trigger a write of
 * the whole block. Nothing here checks ranges; packing simply drops the bits that do not fit.
 */
#include "kov.h"

#include <QSettings>

#include "comm_protocol.h"

CKov::CKov(CCmdEngine& engine, FpgaId fpgaId, BlockId blockId)
    : CConfigBlockIF(engine, fpgaId, blockId)
{
    // Gives the members their first values, as the initializer list sets none of them. The
    // qualified name makes it plain that this class's version runs, which is also what a virtual
    // call in a constructor would do.
    CKov::ClearToFactoryDefaults();
}

void CKov::ClearToFactoryDefaults()
{
    // Together these defaults pack to four zero bytes.
    mInputVideoFormat = kKovInputFormatAuto;
    mInputVideoBitDepth = kKovInputBitDepthAuto;
    mInputVideoColor = kKovInputColorAuto;
    mInputVideoColorRange = kKovInputColorRangeSMPTE;
    mInput3G_BMode = kKovInput3GBModeAuto;
    mOutputVideoFormat = kKovOutputFormatAuto;
    mOutputVideoBitDepth = kKovOutputBitDepthAuto;
    mOutputVideoColorRange = kKovOutputColorRangeAuto;
    mOutputMode = kKovOutputModeAuto;
    mOutput2xHDChannel = kKovOutput2xHDChannel1;
    mOutput2KCenterCutIsOn = true;
    mOutputHDMIAudioChannels = kKovHDMIAudioAuto;
    mOutputAnalogAudio = kKovAnalogAudioCh12;
}

// Fields are packed from the low bit up, and bits without a field stay 0. The block write calls
// this once for each index below kByteCount.
unsigned char CKov::GetConfigByte(unsigned short index) const
{
    switch (index) {
    case 0:
        // Example: interlaced (2), RGB (2 shifted to 8), 12 bit (3 shifted to 48) and full range
        // (1 shifted to 64) add up to 122, or 0x7A.
        return PackField(mInputVideoFormat, 0, 2) | PackField(mInputVideoColor, 2, 2) |
               PackField(mInputVideoBitDepth, 4, 2) | PackField(mInputVideoColorRange, 6, 1);
    case 1:
        return PackField(mInput3G_BMode, 0, 2);
    case 2:
        return PackField(mOutputMode, 0, 2) | PackField(mOutputVideoFormat, 2, 2) |
               PackField(mOutputVideoBitDepth, 4, 2) | PackField(mOutputVideoColorRange, 6, 2);
    // Example: 8-channel HDMI audio (2), channels 5 and 6 (8), second HD channel (16) and centre
    // cut off (32) give 58, or 0x3A.
    case 3:
        // The converter's bit means "centre cut off", so the factory default (on) is a clear bit.
        return PackField(mOutputHDMIAudioChannels, 0, 2) | PackField(mOutputAnalogAudio, 2, 2) |
               PackField(mOutput2xHDChannel, 4, 1) | PackField(mOutput2KCenterCutIsOn ? 0 : 1, 5, 1);
    default:
        return 0;
    }
}

int CKov::StreamIn(CCommProtocol& protocol)
{
    unsigned char bytes[kByteCount] = {};
    // Leaves before any member is assigned, so a failed read cannot mix old and new settings.
    if (protocol.ReadConfigData(GetFPGAID(), GetBlockID(), bytes, kByteCount) != kCommOk)
        return 0;

    // Shifts and widths must equal those in GetConfigByte, or a setting changes its value between
    // being written and read back.
    mInputVideoFormat = UnpackField(bytes[0], 0, 2);
    mInputVideoColor = UnpackField(bytes[0], 2, 2);
    mInputVideoBitDepth = UnpackField(bytes[0], 4, 2);
    mInputVideoColorRange = UnpackField(bytes[0], 6, 1);
    mInput3G_BMode = UnpackField(bytes[1], 0, 2);
    mOutputMode = UnpackField(bytes[2], 0, 2);
    mOutputVideoFormat = UnpackField(bytes[2], 2, 2);
    mOutputVideoBitDepth = UnpackField(bytes[2], 4, 2);
    mOutputVideoColorRange = UnpackField(bytes[2], 6, 2);
    mOutputHDMIAudioChannels = UnpackField(bytes[3], 0, 2);
    mOutputAnalogAudio = UnpackField(bytes[3], 2, 2);
    mOutput2xHDChannel = UnpackField(bytes[3], 4, 1);
    // Undoes the inversion made when packing: a clear bit means the centre cut is on.
    mOutput2KCenterCutIsOn = UnpackField(bytes[3], 5, 1) == 0;
    return kByteCount;
}

int CKov::StreamOut(CCommProtocol& protocol) const
{
    // Passes itself as the block, so that the shared template can fetch each byte through
    // GetConfigByte.
    return WritePackedBytes<kByteCount>(protocol, *this);
}

bool CKov::Save(QSettings& settings) const
{
    settings.setValue("_inputVideoFormat", mInputVideoFormat);
    settings.setValue("_inputVideoBitDepth", mInputVideoBitDepth);
    settings.setValue("_inputVideoColor", mInputVideoColor);
    settings.setValue("_inputVideoColorRange", mInputVideoColorRange);
    settings.setValue("_input3G_BMode", mInput3G_BMode);
    settings.setValue("_outputVideoFormat", mOutputVideoFormat);
    settings.setValue("_outputVideoBitDepth", mOutputVideoBitDepth);
    settings.setValue("_outputVideoColorRange", mOutputVideoColorRange);
    // This key says VideoMode although the member is mOutputMode; Load reads the same spelling,
    // and renaming it would orphan the value in existing files.
    settings.setValue("_outputVideoMode", mOutputMode);
    settings.setValue("_output2xHDChannel", mOutput2xHDChannel);
    // Stored as 1 or 0 in the setting's own sense, not in the inverted sense of the wire bit.
    settings.setValue("_output2KCenterCutIsOn", mOutput2KCenterCutIsOn ? 1 : 0);
    settings.setValue("_outputHDMIAudioChannels", mOutputHDMIAudioChannels);
    settings.setValue("_outputAnalogAudio", mOutputAnalogAudio);
    return true;
}

// Changes only the members; sending them to the module is left to the caller. A value too large
// for its field is kept as read but goes out masked: 5 in a two-bit field is written as 1, while
// the getter still returns 5.
bool CKov::Load(QSettings& settings)
{
    // Must come first, because the reads below use the current members as their fallbacks.
    ClearToFactoryDefaults();

    // The current (factory) value is the fallback, so a key the file lacks keeps its default.
    auto read = [&settings](const char* key, int current) { return settings.value(key, current).toInt(); };
    // A key that is present but holds no number reads as 0 and not as the default, since toInt
    // gives 0 when it cannot convert.
    mInputVideoFormat = read("_inputVideoFormat", mInputVideoFormat);
    mInputVideoBitDepth = read("_inputVideoBitDepth", mInputVideoBitDepth);
    mInputVideoColor = read("_inputVideoColor", mInputVideoColor);
    mInputVideoColorRange = read("_inputVideoColorRange", mInputVideoColorRange);
    mInput3G_BMode = read("_input3G_BMode", mInput3G_BMode);
    mOutputVideoFormat = read("_outputVideoFormat", mOutputVideoFormat);
    mOutputVideoBitDepth = read("_outputVideoBitDepth", mOutputVideoBitDepth);
    mOutputVideoColorRange = read("_outputVideoColorRange", mOutputVideoColorRange);
    mOutputMode = read("_outputVideoMode", mOutputMode);
    mOutput2xHDChannel = read("_output2xHDChannel", mOutput2xHDChannel);
    // Any nonzero number counts as on.
    mOutput2KCenterCutIsOn = read("_output2KCenterCutIsOn", mOutput2KCenterCutIsOn ? 1 : 0) != 0;
    mOutputHDMIAudioChannels = read("_outputHDMIAudioChannels", mOutputHDMIAudioChannels);
    mOutputAnalogAudio = read("_outputAnalogAudio", mOutputAnalogAudio);
    return true;
}

void CKov::SetInputVideoFormat(InputVideoFormat value)
{
    // The member is set before the write in this and the other setters, because the block's bytes
    // are packed from the members; the other way round, the old value would be sent.
    mInputVideoFormat = value;
    WriteBlock(kKovParamInputVideoFormat);
}

void CKov::SetInputBitDepth(InputVideoBitDepth value)
{
    mInputVideoBitDepth = value;
    WriteBlock(kKovParamInputBitDepth);
}

void CKov::SetInputColor(InputVideoColor value)
{
    mInputVideoColor = value;
    WriteBlock(kKovParamInputColor);
}

void CKov::SetInputColorRange(InputVideoColorRange value)
{
    mInputVideoColorRange = value;
    WriteBlock(kKovParamInputColorRange);
}

void CKov::SetInputMode(Input3G_BMode value)
{
    mInput3G_BMode = value;
    WriteBlock(kKovParamInputMode);
}

void CKov::SetOutputVideoFormat(OutputVideoFormat value)
{
    mOutputVideoFormat = value;
    WriteBlock(kKovParamOutputVideoFormat);
}

void CKov::SetOutputBitDepth(OutputVideoBitDepth value)
{
    mOutputVideoBitDepth = value;
    WriteBlock(kKovParamOutputBitDepth);
}

void CKov::SetOutputColorRange(OutputVideoColorRange value)
{
    mOutputVideoColorRange = value;
    WriteBlock(kKovParamOutputColorRange);
}

void CKov::SetOutputVideoMode(OutputMode value)
{
    mOutputMode = value;
    WriteBlock(kKovParamOutputVideoMode);
}

void CKov::Set2xHDChannel(Output2xHDChannel value)
{
    mOutput2xHDChannel = value;
    WriteBlock(kKovParam2xHDChannel);
}

void CKov::Set2KCenterCut(bool on)
{
    // Takes the setting in its plain sense; only GetConfigByte and StreamIn deal with the inverted
    // bit.
    mOutput2KCenterCutIsOn = on;
    WriteBlock(kKovParam2KCenterCut);
}

void CKov::SetHDMIAudio(OutputHDMIAudioChannels value)
{
    mOutputHDMIAudioChannels = value;
    WriteBlock(kKovParamHDMIAudio);
}

void CKov::SetAnalogAudio(OutputAnalogAudio value)
{
    mOutputAnalogAudio = value;
    WriteBlock(kKovParamAnalogAudio);
}
