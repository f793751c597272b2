/*
 * Simulates the register bytes of a converter with two input links and an HDMI or DVI sink. Text
 * keys set the simulated input through SetModelKey, and Compute merges that input, the inherited
 * sink state and the host's control bytes into a fresh image. Compute stores nothing, so a changed
 * key or control byte shows up in the next image. In the format, color, depth and output mode
 * controls, 0 means follow the input or sink and other values can override it.
 */
#include "sim_registers.h"

#include <QStringList>

// Kov-3G: the window reads bytes 0-14 and decodes bytes 8-12.
namespace {

// The position in these tables is the code used in the image, so repeated names are separate codes
// and must not be merged. SetModelKey finds the first one: 1080p60 is stored as standard 0, scan
// 0, rate 0.
const char* const kInStd[8] = {"1080", "720", "525", "625", "1080", "1556", "2K1080", "2K1080"};
const char* const kRate[9] = {"60", "60", "59.94", "30", "29.97", "25", "24", "23.98", "50"};
const char* const kScan[4] = {"p", "p", "i", "psf"};

class Kov3gRegisters : public SimRegisters
{
public:
    Kov3gRegisters() { Reset(); }
    int TypeId() const override { return 1; }

    // The fields have no initializers and the constructor relies on this call, so a new field has
    // to be set here too.
    void Reset() override
    {
        mLinkA = true;
        mStd = 0;
        mScan = 2;
        mRate = 2;  // 1080i59.94
        mLinkB = 0;
        m3gb = 0;
        mDepth12 = false;
        mColor = 0;
        mLed = 0;
        ResetSink();
    }

    const char* Name() const override { return "kov3g"; }

    KeyResult SetModelKey(const QString& key, const QString& value, const QString& v) override
    {
        if (key == QLatin1String("input")) {
            if (v == QLatin1String("none")) {
                // Standard, scan and rate keep their old values; without the link Compute clears
                // byte 10, while byte 9 still shows the scan.
                mLinkA = false;
                return KeyResult::Accepted;
            }
            // Every standard, scan and rate the window can name; the first spelling wins, so
            // "1080..." is standard 0 and the output standard follows from the scan.
            for (int s = 0; s < 8; ++s)
                for (int sc = 0; sc < 4; ++sc)
                    for (int r = 0; r < 9; ++r)
                        if (value ==
                            QString::fromLatin1(kInStd[s]) + QLatin1String(kScan[sc]) + QLatin1String(kRate[r])) {
                            mLinkA = true;
                            mStd = s;
                            mScan = sc;
                            mRate = r;
                            return KeyResult::Accepted;
                        }
        } else if (key == QLatin1String("linkb")) {
            const int i = QStringList{"none", "same", "mismatch"}.indexOf(v);
            if (i >= 0) {
                mLinkB = i;
                return KeyResult::Accepted;
            }
        } else if (key == QLatin1String("3gb")) {
            const int i = QStringList{"none", "dual", "2xhd"}.indexOf(v);
            if (i >= 0) {
                m3gb = i;
                return KeyResult::Accepted;
            }
        } else if (key == QLatin1String("depth")) {
            if (v == QLatin1String("10") || v == QLatin1String("12")) {
                mDepth12 = v == QLatin1String("12");
                return KeyResult::Accepted;
            }
        } else if (key == QLatin1String("color")) {
            // The list position is the stored code, so xyz has to stay fourth to give 3, the value
            // Compute also uses for a control color of 3.
            const int i = QStringList{"ycbcr", "rgb", "", "xyz"}.indexOf(v);
            if (i >= 0 && !v.isEmpty()) {
                mColor = i;
                return KeyResult::Accepted;
            }
        } else if (key == QLatin1String("led")) {
            const int i = QStringList{"green", "red", "amber"}.indexOf(v);
            if (i >= 0) {
                mLed = i;
                return KeyResult::Accepted;
            }
        } else {
            return KeyResult::Unknown;
        }
        return KeyResult::BadValue;
    }

    QByteArray Compute(const QByteArray& c) const override
    {
        QByteArray img(kImageSize, '\0');
        const int inFormat = Byte(c, 0) & 3, inColor = (Byte(c, 0) >> 2) & 3;
        const int inDepth = (Byte(c, 0) >> 4) & 3, inRange = (Byte(c, 0) >> 6) & 1;
        const int mode3g = Byte(c, 1) & 3;
        const int outMode = Byte(c, 2) & 3, outFormat = (Byte(c, 2) >> 2) & 3;
        const int outDepth = (Byte(c, 2) >> 4) & 3, outRange = (Byte(c, 2) >> 6) & 3;
        const int hdmiAudio = Byte(c, 3) & 3, analog = (Byte(c, 3) >> 2) & 3;
        const bool cutOn = !((Byte(c, 3) >> 5) & 1);

        const bool a = mLinkA, bPresent = mLinkA && mLinkB != 0, dual = mLinkA && mLinkB == 1;
        // The converter cannot tell PsF from interlaced by itself: the input setting decides.
        const int scan = inFormat == 0 ? mScan : (inFormat == 1 ? 0 : inFormat);
        const int depth12 = inDepth == 3 ? 1 : (inDepth == 2 ? 0 : int(mDepth12));
        const int color = inColor == 0 ? mColor : (inColor == 1 ? 0 : (inColor == 2 ? 1 : 3));
        const bool active = mOutput && a;

        img[8] = char((a ? 0xC0 : 0) | (mLed << 4) | (bPresent ? 0x0C : 0));
        // After Reset with the input controls at 0 only the scan is set: 2 << 4 gives 0x20.
        img[9] = char((dual ? 0x40 : 0) | (scan << 4) | (depth12 << 3) | (color << 1) | inRange);

        // SetModelKey stores only the first code of the 1080 and 2K1080 pairs, so the scan picks
        // the reported one. A 1080i input that the control forces to progressive reports 4 instead
        // of 0.
        int outStd = 0;
        switch (mStd) {
        case 0:
        case 4:
            outStd = scan == 2 ? 0 : 4;
            break;
        case 6:
        case 7:
            outStd = scan == 2 ? 7 : 6;
            break;
        default:
            outStd = mStd;
            break;
        }
        img[10] = char((active ? 0x80 : 0) | (a ? (outStd << 4) | mRate : 0));

        // A nonzero control is one above the code it selects, so 3 gives 2. At 0 the color follows
        // the input, and anything but RGB, XYZ included, becomes 0.
        const int cs = outFormat == 0 ? (color == 1 ? 1 : 0) : outFormat - 1;
        const int od = outDepth == 0 ? (depth12 ? 2 : 1) : outDepth - 1;
        const int hdmi = outMode == 0 ? !mDvi : (outMode == 1 ? 1 : 0);
        const int range = outRange == 0 ? inRange : (outRange == 2 ? 1 : 0);
        // DVI carries no audio: Auto then settles on two channels.
        const int audio8 = hdmiAudio == 0 ? int(mAudio8 && hdmi) : (hdmiAudio == 2 ? 1 : 0);
        // After Reset with controls at 0, mDvi false and mAudio8 true, depth 1, HDMI 1 and audio 1
        // give 0x10 | 0x08 | 0x02 = 0x1A.
        img[11] = char((cs << 6) | (od << 4) | (hdmi << 3) | (range << 2) | (audio8 << 1));

        int mode = 2;  // no 3G level B input: "---"
        // m3gb is 1 or 2 past this test, so m3gb - 1 is a valid mode; the control overrides it
        // only while such an input is present.
        if (a && m3gb != 0)
            mode = (mode3g == 1) ? 0 : (mode3g == 2 ? 1 : m3gb - 1);
        img[12] = char((mode << 6) | ((cutOn ? 1 : 0) << 4) | analog);
        return img;
    }

private:
    bool mLinkA;
    int mStd, mScan, mRate;
    int mLinkB;  // 0 absent, 1 same signal (dual link), 2 another signal
    int m3gb;  // 0 none, 1 dual link, 2 2xHD
    bool mDepth12;
    int mColor;
    int mLed;
};

}  // namespace

std::unique_ptr<SimRegisters> CreateKov3gRegisters()
{
    return std::make_unique<Kov3gRegisters>();
}
