#ifndef KOV3D_H
#define KOV3D_H

#include "config_block_if.h"

// Configuration block of the Kov-3D converter: nine settings in three bytes.
class CKov3d : public CConfigBlockIF
{
public:
    // Frame format of the 3D output.
    enum Hdmi3dMode : int
    {
        kKov3d3dModeAuto = 0,
        kKov3d3dModeSideBySide = 1,
        kKov3d3dModeTopBottom = 2,
        kKov3d3dModeFramePacked = 3
    };
    // One per input.
    enum InputFlip : int
    {
        kKov3dFlipNone = 0,
        kKov3dFlipHorizontal = 1,
        kKov3dFlipVertical = 2,
        kKov3dFlipHorizontalVertical = 3
    };
    enum HdmiProtocol : int
    {
        kKov3dProtocolAuto = 0,
        kKov3dProtocolHDMI = 1,
        kKov3dProtocolDVI = 2
    };
    enum HdmiColorSpace : int
    {
        kKov3dColorSpaceAuto = 0,
        kKov3dColorSpaceRGB8Bit = 1,
        kKov3dColorSpaceRGB10Bit = 2,
        kKov3dColorSpaceYCbCr10Bit = 3
    };
    enum HdmiColorRange : int
    {
        kKov3dColorRangeAuto = 0,
        kKov3dColorRangeSMPTE = 1,
        kKov3dColorRangeFull = 2
    };
    // Which input feeds the outputs.
    enum HdmiVideoSelect : int
    {
        kKov3dVideoSelectAuto = 0,
        kKov3dVideoSelectSDI1 = 1,
        kKov3dVideoSelectSDI2 = 2,
        kKov3dVideoSelect3DSDI12 = 3
    };
    // Which embedded channel pair feeds the analog output.
    enum AnalogAudioOut : int
    {
        kKov3dAnalogAudioCh12 = 0,
        kKov3dAnalogAudioCh34 = 1,
        kKov3dAnalogAudioCh56 = 2,
        kKov3dAnalogAudioCh78 = 3
    };
    enum HdmiAudioOut : int
    {
        kKov3dHDMIAudioAuto = 0,
        kKov3dHDMIAudio2Channel = 1,
        kKov3dHDMIAudio8Channel = 2
    };

    // The parameter number each setter hands to the engine with its write; the engine writes
    // the whole block whatever the number, so it only names the setting.
    enum Parameter : unsigned char
    {
        kKov3dParamHdmi3dMode = 0,
        kKov3dParamLeftFlip = 1,
        kKov3dParamRightFlip = 2,
        kKov3dParamProtocol = 4,
        kKov3dParamColorSpace = 5,
        kKov3dParamColorRange = 6,
        kKov3dParamHdmiVideoSelect = 7,
        kKov3dParamAnalogAudio = 8,
        kKov3dParamHDMIAudio = 9
    };

    static const unsigned short kByteCount = 3;

    CKov3d(CCmdEngine& engine, FpgaId fpgaId, BlockId blockId);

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
    void SetHdmi3dMode(Hdmi3dMode value);
    void SetLeftFlip(InputFlip value);
    void SetRightFlip(InputFlip value);
    void SetProtocol(HdmiProtocol value);
    void SetColorSpace(HdmiColorSpace value);
    void SetColorRange(HdmiColorRange value);
    void SetHdmiVideoSelect(HdmiVideoSelect value);
    void SetAnalogAudio(AnalogAudioOut value);
    void SetHDMIAudio(HdmiAudioOut value);

    // The stored values; after a settings file load they may lie outside the enumerations.
    int GetHdmi3dMode() const { return mHdmi3dMode; }
    int GetLeftFlip() const { return mInputFlipLeft; }
    int GetRightFlip() const { return mInputFlipRight; }
    int GetProtocol() const { return mProtocol; }
    int GetColorSpace() const { return mColorSpace; }
    int GetColorRange() const { return mColorRange; }
    int GetHdmiVideoSelect() const { return mHdmiVideoSelect; }
    int GetAnalogAudio() const { return mAnalogAudioOut; }
    int GetHDMIAudio() const { return mHdmiAudioOut; }

private:
    int mHdmi3dMode;
    int mInputFlipLeft;
    int mInputFlipRight;
    int mProtocol;
    int mColorSpace;
    int mColorRange;
    int mHdmiVideoSelect;
    int mAnalogAudioOut;
    int mHdmiAudioOut;
};

#endif
