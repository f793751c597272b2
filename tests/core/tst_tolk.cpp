/*
 * Checks how a CTolk packs its ten settings into four bytes, how it reads them back, and how they
 * pass through a settings file. Values go in through the setters, a scripted block read or a
 * loaded file, and come out through the getters and the packed bytes. Apply and Read carry all ten
 * as one list, so a setting that lands in the wrong place fails the comparison. Each test function
 * builds its own fixture and block, so nothing passes between rows.
 */
#include <QtTest>

#include "config_block_fixture.h"
#include "tolk.h"

namespace {
// The ten settings in the order of the block's members.
typedef QList<int> Settings;

const Settings kDefaults = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// The casts let a row carry any number, such as a frame rate of 20 or a mode of -1.
void Apply(CTolk& tolk, const Settings& s)
{
    tolk.SetOutputVideoFormat(CTolk::OutputVideoFormat(s[0]));
    tolk.SetOutputDeepColor(CTolk::OutputVideoDeepColor(s[1]));
    tolk.SetOutputColorRange(CTolk::OutputVideoColorRange(s[2]));
    tolk.SetOutputFormat(CTolk::OutputFormat(s[3]));
    tolk.SetOutputVideoMode(CTolk::OutputMode(s[4]));
    tolk.SetOutputFrameRate(CTolk::OutputFrameRate(s[5]));
    tolk.SetOutputScaling(CTolk::OutputScaling(s[6]));
    tolk.SetOutputSDFormat(CTolk::OutputSDFormat(s[7]));
    tolk.SetHDMIAudio(CTolk::OutputHDMIAudioChannels(s[8]));
    tolk.SetAnalogAudio(CTolk::OutputAnalogAudio(s[9]));
}

// The order must match Apply, because rows compare the whole list by position.
Settings Read(const CTolk& tolk)
{
    return {tolk.GetOutputVideoFormat(), tolk.GetOutputDeepColor(), tolk.GetOutputColorRange(),
            tolk.GetOutputFormat(),      tolk.GetOutputVideoMode(), tolk.GetOutputFrameRate(),
            tolk.GetOutputScaling(),     tolk.GetOutputSDFormat(),  tolk.GetHDMIAudio(),
            tolk.GetAnalogAudio()};
}
}  // namespace

class TestTolk : public QObject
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

void TestTolk::pack_data()
{
    QTest::addColumn<Settings>("settings");
    QTest::addColumn<QString>("bytes");

    QTest::newRow("factory defaults") << kDefaults << "00 00 00 00";
    QTest::newRow("anamorphic") << Settings{0, 0, 0, 0, 0, 0, 0, 1, 0, 0} << "04 00 00 00";
    // Byte 3 holds the output format in its high four bits and the frame rate in its low four: 9
    // and 15 give 9F.
    QTest::newRow("WUXGA at VESA rate") << Settings{0, 0, 0, 9, 0, 15, 0, 0, 0, 0} << "00 00 00 9F";
    QTest::newRow("distinct fields") << Settings{1, 2, 1, 3, 2, 6, 1, 1, 2, 3} << "04 66 1E 36";
    // Byte 2 is 3F and not FF, as its top two bits belong to no setting.
    QTest::newRow("every field full") << Settings{3, 3, 3, 15, 3, 15, 3, 1, 3, 3} << "04 FF 3F FF";
    // Packing keeps the low bits only: 26 & 15 is A, 17 & 15 is 1, scaling 4 & 3 is 0, and SD
    // format 3 & 1 sets bit 2 of byte 0.
    QTest::newRow("masked to field width") << Settings{0, 0, 0, 26, 0, 17, 4, 3, 0, 0} << "04 00 00 A1";
}

void TestTolk::pack()
{
    QFETCH(Settings, settings);
    QFETCH(QString, bytes);

    BlockFixture f;
    CTolk tolk(f.engine, FpgaId{0}, BlockId{0});
    QCOMPARE(Read(tolk), kDefaults);

    Apply(tolk, settings);
    // The getters return the value as it was set, 26 for instance; the mask shows only in the
    // packed bytes.
    QCOMPARE(Read(tolk), settings);
    QCOMPARE(PackedHex(tolk), bytes);
    // One index past the last byte reads as 0.
    QCOMPARE(tolk.GetConfigByte(CTolk::kByteCount), (unsigned char)0);
}

void TestTolk::unpack_data()
{
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<Settings>("settings");

    QTest::newRow("zero") << "00 00 00 00" << kDefaults;
    QTest::newRow("distinct fields") << "04 66 1E 36" << Settings{1, 2, 1, 3, 2, 6, 1, 1, 2, 3};
    QTest::newRow("byte 0 FB: only bit 2 counts") << "FB 00 00 00" << kDefaults;
    QTest::newRow("all ones") << "FF FF FF FF" << Settings{3, 3, 3, 15, 3, 15, 3, 1, 3, 3};
    QTest::newRow("bits without a setting ignored") << "FB 00 C0 00" << kDefaults;
}

void TestTolk::unpack()
{
    QFETCH(QString, bytes);
    QFETCH(Settings, settings);

    BlockFixture f;
    CTolk tolk(f.engine, FpgaId{0}, BlockId{0});
    // Every field starts away from zero, so a zero found afterwards came from the read.
    Apply(tolk, {2, 1, 2, 4, 1, 5, 2, 1, 1, 2});
    ExpectBlockRead(f.line, ScriptedSerialIF::Hex(qPrintable(bytes)));

    QCOMPARE(tolk.StreamIn(f.protocol), 4);
    SCRIPT_VERIFY(f.line);
    QCOMPARE(Read(tolk), settings);
}

void TestTolk::load_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<Settings>("settings");
    QTest::addColumn<QString>("bytes");

    QTest::newRow("empty group: factory defaults") << QStringList() << kDefaults << "00 00 00 00";
    QTest::newRow("missing keys keep defaults") << QStringList{"_outputFormat=9", "_outputFrameRate=15"}
                                                << Settings{0, 0, 0, 9, 0, 15, 0, 0, 0, 0} << "00 00 00 9F";
    // The getter gives 3 back, while the packed byte takes only its low bit.
    QTest::newRow("SD format 3 packs as anamorphic")
            << QStringList{"_outputSDFormat=3"} << Settings{0, 0, 0, 0, 0, 0, 0, 3, 0, 0} << "04 00 00 00";
    // 20 & 15 is 4 in byte 3, and -1 & 3 is 3 in byte 1.
    QTest::newRow("out of range stored, masked when packed")
            << QStringList{"_outputFrameRate=20", "_outputVideoMode=-1"} << Settings{0, 0, 0, 0, -1, 20, 0, 0, 0, 0}
            << "00 03 00 04";
}

void TestTolk::load()
{
    QFETCH(QStringList, lines);
    QFETCH(Settings, settings);
    QFETCH(QString, bytes);

    BlockFixture f;
    CTolk tolk(f.engine, FpgaId{0}, BlockId{0});
    // Loading must replace these ones with the defaults where a key is missing, not leave them
    // standing.
    Apply(tolk, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    SettingsFile file("TOLK");
    file.Write(lines);

    file.Load(tolk);
    QCOMPARE(Read(tolk), settings);
    QCOMPARE(PackedHex(tolk), bytes);
}

void TestTolk::saveLoadRoundTrip()
{
    BlockFixture f;
    CTolk saved(f.engine, FpgaId{0}, BlockId{0});
    const Settings settings{1, 2, 1, 3, 2, 6, 1, 1, 2, 3};
    Apply(saved, settings);
    SettingsFile file("TOLK");
    file.Save(saved);

    QCOMPARE(file.Groups(), QStringList{"TOLK"});
    QStringList expected{"_outputVideoFormat", "_outputVideoDeepColor", "_outputVideoColorRange",
                         "_outputFormat",      "_outputVideoMode",      "_outputFrameRate",
                         "_outputScaling",     "_outputSDFormat",       "_outputHDMIAudioChannels",
                         "_outputAnalogAudio"};
    expected.sort();
    QCOMPARE(file.SortedKeys(), expected);
    QVERIFY2(file.Text().contains("_outputFrameRate=6\n"), qPrintable(file.Text()));

    // A second block, still at its defaults, so the values compared below come from the file.
    CTolk loaded(f.engine, FpgaId{0}, BlockId{0});
    file.Load(loaded);
    QCOMPARE(Read(loaded), settings);
}

QTEST_GUILESS_MAIN(TestTolk)
#include "tst_tolk.moc"
