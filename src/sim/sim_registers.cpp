/*
 * Picks the register model for a module type id and turns scenario words into changes of its
 * state. Set offers a word to the model's SetModelKey first and tries the sink keys here only when
 * the model answers Unknown. OnOff and Number are the value parsers for both sides. Nothing here
 * builds an image: the changed state shows when Compute is next called.
 */
#include "sim_registers.h"

// The ids here have to agree with each model's TypeId(); id 3, for instance, gives the Kov-3D
// model, whose TypeId() is 3.
std::unique_ptr<SimRegisters> SimRegisters::ForType(int typeId)
{
    switch (typeId) {
    case 1:
        return CreateKov3gRegisters();
    case 2:
        return CreateTolkRegisters();
    case 3:
        return CreateKov3dRegisters();
    default:
        return nullptr;
    }
}

// Keys compare case-sensitively. A refused value leaves the sink fields as they were, and error
// may be null.
bool SimRegisters::Set(const QString& key, const QString& value, QString* error)
{
    const QString v = value.toLower();
    KeyResult result = SetModelKey(key, value, v);
    // A BadValue from the model skips this block too, so its message names the value and not the
    // key.
    if (result == KeyResult::Unknown) {
        bool b = false;
        if (key == QLatin1String("output")) {
            // Set before parsing, so a value that fails is reported as bad and not as an unknown
            // key.
            result = KeyResult::BadValue;
            if (OnOff(v, &b)) {
                mOutput = b;
                result = KeyResult::Accepted;
            }
        } else if (key == QLatin1String("sink")) {
            result = KeyResult::BadValue;
            if (v == QLatin1String("hdmi") || v == QLatin1String("dvi")) {
                mDvi = v == QLatin1String("dvi");
                result = KeyResult::Accepted;
            }
        } else if (key == QLatin1String("audio")) {
            result = KeyResult::BadValue;
            if (v == QLatin1String("2") || v == QLatin1String("8")) {
                mAudio8 = v == QLatin1String("8");
                result = KeyResult::Accepted;
            }
        }
    }
    if (result == KeyResult::Accepted)
        return true;
    // The texts are filled in by one arg call, so a %1 typed in a value is not replaced in turn.
    // The value is quoted in its original case.
    if (error) {
        const QString name = QLatin1String(Name());
        *error = result == KeyResult::Unknown ? QStringLiteral("%1 has no scenario key %2").arg(name, key)
                                              : QStringLiteral("%1: bad value %2 for %3").arg(name, value, key);
    }
    return false;
}

// On false, out is left untouched.
bool SimRegisters::OnOff(const QString& value, bool* out)
{
    const QString v = value.toLower();
    if (v == QLatin1String("on") || v == QLatin1String("1") || v == QLatin1String("yes")) {
        *out = true;
        return true;
    }
    if (v == QLatin1String("off") || v == QLatin1String("0") || v == QLatin1String("no")) {
        *out = false;
        return true;
    }
    return false;
}

// Both bounds are allowed values; out is written only on success.
bool SimRegisters::Number(const QString& value, int low, int high, int* out)
{
    bool ok = false;
    // Base 0 follows the C prefixes: 0x10 reads as 16 and 010 as 8. Text that is no number or
    // overflows int clears ok.
    const int n = value.toInt(&ok, 0);
    if (!ok || n < low || n > high)
        return false;
    *out = n;
    return true;
}

// Plain text with no link to the parsers: a key added to a SetModelKey chain has to be added here
// by hand.
QString SimRegisters::Help()
{
    return QStringLiteral("Scenario words (KEY=VALUE; a setting other than Auto overrides what is detected):\n"
                          "  all models:  output=on|off     HDMI/DVI sink attached (output active while video)\n"
                          "               sink=hdmi|dvi     what Auto protocol finds     audio=2|8  sink audio\n"
                          "               scenario default  back to the model's default\n"
                          "  kov3g:  input=none|FORMAT     link A, FORMAT as the window shows it: 1080i59.94,\n"
                          "                                720p50, 1080psf24, 2K1080p24, 1556psf24, 525i59.94 ...\n"
                          "          linkb=none|same|mismatch   link B absent, dual link, other signal\n"
                          "          3gb=none|dual|2xhd    3G level B detected   depth=10|12   color=ycbcr|rgb|xyz\n"
                          "          led=green|red|amber\n"
                          "  kov3d:  in1=FORMAT|none, in2=FORMAT|none, input=FORMAT|none (both): 1080i29.97,\n"
                          "          1080sf24, 720p59.94, 1080p60a, 525i29.97, 625i25 ...\n"
                          "          signal1=0..3, signal2=0..3 (3 locked)   select=auto|0..3   3d=sbs|tb|fp\n"
                          "          psfasp=on|off   remote=on|off   led=auto|off|green|red|amber\n"
                          "  tolk:   input=none|FORMAT: 1080i59.94, 1080psf23.98, 2K1080p24, 720p50, 525i59.94,\n"
                          "          625i25, 2K1556psf24 ...    res=auto|0..63 output resolution code\n"
                          "Raw bytes: reg ADDR VALUE sets one register byte over the computed image until\n"
                          "'reg clear' or 'scenario default'; the host's register writes do the same.\n");
}
