#ifndef TOLK_H
#define TOLK_H

#include "config_block_if.h"

// Configuration block of the Tolk converter: ten settings in four bytes.
class CTolk : public CConfigBlockIF
{
public:
    // Colour space and sampling of the HDMI/DVI output.
    enum OutputVideoFormat : int
    {
        kTolkOutputFormatAuto = 0,
        kTolkOutputFormat422YCbCr = 1,
        kTolkOutputFormat444RGB = 2,
        kTolkOutputFormat444YCbCr = 3
    };
    enum OutputVideoDeepColor : int
    {
        kTolkDeepColorAuto = 0,
        kTolkDeepColorOff = 1,
        kTolkDeepColorOn = 2
    };
    enum OutputVideoColorRange : int
    {
        kTolkColorRangeAuto = 0,
        kTolkColorRangeSMPTE = 1,
        kTolkColorRangeFull = 2
    };
    // Output standard; four bits, 10 to 15 unused.
    enum OutputFormat : int
    {
        kTolkStandardAuto = 0,
        kTolkStandardNative = 1,
        kTolkStandard720p = 2,
        kTolkStandard1080p = 3,
        kTolkStandard1080i = 4,
        kTolkStandard480i = 5,
        kTolkStandard480p = 6,
        kTolkStandard576i = 7,
        kTolkStandard576p = 8,
        kTolkStandardWUXGA = 9
    };
    // Output protocol.
    enum OutputMode : int
    {
        kTolkOutputModeAuto = 0,
        kTolkOutputModeHDMI = 1,
        kTolkOutputModeDVI = 2
    };
    // Four bits; 7 to 14 unused.
    enum OutputFrameRate : int
    {
        kTolkFrameRateAuto = 0,
        kTolkFrameRate24 = 1,  // 24/23.98
        kTolkFrameRate25 = 2,
        kTolkFrameRate30 = 3,  // 30/29.97
        kTolkFrameRate48 = 4,  // 48/47.95
        kTolkFrameRate50 = 5,
        kTolkFrameRate60 = 6,  // 60/59.94
        kTolkFrameRateVESA = 15
    };
    enum OutputScaling : int
    {
        kTolkScalingAuto = 0,
        kTolkScaling1To1 = 1,
        kTolkScalingScale = 2
    };
    // Aspect of SD material; one bit.
    enum OutputSDFormat : int
    {
        kTolkSDFormatNormal = 0,
        kTolkSDFormatAnamorphic = 1
    };
    // The audio settings have the same values on every model, but each converter's firmware
    // defines its own block, so each model's class keeps its own enumerations.
    enum OutputHDMIAudioChannels : int
    {
        kTolkHDMIAudioAuto = 0,
        kTolkHDMIAudio2Channel = 1,
        kTolkHDMIAudio8Channel = 2
    };
    // Which embedded channel pair feeds the analog output.
    enum OutputAnalogAudio : int
    {
        kTolkAnalogAudioCh12 = 0,
        kTolkAnalogAudioCh34 = 1,
        kTolkAnalogAudioCh56 = 2,
        kTolkAnalogAudioCh78 = 3
    };

    // The parameter number each setter hands to the engine with its write; the engine writes
    // the whole block whatever the number, so it only names the setting.
    enum Parameter : unsigned char
    {
        kTolkParamOutputVideoFormat = 0,
        kTolkParamOutputDeepColor = 1,
        kTolkParamOutputColorRange = 2,
        kTolkParamOutputVideoMode = 3,
        kTolkParamHDMIAudio = 4,
        kTolkParamAnalogAudio = 5,
        kTolkParamOutputScaling = 6,
        kTolkParamOutputSDFormat = 7,
        kTolkParamOutputFormat = 8,
        kTolkParamOutputFrameRate = 9
    };

    static const unsigned short kByteCount = 4;

    CTolk(CCmdEngine& engine, FpgaId fpgaId, BlockId blockId);

    // CConfigBlockIF: each model's block implements the whole interface, so each declares it
    // (the models share no layout or keys that one implementation could serve; the block
    // write they do share is CConfigBlockIF::WritePackedBytes).
    void ClearToFactoryDefaults() override;
    bool Save(QSettings& settings) const override;
    bool Load(QSettings& settings) override;
    int StreamIn(CCommProtocol& protocol) override;
    int StreamOut(CCommProtocol& protocol) const override;

    unsigned char GetConfigByte(unsigned short index) const;

    // Each setter stores the value as given and has the whole block written to the module.
    void SetOutputVideoFormat(OutputVideoFormat value);
    void SetOutputDeepColor(OutputVideoDeepColor value);
    void SetOutputColorRange(OutputVideoColorRange value);
    void SetOutputFormat(OutputFormat value);
    void SetOutputVideoMode(OutputMode value);
    void SetOutputFrameRate(OutputFrameRate value);
    void SetOutputScaling(OutputScaling value);
    void SetOutputSDFormat(OutputSDFormat value);
    void SetHDMIAudio(OutputHDMIAudioChannels value);
    void SetAnalogAudio(OutputAnalogAudio value);

    // The stored values; after a settings file load they may lie outside the enumerations.
    int GetOutputVideoFormat() const { return mOutputVideoFormat; }
    int GetOutputDeepColor() const { return mOutputVideoDeepColor; }
    int GetOutputColorRange() const { return mOutputVideoColorRange; }
    int GetOutputFormat() const { return mOutputFormat; }
    int GetOutputVideoMode() const { return mOutputMode; }
    int GetOutputFrameRate() const { return mOutputFrameRate; }
    int GetOutputScaling() const { return mOutputScaling; }
    int GetOutputSDFormat() const { return mOutputSDFormat; }
    int GetHDMIAudio() const { return mOutputHDMIAudioChannels; }
    int GetAnalogAudio() const { return mOutputAnalogAudio; }

private:
    int mOutputVideoFormat;
    int mOutputVideoDeepColor;
    int mOutputVideoColorRange;
    int mOutputFormat;
    int mOutputMode;
    int mOutputFrameRate;
    int mOutputScaling;
    int mOutputSDFormat;
    int mOutputHDMIAudioChannels;
    int mOutputAnalogAudio;
};

#endif
