/*
 * Checks how CKov turns its settings into four bytes and back, and how it keeps them in a settings
 * file. The settings travel as one plain list of integers: Apply passes it to the setters and Read
 * collects it from the getters, so a single comparison covers the whole block. Tables pair such
 * lists with hex bytes for packing, unpacking and loading, while the last test saves one block and
 * loads the file into another. Apply and Read must keep the same order, since the list carries no
 * names.
 */
#include <QtTest>

#include "config_block_fixture.h"
#include "kov.h"

namespace {
// The thirteen settings in the order of the block's members; the centre cut as 0 or 1.
typedef QList<int> Settings;

// The centre cut, at index 10, is the one default that is not zero.
const Settings kDefaults = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0};

// The casts let a row pass a value outside its enum, such as 7 for a two-bit field, which the
// masking rows need. The blocks here are not added to the engine, so setting them sends nothing.
void Apply(CKov& kov, const Settings& s)
{
    kov.SetInputVideoFormat(CKov::InputVideoFormat(s[0]));
    kov.SetInputBitDepth(CKov::InputVideoBitDepth(s[1]));
    kov.SetInputColor(CKov::InputVideoColor(s[2]));
    kov.SetInputColorRange(CKov::InputVideoColorRange(s[3]));
    kov.SetInputMode(CKov::Input3G_BMode(s[4]));
    kov.SetOutputVideoFormat(CKov::OutputVideoFormat(s[5]));
    kov.SetOutputBitDepth(CKov::OutputVideoBitDepth(s[6]));
    kov.SetOutputColorRange(CKov::OutputVideoColorRange(s[7]));
    kov.SetOutputVideoMode(CKov::OutputMode(s[8]));
    kov.Set2xHDChannel(CKov::Output2xHDChannel(s[9]));
    kov.Set2KCenterCut(s[10] != 0);
    kov.SetHDMIAudio(CKov::OutputHDMIAudioChannels(s[11]));
    kov.SetAnalogAudio(CKov::OutputAnalogAudio(s[12]));
}

Settings Read(const CKov& kov)
{
    return {kov.GetInputVideoFormat(), kov.GetInputBitDepth(),       kov.GetInputColor(),
            kov.GetInputColorRange(),  kov.GetInputMode(),           kov.GetOutputVideoFormat(),
            kov.GetOutputBitDepth(),   kov.GetOutputColorRange(),    kov.GetOutputVideoMode(),
            kov.Get2xHDChannel(),      kov.Get2KCenterCut() ? 1 : 0, kov.GetHDMIAudio(),
            kov.GetAnalogAudio()};
}
}  // namespace

class TestKov : public QObject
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

void TestKov::pack_data()
{
    QTest::addColumn<Settings>("settings");
    QTest::addColumn<QString>("bytes");

    QTest::newRow("factory defaults") << kDefaults << "00 00 00 00";
    // The centre cut is packed inverted: bit 5 of byte 3 is set when the cut is off.
    QTest::newRow("centre cut off") << Settings{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0} << "00 00 00 20";
    // Byte 0 does not follow the list order. Format 1 gives 01, colour 3 gives 0C, bit depth 2
    // gives 20 and the colour range bit gives 40, together 6D.
    QTest::newRow("input fields") << Settings{1, 2, 3, 1, 2, 0, 0, 0, 0, 0, 1, 0, 0} << "6D 02 00 00";
    QTest::newRow("output 36 bit") << Settings{0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0} << "00 00 30 00";
    // Format 1 gives 04, bit depth 3 gives 30, and the two settings of 2 give 02 and 80, together
    // B6.
    QTest::newRow("output fields") << Settings{0, 0, 0, 0, 0, 1, 3, 2, 2, 0, 1, 0, 0} << "00 00 B6 00";
    // HDMI audio 2 gives 02, analog audio 3 gives 0C and the 2xHD channel gives 10, together 1E.
    QTest::newRow("audio and 2xHD") << Settings{0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 3} << "00 00 00 1E";
    QTest::newRow("every field full") << Settings{3, 3, 3, 1, 3, 3, 3, 3, 3, 1, 0, 3, 3} << "7F 03 FF 3F";
    // Values wider than their field must not spill into the neighbouring bits.
    QTest::newRow("masked to field width") << Settings{7, 0, 0, 3, 5, 0, 0, 0, 0, 3, 1, 6, 4} << "43 01 00 12";
}

void TestKov::pack()
{
    QFETCH(Settings, settings);
    QFETCH(QString, bytes);

    BlockFixture f;
    CKov kov(f.engine, FpgaId{0}, BlockId{0});
    // A new block has the factory settings before anything is read or loaded.
    QCOMPARE(Read(kov), kDefaults);

    Apply(kov, settings);
    // The getters return the value as it was set; only the packed bytes are cut to width. An input
    // mode of 5 reads back as 5 but is packed as 5 & 3 = 1.
    QCOMPARE(Read(kov), settings);
    QCOMPARE(PackedHex(kov), bytes);
    // kByteCount is the first index past the block. There and far beyond it the answer must be 0.
    QCOMPARE(kov.GetConfigByte(CKov::kByteCount), (unsigned char)0);
    QCOMPARE(kov.GetConfigByte(0xFFFF), (unsigned char)0);
}

void TestKov::unpack_data()
{
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<Settings>("settings");

    QTest::newRow("zero: defaults, centre cut on") << "00 00 00 00" << kDefaults;
    QTest::newRow("distinct fields") << "6D 02 B6 1E" << Settings{1, 2, 3, 1, 2, 1, 3, 2, 2, 1, 1, 2, 3};
    QTest::newRow("byte 3 FF") << "00 00 00 FF" << Settings{0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 3, 3};
    QTest::newRow("all ones") << "FF FF FF FF" << Settings{3, 3, 3, 1, 3, 3, 3, 3, 3, 1, 0, 3, 3};
    // These are exactly the bits outside the used masks 7F 03 FF 3F.
    QTest::newRow("bits without a setting ignored") << "80 FC 00 C0" << kDefaults;
}

void TestKov::unpack()
{
    QFETCH(QString, bytes);
    QFETCH(Settings, settings);

    BlockFixture f;
    CKov kov(f.engine, FpgaId{0}, BlockId{0});
    // The two-bit fields start non-zero and the cut starts off, so a field that StreamIn left
    // alone would show in the zero row. The one-bit fields start at 0 and are covered by the rows
    // that set them.
    Apply(kov, {2, 2, 2, 0, 1, 2, 2, 1, 1, 0, 0, 1, 1});
    ExpectBlockRead(f.line, ScriptedSerialIF::Hex(qPrintable(bytes)));

    QCOMPARE(kov.StreamIn(f.protocol), 4);
    SCRIPT_VERIFY(f.line);
    QCOMPARE(Read(kov), settings);
}

void TestKov::load_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<Settings>("settings");
    QTest::addColumn<QString>("bytes");

    QTest::newRow("empty group: factory defaults") << QStringList() << kDefaults << "00 00 00 00";
    QTest::newRow("missing keys keep defaults") << QStringList{"_outputVideoBitDepth=3", "_output2KCenterCutIsOn=0"}
                                                << Settings{0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0} << "00 00 30 20";
    // A value other than 0 means on, and it reads back as 1.
    QTest::newRow("centre cut 5 is on") << QStringList{"_output2KCenterCutIsOn=5"} << kDefaults << "00 00 00 00";
    // The low two bits of -1 are 3, which analog audio packs as 0C. Channel 2 has its lowest bit
    // clear, so it packs to 0.
    QTest::newRow("out of range stored, masked when packed")
            << QStringList{"_inputVideoFormat=7", "_output2xHDChannel=2", "_outputAnalogAudio=-1"}
            << Settings{7, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0, -1} << "03 00 00 0C";
}

void TestKov::load()
{
    QFETCH(QStringList, lines);
    QFETCH(Settings, settings);
    QFETCH(QString, bytes);

    BlockFixture f;
    CKov kov(f.engine, FpgaId{0}, BlockId{0});
    // Each setting starts away from its default, so a key missing from the file has to bring the
    // default back and not leave the old value.
    Apply(kov, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1});
    SettingsFile file("KOV-3G");
    file.Write(lines);

    file.Load(kov);
    QCOMPARE(Read(kov), settings);
    QCOMPARE(PackedHex(kov), bytes);
}

void TestKov::saveLoadRoundTrip()
{
    BlockFixture f;
    CKov saved(f.engine, FpgaId{0}, BlockId{0});
    // All of these differ from the defaults, so the second block can get them only from the file.
    const Settings settings{1, 2, 3, 1, 2, 3, 1, 2, 1, 1, 0, 2, 3};
    Apply(saved, settings);
    SettingsFile file("KOV-3G");
    file.Save(saved);

    QCOMPARE(file.Groups(), QStringList{"KOV-3G"});
    QStringList expected{"_inputVideoFormat",     "_inputVideoBitDepth",    "_inputVideoColor",
                         "_inputVideoColorRange", "_input3G_BMode",         "_outputVideoFormat",
                         "_outputVideoBitDepth",  "_outputVideoColorRange", "_outputVideoMode",
                         "_output2xHDChannel",    "_output2KCenterCutIsOn", "_outputHDMIAudioChannels",
                         "_outputAnalogAudio"};
    expected.sort();
    QCOMPARE(file.SortedKeys(), expected);
    // The centre cut goes to the file as an integer like every other setting.
    QVERIFY2(file.Text().contains("_output2KCenterCutIsOn=0\n"), qPrintable(file.Text()));
    QVERIFY(file.Text().contains("_inputVideoColor=3\n"));

    CKov loaded(f.engine, FpgaId{0}, BlockId{0});
    file.Load(loaded);
    QCOMPARE(Read(loaded), settings);
    QCOMPARE(PackedHex(loaded), PackedHex(saved));
}

QTEST_GUILESS_MAIN(TestKov)
#include "tst_kov.moc"
