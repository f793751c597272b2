/*
 * Checks that CKov3d packs its two-bit settings into three bytes, unpacks them again and keeps
 * them in a settings file. Lists of integers go in through Apply and come out through Read, which
 * must use the same order. The tables give the expected bytes for each list, and for unpacking and
 * loading the block is first filled with other values so that stale ones are noticed. The last
 * test passes the settings from one block to another through a file.
 */
#include <QtTest>

#include "config_block_fixture.h"
#include "kov3d.h"

namespace {
// The nine settings in the order of the block's members.
typedef QList<int> Settings;

// All zero, so the factory block packs to zero bytes without an inverted bit.
const Settings kDefaults = {0, 0, 0, 0, 0, 0, 0, 0, 0};

// Rows may pass values beyond the enums, so the casts do no range check. The list must hold nine
// entries.
void Apply(CKov3d& kov, const Settings& s)
{
    kov.SetHdmi3dMode(CKov3d::Hdmi3dMode(s[0]));
    kov.SetLeftFlip(CKov3d::InputFlip(s[1]));
    kov.SetRightFlip(CKov3d::InputFlip(s[2]));
    kov.SetProtocol(CKov3d::HdmiProtocol(s[3]));
    kov.SetColorSpace(CKov3d::HdmiColorSpace(s[4]));
    kov.SetColorRange(CKov3d::HdmiColorRange(s[5]));
    kov.SetHdmiVideoSelect(CKov3d::HdmiVideoSelect(s[6]));
    kov.SetAnalogAudio(CKov3d::AnalogAudioOut(s[7]));
    kov.SetHDMIAudio(CKov3d::HdmiAudioOut(s[8]));
}

Settings Read(const CKov3d& kov)
{
    return {kov.GetHdmi3dMode(), kov.GetLeftFlip(),        kov.GetRightFlip(),   kov.GetProtocol(), kov.GetColorSpace(),
            kov.GetColorRange(), kov.GetHdmiVideoSelect(), kov.GetAnalogAudio(), kov.GetHDMIAudio()};
}
}  // namespace

class TestKov3d : public QObject
{
    Q_OBJECT

private slots:
    void pack_data();
    void pack();
    void unpack_data();
    void unpack();
    void load_data();
    void load();
    void saveLoadRoundTrip();
};

void TestKov3d::pack_data()
{
    QTest::addColumn<Settings>("settings");
    QTest::addColumn<QString>("bytes");

    QTest::newRow("factory defaults") << kDefaults << "00 00 00";
    // Left flip 2 in bits 3-2 gives 08 and right flip 3 in bits 5-4 gives 30, together 38.
    QTest::newRow("flips vertical and horiz/vert") << Settings{0, 2, 3, 0, 0, 0, 0, 0, 0} << "38 00 00";
    // In byte 2 analog audio 3 gives 30 and HDMI audio 2 gives 80, together B0.
    QTest::newRow("8 channel, analog 7+8") << Settings{0, 0, 0, 0, 0, 0, 0, 3, 2} << "00 00 B0";
    // Byte 0 is 3 + (1 << 2) + (2 << 4) = 27. Byte 1 is 2 + (1 << 2) + (2 << 4) = 26, from
    // protocol, colour space and colour range.
    QTest::newRow("distinct fields") << Settings{3, 1, 2, 2, 1, 2, 3, 1, 1} << "27 26 53";
    QTest::newRow("every field full") << Settings{3, 3, 3, 3, 3, 3, 3, 3, 3} << "3F 3F F3";
    // Only the low two bits of each value are packed: flips 5 and 6 become 1 and 2, which give 04
    // and 20 in byte 0.
    QTest::newRow("masked to two bits") << Settings{4, 5, 6, 7, 0, 0, 4, 5, 6} << "24 03 90";
}

void TestKov3d::pack()
{
    QFETCH(Settings, settings);
    QFETCH(QString, bytes);

    BlockFixture f;
    CKov3d kov(f.engine, FpgaId{0}, BlockId{0});
    QCOMPARE(Read(kov), kDefaults);

    Apply(kov, settings);
    // Values too wide for their field still read back unchanged, so the masking belongs to packing
    // and not to the setters.
    QCOMPARE(Read(kov), settings);
    QCOMPARE(PackedHex(kov), bytes);
    // The index just past the last byte gives 0.
    QCOMPARE(kov.GetConfigByte(CKov3d::kByteCount), (unsigned char)0);
}

void TestKov3d::unpack_data()
{
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<Settings>("settings");

    QTest::newRow("zero") << "00 00 00" << kDefaults;
    QTest::newRow("distinct fields") << "27 26 53" << Settings{3, 1, 2, 2, 1, 2, 3, 1, 1};
    QTest::newRow("byte 2 bits 3-2 carry nothing") << "00 00 0C" << kDefaults;
    QTest::newRow("all ones") << "FF FF FF" << Settings{3, 3, 3, 3, 3, 3, 3, 3, 3};
    // Bits 7-6 of bytes 0 and 1 and bits 3-2 of byte 2 are the ones that no setting uses.
    QTest::newRow("bits without a setting ignored") << "C0 C0 0C" << kDefaults;
}

void TestKov3d::unpack()
{
    QFETCH(QString, bytes);
    QFETCH(Settings, settings);

    BlockFixture f;
    CKov3d kov(f.engine, FpgaId{0}, BlockId{0});
    // No field starts at 0, so the zero row proves that each one is overwritten.
    Apply(kov, {1, 2, 1, 2, 1, 2, 1, 2, 1});
    ExpectBlockRead(f.line, ScriptedSerialIF::Hex(qPrintable(bytes)));

    QCOMPARE(kov.StreamIn(f.protocol), 3);
    SCRIPT_VERIFY(f.line);
    QCOMPARE(Read(kov), settings);
}

void TestKov3d::load_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<Settings>("settings");
    QTest::addColumn<QString>("bytes");

    QTest::newRow("empty group: factory defaults") << QStringList() << kDefaults << "00 00 00";
    // Right flip 3 gives 30 in byte 0 and HDMI audio 2 gives 80 in byte 2; the seven settings
    // without a key stay 0.
    QTest::newRow("missing keys keep defaults")
            << QStringList{"_inputFlipRight=3", "_hdmiAudioOut=2"} << Settings{0, 0, 3, 0, 0, 0, 0, 0, 2} << "30 00 80";
    // The file's values are kept as they are: 9 packs as 9 & 3 = 1, and -2 has the low bits 2,
    // which the colour range puts at 20.
    QTest::newRow("out of range stored, masked when packed")
            << QStringList{"_hdmi3dMode=9", "_colorRange=-2"} << Settings{9, 0, 0, 0, 0, -2, 0, 0, 0} << "01 20 00";
}

void TestKov3d::load()
{
    QFETCH(QStringList, lines);
    QFETCH(Settings, settings);
    QFETCH(QString, bytes);

    BlockFixture f;
    CKov3d kov(f.engine, FpgaId{0}, BlockId{0});
    // Starting from 1 everywhere shows that loading resets a setting whose key is absent.
    Apply(kov, {1, 1, 1, 1, 1, 1, 1, 1, 1});
    SettingsFile file("KOV-3D");
    file.Write(lines);

    file.Load(kov);
    QCOMPARE(Read(kov), settings);
    QCOMPARE(PackedHex(kov), bytes);
}

void TestKov3d::saveLoadRoundTrip()
{
    BlockFixture f;
    CKov3d saved(f.engine, FpgaId{0}, BlockId{0});
    // No value is 0, so a setting lost on the way through the file would come back as a visible
    // default.
    const Settings settings{3, 1, 2, 2, 1, 2, 3, 1, 1};
    Apply(saved, settings);
    SettingsFile file("KOV-3D");
    file.Save(saved);

    QCOMPARE(file.Groups(), QStringList{"KOV-3D"});
    QStringList expected{"_hdmi3dMode", "_inputFlipLeft",   "_inputFlipRight", "_protocol",    "_colorSpace",
                         "_colorRange", "_hdmiVideoSelect", "_analogAudioOut", "_hdmiAudioOut"};
    expected.sort();
    QCOMPARE(file.SortedKeys(), expected);
    // The line break in the search text makes sure that the value is exactly 3 and not the start
    // of a longer number.
    QVERIFY2(file.Text().contains("_hdmi3dMode=3\n"), qPrintable(file.Text()));

    CKov3d loaded(f.engine, FpgaId{0}, BlockId{0});
    file.Load(loaded);
    QCOMPARE(Read(loaded), settings);
}

QTEST_GUILESS_MAIN(TestKov3d)
#include "tst_kov3d.moc"
