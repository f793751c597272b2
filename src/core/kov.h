#ifndef KOV_H
#define KOV_H

#include "config_block_if.h"

// Configuration block of the Kov-3G converter: thirteen settings in four bytes.
class CKov : public CConfigBlockIF
{
public:
    // Value 0 is the converter's own choice wherever the pane shows "Auto".
    enum InputVideoFormat : int
    {
        kKovInputFormatAuto = 0,
        kKovInputFormatProgressive = 1,
        kKovInputFormatInterlaced = 2,
        kKovInputFormatPsF = 3
    };
    enum InputVideoBitDepth : int
    {
        kKovInputBitDepthAuto = 0,
        kKovInputBitDepthReserved = 1,  // accepted by the converter, never offered
        kKovInputBitDepth10 = 2,
        kKovInputBitDepth12 = 3
    };
    enum InputVideoColor : int
    {
        kKovInputColorAuto = 0,
        kKovInputColorYCbCr = 1,
        kKovInputColorRGB = 2,
        kKovInputColorXYZ = 3
    };
    enum InputVideoColorRange : int
    {
        kKovInputColorRangeSMPTE = 0,
        kKovInputColorRangeFull = 1
    };
    enum Input3G_BMode : int
    {
        kKovInput3GBModeAuto = 0,
        kKovInput3GBModeDualLink = 1,
        kKovInput3GBMode2xHD = 2
    };
    // Colour space and sampling of the HDMI output.
    enum OutputVideoFormat : int
    {
        kKovOutputFormatAuto = 0,
        kKovOutputFormat422YCbCr = 1,
        kKovOutputFormat444RGB = 2,
        kKovOutputFormat444YCbCr = 3
    };
    enum OutputVideoBitDepth : int
    {
        kKovOutputBitDepthAuto = 0,
        kKovOutputBitDepth24 = 1,
        kKovOutputBitDepth30 = 2,  // "20/30 Bit"
        kKovOutputBitDepth36 = 3
    };
    enum OutputVideoColorRange : int
    {
        kKovOutputColorRangeAuto = 0,
        kKovOutputColorRangeSMPTE = 1,
        kKovOutputColorRangeFull = 2
    };
    // Output protocol.
    enum OutputMode : int
    {
        kKovOutputModeAuto = 0,
        kKovOutputModeHDMI = 1,
        kKovOutputModeDVI = 2
    };
    // Which of the two HD pictures reaches the output in 2xHD mode.
    enum Output2xHDChannel : int
    {
        kKovOutput2xHDChannel1 = 0,
        kKovOutput2xHDChannel2 = 1
    };
    enum OutputHDMIAudioChannels : int
    {
        kKovHDMIAudioAuto = 0,
        kKovHDMIAudio2Channel = 1,
        kKovHDMIAudio8Channel = 2
    };
    // Which embedded channel pair feeds the analog output.
    enum OutputAnalogAudio : int
    {
        kKovAnalogAudioCh12 = 0,
        kKovAnalogAudioCh34 = 1,
        kKovAnalogAudioCh56 = 2,
        kKovAnalogAudioCh78 = 3
    };

    // The parameter number each setter hands to the engine with its write; the engine writes
    // the whole block whatever the number, so it only names the setting.
    enum Parameter : unsigned char
    {
        kKovParamInputVideoFormat = 0,
        kKovParamInputBitDepth = 1,
        kKovParamInputColor = 2,
        kKovParamInputColorRange = 3,
        kKovParamInputMode = 4,
        kKovParamOutputVideoFormat = 5,
        kKovParamOutputBitDepth = 6,
        kKovParamOutputColorRange = 7,
        kKovParamOutputVideoMode = 8,
        kKovParamHDMIAudio = 9,
        kKovParamAnalogAudio = 10,
        kKovParam2xHDChannel = 11,
        kKovParam2KCenterCut = 12
    };

    static const unsigned short kByteCount = 4;

    CKov(CCmdEngine& engine, FpgaId fpgaId, BlockId blockId);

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
    void SetInputVideoFormat(InputVideoFormat value);
    void SetInputBitDepth(InputVideoBitDepth value);
    void SetInputColor(InputVideoColor value);
    void SetInputColorRange(InputVideoColorRange value);
    void SetInputMode(Input3G_BMode value);
    void SetOutputVideoFormat(OutputVideoFormat value);
    void SetOutputBitDepth(OutputVideoBitDepth value);
    void SetOutputColorRange(OutputVideoColorRange value);
    void SetOutputVideoMode(OutputMode value);
    void Set2xHDChannel(Output2xHDChannel value);
    void Set2KCenterCut(bool on);
    void SetHDMIAudio(OutputHDMIAudioChannels value);
    void SetAnalogAudio(OutputAnalogAudio value);

    // The stored values; after a settings file load they may lie outside the enumerations.
    int GetInputVideoFormat() const { return mInputVideoFormat; }
    int GetInputBitDepth() const { return mInputVideoBitDepth; }
    int GetInputColor() const { return mInputVideoColor; }
    int GetInputColorRange() const { return mInputVideoColorRange; }
    int GetInputMode() const { return mInput3G_BMode; }
    int GetOutputVideoFormat() const { return mOutputVideoFormat; }
    int GetOutputBitDepth() const { return mOutputVideoBitDepth; }
    int GetOutputColorRange() const { return mOutputVideoColorRange; }
    int GetOutputVideoMode() const { return mOutputMode; }
    int Get2xHDChannel() const { return mOutput2xHDChannel; }
    bool Get2KCenterCut() const { return mOutput2KCenterCutIsOn; }
    int GetHDMIAudio() const { return mOutputHDMIAudioChannels; }
    int GetAnalogAudio() const { return mOutputAnalogAudio; }

private:
    int mInputVideoFormat;
    int mInputVideoBitDepth;
    int mInputVideoColor;
    int mInputVideoColorRange;
    int mInput3G_BMode;
    int mOutputVideoFormat;
    int mOutputVideoBitDepth;
    int mOutputVideoColorRange;
    int mOutputMode;
    int mOutput2xHDChannel;
    bool mOutput2KCenterCutIsOn;
    int mOutputHDMIAudioChannels;
    int mOutputAnalogAudio;
};

#endif
