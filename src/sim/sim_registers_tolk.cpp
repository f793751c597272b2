/*
 * Simulates a converter whose image reports the input it sees and the output settings it has
 * settled on. SetModelKey finds the input by composing names with StdName and RateName and
 * comparing them, so those functions define both the accepted spellings and the stored codes.
 * Compute copies the input codes and, for controls left at 0, derives the output from the input
 * and sink. The output standard is settled before the resolution, which depends on it.
 */
#include "sim_registers.h"

// Tolk: the window reads bytes 0-47; 13 and 15 describe the input, 20, 27 and 45-47 the output.
namespace {

// The window's frame rate names again, from the converter's side: the simulator shares no code
// with the host, so that a misreading of the rate codes cannot hide on both sides.
QString RateName(int r)
{
    // Unlisted codes also read as 60; the search in SetModelKey starts at 0, so 60 is stored as 0.
    switch (r) {
    case 2:
        return QStringLiteral("59.94");
    case 3:
        return QStringLiteral("30");
    case 4:
        return QStringLiteral("29.97");
    case 5:
        return QStringLiteral("25");
    case 6:
        return QStringLiteral("24");
    case 7:
        return QStringLiteral("23.98");
    case 8:
        return QStringLiteral("50");
    case 13:
        return QStringLiteral("15");
    case 14:
        return QStringLiteral("14.98");
    default:
        return QStringLiteral("60");
    }
}

QString StdName(int s, int r)
{
    switch (s) {
    case 1:
        return QStringLiteral("720p");
    case 2:
        return QStringLiteral("525i");
    case 3:
        return QStringLiteral("625i");
    case 4:
        return QStringLiteral("1080p");
    case 5:
        return QStringLiteral("2K1556psf");
    default:
        // At codes 6 and 7 standard 0 is named psf, so 1080psf24 is accepted but 1080i24 matches
        // nothing.
        return (r == 6 || r == 7) ? QStringLiteral("1080psf") : QStringLiteral("1080i");
    }
}

class TolkRegisters : public SimRegisters
{
public:
    TolkRegisters() { Reset(); }
    int TypeId() const override { return 2; }

    void Reset() override
    {
        mPresent = true;
        m2K = false;
        mStd = 0;
        mRate = 2;  // 1080i59.94
        ResetSink();
        mRes = -1;
    }

    const char* Name() const override { return "tolk"; }

    KeyResult SetModelKey(const QString& key, const QString& value, const QString& v) override
    {
        int n = 0;
        if (key == QLatin1String("input")) {
            if (v == QLatin1String("none")) {
                mPresent = false;
                return KeyResult::Accepted;
            }
            // 1080i59.94 matches at k 0, s 0, r 2, and 2K1080p24 at k 1, s 4, r 6. The name
            // 2K1556psf already contains its 2K and matches at k 0, so m2K becomes false for it
            // and Compute tests for standard 5 separately.
            for (int k = 0; k < 2; ++k)
                for (int s = 0; s < 6; ++s)
                    for (int r = 0; r < 16; ++r)
                        if (value == (k ? QStringLiteral("2K") : QString()) + StdName(s, r) + RateName(r)) {
                            mPresent = true;
                            m2K = k == 1;
                            mStd = s;
                            mRate = r;
                            return KeyResult::Accepted;
                        }
        } else if (key == QLatin1String("res")) {
            if (v == QLatin1String("auto")) {
                mRes = -1;
                return KeyResult::Accepted;
            }
            if (Number(v, 0, 63, &n)) {
                mRes = n;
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
        const int mode = Byte(c, 1) & 3, format = (Byte(c, 1) >> 2) & 3;
        const int deep = (Byte(c, 1) >> 4) & 3, range = (Byte(c, 1) >> 6) & 3;
        const int audio = Byte(c, 2) & 3, scaling = (Byte(c, 2) >> 4) & 3;
        const int rate = Byte(c, 3) & 15, standard = (Byte(c, 3) >> 4) & 15;

        // Without an input both bytes stay 0, but the last standard and rate are kept and still
        // feed the automatic choices below.
        if (mPresent) {
            img[13] = char((mStd << 4) | mRate);
            img[15] = char(0x80 | (m2K ? 0x40 : 0));
        }
        img[20] = char(mOutput && mPresent ? 0x80 : 0);

        // What "Auto" makes of the input: the output keeps the input's standard and rate.
        int outStd = standard;
        // Input and output number their standards differently: 720p is 1 in and 2 out, 2K1556psf
        // is 5 in and 1 out. 1080psf shares 3 with 1080p, while 1080i becomes 4.
        if (outStd == 0) {
            switch (mStd) {
            case 1:
                outStd = 2;
                break;
            case 2:
                outStd = 5;
                break;
            case 3:
                outStd = 7;
                break;
            case 4:
                outStd = 3;
                break;
            case 5:
                outStd = 1;
                break;
            default:
                outStd = (mRate == 6 || mRate == 7) ? 3 : 4;
                break;
            }
        }
        int outRate = rate;
        // The output does not tell a rate from its fractional twin: 24 and 23.98 both become 1.
        // Rates 15 and 14.98 share 3 with 30, and codes 0 and 2 reach 6 by default.
        if (outRate == 0) {
            switch (mRate) {
            case 3:
            case 4:
            case 13:
            case 14:
                outRate = 3;
                break;
            case 5:
                outRate = 2;
                break;
            case 6:
            case 7:
                outRate = 1;
                break;
            case 8:
                outRate = 5;
                break;
            default:
                outRate = 6;
                break;
            }
        }
        int res = mRes;
        // A res key wins over this table. Standard 0 has been replaced above, so default handles 1
        // and anything over 9: a 2K1556 input on auto arrives as 1 and gets 56.
        if (res < 0) {
            switch (outStd) {
            case 2:
                res = 24;
                break;  // (1280x720)
            case 3:
            case 4:
                res = 4;
                break;  // (1920x1080)
            case 5:
            case 6:
                res = 40;
                break;  // (720x480)
            case 7:
            case 8:
                res = 36;
                break;  // (720x576)
            case 9:
                res = 0;
                break;  // (1920x1200)
            default:  // native: as the input
                res = m2K || mStd == 5 ? 56 : (mStd == 1 ? 24 : (mStd == 2 ? 40 : (mStd == 3 ? 36 : 4)));
                break;
            }
        }
        img[27] = char(res & 0x3F);

        const int proto = mode == 0 ? (mDvi ? 2 : 1) : mode;
        // Controls at 0 are reported as the choice made, not as 0: without a DVI sink the four
        // fields are 1 each, giving 0x55, and mDvi makes it 0x56.
        img[45] = char(proto | ((format == 0 ? 1 : format) << 2) | ((deep == 0 ? 1 : deep) << 4) |
                       ((range == 0 ? 1 : range) << 6));
        img[46] = char((audio == 0 ? (mAudio8 ? 2 : 1) : audio) | ((scaling == 0 ? 1 : scaling) << 4));
        // After Reset with controls at 0 this is rate 6 and standard 4, so 0x46.
        img[47] = char(outRate | (outStd << 4));
        return img;
    }

private:
    bool mPresent, m2K;
    int mStd, mRate;
    int mRes;  // -1: follows the output standard
};

}  // namespace

std::unique_ptr<SimRegisters> CreateTolkRegisters()
{
    return std::make_unique<TolkRegisters>();
}
