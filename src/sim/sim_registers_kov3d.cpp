/*
 * Holds the Kov-3D scenario and builds the register image from it and the configuration block.
 * Scenario words arrive through SetModelKey, which uses ParseInput to turn a format name into the
 * codes of kHd. Compute then merges the two sources: for most settings a nonzero configuration
 * field is reported as it stands and zero gives way to what the scenario detects. It changes no
 * state, so the same scenario and configuration give the same image.
 */
#include "sim_registers.h"

#include <QStringList>

// Kov-3D: the window reads bytes 0-15; bytes 6-9 describe the two inputs, 10-13 the outputs.
namespace {

// HD format codes 0-15: the name with a fractional rate, then with a whole rate.
const char* const kHd[16][2] = {
        {"1080i29.97", "1080i30"},   {"1080i25", "1080i25"},      {"1080i29.97", "1080i30"}, {"1080i25", "1080i25"},
        {"1080p29.97", "1080p30"},   {"1080p25", "1080p25"},      {"1080p23.98", "1080p24"}, {"720p59.94", "720p60"},
        {"1080sf23.98", "1080sf24"}, {"720p50", "720p50"},        {"720p30", "720p30"},      {"720p25", "720p25"},
        {"720p24", "720p24"},        {"1080p59.94a", "1080p60a"}, {"1080p50a", "1080p50a"},  {"No Video", "No Video"},
};

// Compute packs signal and family into two bits each and code into four, so larger values would
// spill into neighbouring fields.
struct Input
{
    int signal = 3;  // 3 locked
    int family = 0;  // 0 HD, 1 SD, 3 none
    int code = 0;
    bool fractional = true;
    bool sd525 = true;
    // Both parts count: signal1=2 makes an input absent though its format is kept, and signal1=3
    // after in1=none leaves it absent because the family is still 3.
    bool Present() const { return signal == 3 && family != 3; }
};

class Kov3dRegisters : public SimRegisters
{
public:
    // The scalar members below have no initializers, so Reset must set each of them.
    Kov3dRegisters() { Reset(); }
    int TypeId() const override { return 3; }

    void Reset() override
    {
        for (Input& in : mIn) {
            in = Input();
            in.code = 0;  // 1080i29.97
        }
        mSelect = -1;
        m3d = 1;
        mPsfAsP = false;
        mRemote = true;
        mLed = -1;
        ResetSink();
    }

    // Writes to in only when the name matches. Format names compare case-sensitively; only "none"
    // may be in any case.
    static bool ParseInput(const QString& value, Input* in)
    {
        if (value.toLower() == QLatin1String("none")) {
            in->signal = 0;
            in->family = 3;
            // The "No Video" row of kHd.
            in->code = 15;
            return true;
        }
        if (value == QLatin1String("525i29.97") || value == QLatin1String("625i25")) {
            in->signal = 3;
            in->family = 1;
            in->code = 0;
            in->sd525 = value.startsWith(QLatin1String("525"));
            in->fractional = in->sd525;
            return true;
        }
        // Stops short of row 15, so "No Video" is not accepted as a name. The first match wins:
        // 1080i29.97 stands in rows 0 and 2 and gives code 0. 1080p24 is found in row 6, second
        // column, and gives code 6 with a whole rate.
        for (int code = 0; code < 15; ++code)
            for (int whole = 0; whole < 2; ++whole)
                if (value == QLatin1String(kHd[code][whole])) {
                    in->signal = 3;
                    in->family = 0;
                    in->code = code;
                    in->fractional = whole == 0;
                    return true;
                }
        return false;
    }

    const char* Name() const override { return "kov3d"; }

    // A known key whose value fails drops out of the chain to the BadValue at the end, with the
    // scenario unchanged.
    KeyResult SetModelKey(const QString& key, const QString& value, const QString& v) override
    {
        bool b = false;
        int n = 0;
        if (key == QLatin1String("in1") || key == QLatin1String("in2") || key == QLatin1String("input")) {
            // Parsed into a fresh Input, so a bad name leaves both inputs alone and a good one
            // replaces any earlier signal1= or signal2= level.
            Input in;
            if (ParseInput(value, &in)) {
                // "input" passes both tests and so sets both inputs.
                if (key != QLatin1String("in2"))
                    mIn[0] = in;
                if (key != QLatin1String("in1"))
                    mIn[1] = in;
                return KeyResult::Accepted;
            }
        } else if (key == QLatin1String("signal1") || key == QLatin1String("signal2")) {
            if (Number(v, 0, 3, &n)) {
                // Changes the level alone; family and code stay for when the signal is locked
                // again.
                mIn[key.endsWith(QLatin1Char('2')) ? 1 : 0].signal = n;
                return KeyResult::Accepted;
            }
        } else if (key == QLatin1String("select")) {
            if (v == QLatin1String("auto")) {
                mSelect = -1;
                return KeyResult::Accepted;
            }
            if (Number(v, 0, 3, &n)) {
                mSelect = n;
                return KeyResult::Accepted;
            }
        } else if (key == QLatin1String("3d")) {
            // The index is the register code, so tb gives 2. The empty entry fills place 0, and i
            // > 0 turns away an empty value as well as an unknown one.
            const int i = QStringList{"", "sbs", "tb", "fp"}.indexOf(v);
            if (i > 0) {
                m3d = i;
                return KeyResult::Accepted;
            }
        } else if (key == QLatin1String("psfasp")) {
            if (OnOff(v, &b)) {
                mPsfAsP = b;
                return KeyResult::Accepted;
            }
        } else if (key == QLatin1String("remote")) {
            if (OnOff(v, &b)) {
                mRemote = b;
                return KeyResult::Accepted;
            }
        } else if (key == QLatin1String("led")) {
            const int i = QStringList{"off", "green", "red", "amber"}.indexOf(v);
            // "auto" is not in the list, so i is -1, the very value mLed uses for automatic; the
            // explicit test tells it from an unknown word.
            if (v == QLatin1String("auto") || i >= 0) {
                mLed = i;
                return KeyResult::Accepted;
            }
        } else {
            return KeyResult::Unknown;
        }
        return KeyResult::BadValue;
    }

    // Bytes missing from c read as 0, so an empty block means Auto throughout.
    QByteArray Compute(const QByteArray& c) const override
    {
        QByteArray img(kImageSize, '\0');
        const int mode3d = Byte(c, 0) & 3;
        const int flip[2] = {(Byte(c, 0) >> 2) & 3, (Byte(c, 0) >> 4) & 3};
        const int proto = Byte(c, 1) & 3, cs = (Byte(c, 1) >> 2) & 3;
        const int range = (Byte(c, 1) >> 4) & 3;
        const int select = Byte(c, 2) & 3, audio = (Byte(c, 2) >> 6) & 3;

        for (int i = 0; i < 2; ++i) {
            const Input& in = mIn[i];
            // A locked 1080i29.97 gives 0xC0; an input set to none gives 0x3F.
            img[6 + 2 * i] = char((in.signal << 6) | (in.family << 4) | in.code);
            // 525i29.97 without flip gives 5 (2 << 1, plus the fractional bit); 625i25 gives 2.
            img[7 + 2 * i] = char((flip[i] << 4) | ((in.sd525 ? 2 : 1) << 1) | (in.fractional ? 1 : 0));
        }
        const bool p1 = mIn[0].Present(), p2 = mIn[1].Present();
        // Active needs both an attached sink and at least one present input.
        img[10] = char(mOutput && (p1 || p2) ? 0x80 : 0);
        img[11] = char((mRemote ? 2 : 0) | (mPsfAsP ? 1 : 0));

        // Here the scenario wins over the configuration. select=0 in the scenario forces 0, while
        // 0 in the configuration means detection: 3 with both inputs present, else 2 or 1 for the
        // one that is, else 0.
        int s = select;
        if (mSelect >= 0)
            s = mSelect;
        else if (select == 0)
            s = p1 && p2 ? 3 : (p2 ? 2 : (p1 ? 1 : 0));
        const int hdmiCs = cs == 0 ? 1 : cs;
        const int hdmiProto = proto == 0 ? (mDvi ? 2 : 1) : proto;
        const int f = mode3d == 0 ? m3d : mode3d;
        // With the default scenario and an all-zero configuration: 3 | 1 << 2 | 1 << 4 | 1 << 6 =
        // 0x57.
        img[12] = char(s | (hdmiCs << 2) | (hdmiProto << 4) | (f << 6));

        const int hdmiRange = range == 0 ? 1 : range;
        const int hdmiAudio = audio == 0 ? (mAudio8 ? 2 : 1) : audio;
        const int led = mLed >= 0 ? mLed : (p1 || p2 ? 1 : 0);
        // The same defaults give 1 << 2 | 2 << 4 | 1 << 6 = 0x64.
        img[13] = char((hdmiRange << 2) | (hdmiAudio << 4) | (led << 6));
        return img;
    }

private:
    Input mIn[2];
    int mSelect;  // -1: as the setting and the inputs decide
    int m3d;  // 3D format found when the setting is Auto: 1 sbs, 2 tb, 3 fp
    bool mPsfAsP, mRemote;
    int mLed;  // -1: green with video, off without
};

}  // namespace

// The class is local to this source, so other code can create it only through this function.
std::unique_ptr<SimRegisters> CreateKov3dRegisters()
{
    return std::make_unique<Kov3dRegisters>();
}
