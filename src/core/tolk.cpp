/*
 * Holds the output settings of one configuration block and converts them between members, packed
 * bytes for the module and keys in a settings file. GetConfigByte and StreamIn describe the same
 * bit layout from opposite sides, so a field moved in one must move in the other. The setters
 * store a value and then call WriteBlock, whereas Load, StreamIn and ClearToFactoryDefaults change
 * the members without calling it.
 */
#include "tolk.h"

#include <QSettings>

#include "comm_protocol.h"

CTolk::CTolk(CCmdEngine& engine, FpgaId fpgaId, BlockId blockId)
    : CConfigBlockIF(engine, fpgaId, blockId)
{
    // Gives every setting a value before anything is read from a module or a file. The class name
    // spells out that no override in a derived class runs during construction.
    CTolk::ClearToFactoryDefaults();
}

void CTolk::ClearToFactoryDefaults()
{
    mOutputVideoFormat = kTolkOutputFormatAuto;
    mOutputVideoDeepColor = kTolkDeepColorAuto;
    mOutputVideoColorRange = kTolkColorRangeAuto;
    mOutputFormat = kTolkStandardAuto;
    mOutputMode = kTolkOutputModeAuto;
    mOutputFrameRate = kTolkFrameRateAuto;
    mOutputScaling = kTolkScalingAuto;
    mOutputSDFormat = kTolkSDFormatNormal;
    mOutputHDMIAudioChannels = kTolkHDMIAudioAuto;
    mOutputAnalogAudio = kTolkAnalogAudioCh12;
}

// Packs the settings that share one byte; the two numbers after each value are its lowest bit and
// its width. In byte 1, mode 1, video format 2, deep color 0 and color range 3 give 1 + 8 + 0 +
// 192 = 201.
unsigned char CTolk::GetConfigByte(unsigned short index) const
{
    switch (index) {
    case 0:
        return PackField(mOutputSDFormat, 2, 1);
    case 1:
        return PackField(mOutputMode, 0, 2) | PackField(mOutputVideoFormat, 2, 2) |
               PackField(mOutputVideoDeepColor, 4, 2) | PackField(mOutputVideoColorRange, 6, 2);
    case 2:
        return PackField(mOutputHDMIAudioChannels, 0, 2) | PackField(mOutputAnalogAudio, 2, 2) |
               PackField(mOutputScaling, 4, 2);
    case 3:
        return PackField(mOutputFrameRate, 0, 4) | PackField(mOutputFormat, 4, 4);
    // An index past the layout reads as 0.
    default:
        return 0;
    }
}

int CTolk::StreamIn(CCommProtocol& protocol)
{
    unsigned char bytes[kByteCount] = {};
    // The bytes go to a local buffer first, so a failed read returns 0 and leaves the current
    // settings as they were.
    if (protocol.ReadConfigData(GetFPGAID(), GetBlockID(), bytes, kByteCount) != kCommOk)
        return 0;

    mOutputSDFormat = UnpackField(bytes[0], 2, 1);
    mOutputMode = UnpackField(bytes[1], 0, 2);
    mOutputVideoFormat = UnpackField(bytes[1], 2, 2);
    mOutputVideoDeepColor = UnpackField(bytes[1], 4, 2);
    mOutputVideoColorRange = UnpackField(bytes[1], 6, 2);
    mOutputHDMIAudioChannels = UnpackField(bytes[2], 0, 2);
    mOutputAnalogAudio = UnpackField(bytes[2], 2, 2);
    mOutputScaling = UnpackField(bytes[2], 4, 2);
    mOutputFrameRate = UnpackField(bytes[3], 0, 4);
    mOutputFormat = UnpackField(bytes[3], 4, 4);
    return kByteCount;
}

int CTolk::StreamOut(CCommProtocol& protocol) const
{
    return WritePackedBytes<kByteCount>(protocol, *this);
}

// The keys land in whatever group the caller has opened. Load must use the same spelling, because
// a key it does not find silently becomes the default. Note that mOutputMode is stored as
// "_outputVideoMode".
bool CTolk::Save(QSettings& settings) const
{
    settings.setValue("_outputVideoFormat", mOutputVideoFormat);
    settings.setValue("_outputVideoDeepColor", mOutputVideoDeepColor);
    settings.setValue("_outputVideoColorRange", mOutputVideoColorRange);
    settings.setValue("_outputFormat", mOutputFormat);
    settings.setValue("_outputVideoMode", mOutputMode);
    settings.setValue("_outputFrameRate", mOutputFrameRate);
    settings.setValue("_outputScaling", mOutputScaling);
    settings.setValue("_outputSDFormat", mOutputSDFormat);
    settings.setValue("_outputHDMIAudioChannels", mOutputHDMIAudioChannels);
    settings.setValue("_outputAnalogAudio", mOutputAnalogAudio);
    return true;
}

bool CTolk::Load(QSettings& settings)
{
    // Must come before the reads: they fall back on the members, and without the reset a missing
    // key would keep the value from before the load.
    ClearToFactoryDefaults();

    // The current (factory) value is the fallback, so a key the file lacks keeps its default.
    auto read = [&settings](const char* key, int current) { return settings.value(key, current).toInt(); };
    mOutputVideoFormat = read("_outputVideoFormat", mOutputVideoFormat);
    mOutputVideoDeepColor = read("_outputVideoDeepColor", mOutputVideoDeepColor);
    mOutputVideoColorRange = read("_outputVideoColorRange", mOutputVideoColorRange);
    mOutputFormat = read("_outputFormat", mOutputFormat);
    mOutputMode = read("_outputVideoMode", mOutputMode);
    mOutputFrameRate = read("_outputFrameRate", mOutputFrameRate);
    mOutputScaling = read("_outputScaling", mOutputScaling);
    mOutputSDFormat = read("_outputSDFormat", mOutputSDFormat);
    mOutputHDMIAudioChannels = read("_outputHDMIAudioChannels", mOutputHDMIAudioChannels);
    mOutputAnalogAudio = read("_outputAnalogAudio", mOutputAnalogAudio);
    return true;
}

void CTolk::SetOutputVideoFormat(OutputVideoFormat value)
{
    // WriteBlock receives only the parameter id, not the value, so the member has to be set first.
    // The other setters follow the same order.
    mOutputVideoFormat = value;
    WriteBlock(kTolkParamOutputVideoFormat);
}

void CTolk::SetOutputDeepColor(OutputVideoDeepColor value)
{
    mOutputVideoDeepColor = value;
    WriteBlock(kTolkParamOutputDeepColor);
}

void CTolk::SetOutputColorRange(OutputVideoColorRange value)
{
    mOutputVideoColorRange = value;
    WriteBlock(kTolkParamOutputColorRange);
}

// Sets the upper four bits of byte 3; the similarly named video format sits in bits 2 and 3 of
// byte 1.
void CTolk::SetOutputFormat(OutputFormat value)
{
    mOutputFormat = value;
    WriteBlock(kTolkParamOutputFormat);
}

void CTolk::SetOutputVideoMode(OutputMode value)
{
    mOutputMode = value;
    WriteBlock(kTolkParamOutputVideoMode);
}

// Shares byte 3 with the output format and has four bits there, room for values 0 to 15.
void CTolk::SetOutputFrameRate(OutputFrameRate value)
{
    mOutputFrameRate = value;
    WriteBlock(kTolkParamOutputFrameRate);
}

void CTolk::SetOutputScaling(OutputScaling value)
{
    mOutputScaling = value;
    WriteBlock(kTolkParamOutputScaling);
}

// A single bit, bit 2 of byte 0, so the value 1 is packed as 4.
void CTolk::SetOutputSDFormat(OutputSDFormat value)
{
    mOutputSDFormat = value;
    WriteBlock(kTolkParamOutputSDFormat);
}

void CTolk::SetHDMIAudio(OutputHDMIAudioChannels value)
{
    mOutputHDMIAudioChannels = value;
    WriteBlock(kTolkParamHDMIAudio);
}

// Shares byte 2 with the HDMI audio channels and the scaling, in bits 2 and 3.
void CTolk::SetAnalogAudio(OutputAnalogAudio value)
{
    mOutputAnalogAudio = value;
    WriteBlock(kTolkParamAnalogAudio);
}
