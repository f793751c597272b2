/*
 * Checks how release catalogues are read from XML and queried: looking up an assembly by id, by
 * release and by release plus board, matching a module's revisions against a release, and building
 * labels. The helpers turn a fixture name into a filled catalogue, text into a version, and a
 * lookup result into a plain number. Table-driven tests keep their cases in a slot ending in
 * _data, and the slot of the same name runs once per row with a catalogue of its own. An absent
 * assembly appears in the tables as -1, and an unknown version as a text that the test slot
 * replaces with _nullVersion.
 */
#include <QtTest>

#include "assembly.h"
#include "assembly_xml.h"
#include "module_type.h"
#include "module_type_xml.h"
#include "test_env.h"

namespace {

// Joins the path as plain text and does not look whether the file exists. The rows with
// no_such_file.xml rely on this to get an empty catalogue.
QString Fixture(const QString& name)
{
    return FixturesDir() + QStringLiteral("/definitions/") + name;
}

// Fills a catalogue as the engine does: a failed load still fills it (empty) from the reader.
void Load(CAssemblies& assemblies, const QString& fixture)
{
    CAssembliesXML reader;
    // The result is dropped on purpose, so a mistyped fixture name does not fail here. It shows up
    // later as an empty catalogue, that is, as null lookups or -1.
    reader.load(QString(), Fixture(fixture));
    assemblies.LoadDefinitions(reader);
}

// Tests for the unknown version do not rely on this parser: where a table writes 255.255 or none
// for it, the slot puts in CVersion::_nullVersion itself.
CVersion V(const QString& text)
{
    CVersion version;
    version.SetVersion(text);
    return version;
}

// Folds a null result into -1, so found and not found can share one int column. No real id can be
// confused with it, because ids are looked up as unsigned char, 0 to 255.
int IdOf(const CAssembly* assembly)
{
    return assembly ? int(assembly->GetID()) : -1;
}

}  // namespace

// Qt Test finds the private slots through the meta-object, so a new test must be declared here and
// not just defined. A slot named like another with _data added is not a test itself; it supplies
// the rows for that other slot.
class TestAssemblies : public QObject
{
    Q_OBJECT

private slots:
    void loadsAssembly();
    void duplicateIdsKeepLast();
    void newestAndSortedList();
    void assemblyOfRelease_data();
    void assemblyOfRelease();
    void assemblyForBoard_data();
    void assemblyForBoard();
    void validateRelease_data();
    void validateRelease();
    void label_data();
    void label();
};

// Reads one known assembly and asks for both listed and unlisted parts, to pin down that an
// unlisted part gives a null version, an empty name or false. It then reloads the same catalogue
// from a file that fails.
void TestAssemblies::loadsAssembly()
{
    CAssemblies assemblies;
    Load(assemblies, QStringLiteral("assembly_example.xml"));
    // GetAssembly can also be called with a version, so the cast makes it plain that 1 is an id.
    const CAssembly* a = assemblies.GetAssembly(static_cast<unsigned char>(1));
    // QVERIFY returns from the test when it fails, so the pointer is not used below after a failed
    // lookup.
    QVERIFY(a);
    QCOMPARE(a->GetModuleTypeFilename(), QStringLiteral("types/tolk/tolk_1_2.xml"));

    std::vector<unsigned char> ids;
    a->GetFPGAIDList(ids);
    // Ids may have gaps, here 0 and 2, so they must not be taken for positions in a list. The
    // extra parentheses keep the commas inside the braces from splitting the macro's arguments.
    QCOMPARE(ids, (std::vector<unsigned char>{0, 2}));
    QCOMPARE(a->GetFPGAVersion(2), CVersion(2, 3));
    // FPGA 5 is not in the id list above. Asking for it is allowed and yields the null version
    // and, below, an empty file name.
    QCOMPARE(a->GetFPGAVersion(5), CVersion::_nullVersion);
    QCOMPARE(a->GetFPGAFilename(5), QString());
    QVERIFY(a->IsValidFPGA(0));
    QVERIFY(!a->IsValidFPGA(5));
    QCOMPARE(a->GetLUTVersion(0, 1), CVersion(1, 0));
    QCOMPARE(a->GetLUTVersion(0, 0), CVersion(0, 0));  // listed without a version
    // A missing table of a listed FPGA and a table of a missing FPGA give the same _nullVersion.
    // Table 0 above differs: it is listed, so it gives 0.0.
    QCOMPARE(a->GetLUTVersion(0, 7), CVersion::_nullVersion);
    QCOMPARE(a->GetLUTVersion(5, 0), CVersion::_nullVersion);
    QVERIFY(a->IsValidLUT(0, 0));
    // FPGA 2 is listed but has no tables, so the answer is false even though the FPGA itself is
    // known.
    QVERIFY(!a->IsValidLUT(2, 0));
    QCOMPARE(a->GetLUTFilename(0, 1), QStringLiteral("types/tolk/images/lut1.bin"));

    std::vector<QString> files;
    a->GetListOfCandidateFiles(files);
    // The order is part of the check. After sb.bin and app.bin comes each FPGA's own file followed
    // by the files of its tables, so lut0.bin and lut1.bin stand between fpga0.bin and fpga2.bin.
    QCOMPARE(files, (std::vector<QString>{"types/tolk/images/sb.bin", "types/tolk/images/app.bin",
                                          "types/tolk/images/fpga0.bin", "types/tolk/images/lut0.bin",
                                          "types/tolk/images/lut1.bin", "types/tolk/images/fpga2.bin"}));
    std::map<unsigned char, std::map<unsigned char, QString>> luts;
    a->GetListsOfLUTFilenames(luts);
    // The count must be taken before indexing: operator[] of std::map inserts a missing key, and
    // luts[2].empty() would then hold for an absent entry too. Two entries are expected although
    // FPGA 2 has no tables.
    QCOMPARE(luts.size(), size_t(2));
    QCOMPARE(luts[0].size(), size_t(2));
    QVERIFY(luts[2].empty());

    // A file that does not load leaves the catalogue empty, even after a good load.
    Load(assemblies, QStringLiteral("assembly_version_0_2.xml"));
    // The pointer a was taken from the former contents, so it is not used from here on.
    QVERIFY(assemblies.IsEmpty());
    QVERIFY(!assemblies.GetAssembly());
    // This module is default-constructed and has no release set by the test. A module with a
    // release that no assembly describes gets a different answer: its own release, as the row
    // "release not described" shows.
    QCOMPARE(assemblies.ValidateReleaseVersion(CModuleType()), CVersion::_nullVersion);
}

// Repeats an id at three levels: assembly 1, FPGA 0 inside the second assembly, and table 0 inside
// that assembly's first FPGA element. The last definition must win as a whole, not be merged with
// earlier ones.
void TestAssemblies::duplicateIdsKeepLast()
{
    // The directory is deleted together with this object, so it has to outlive the load below.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("assembly.xml"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
            "<A><Module version='0.1'>"
            "<Assembly id='1'><Release version='1.0'/><FPGA id='0' version='1.0'><LookupTable id='0' "
            "version='1.0'/></FPGA></Assembly>"
            "<Assembly id='1'><Release version='2.0'/>"
            "<FPGA id='0' version='2.0'><LookupTable id='0' version='2.0'/><LookupTable id='0' version='2.1'/></FPGA>"
            "<FPGA id='0' version='2.2'/></Assembly>"
            "</Module></A>");
    // Closing flushes the buffered text to disk. Without it the reader could open a file that is
    // still empty or cut short.
    file.close();
    CAssembliesXML reader;
    // Unlike in Load, the result matters here: duplicates must be accepted, not rejected as a bad
    // file.
    QVERIFY(reader.load(QString(), path));
    CAssemblies assemblies;
    assemblies.LoadDefinitions(reader);

    const CAssembly* a = assemblies.GetAssembly(static_cast<unsigned char>(1));
    // The second assembly replaces the first, giving release 2.0 rather than 1.0. Within it FPGA 0
    // appears with 2.0 and then 2.2, so 2.2 remains.
    QCOMPARE(a->GetReleaseVersion(), CVersion(2, 0));
    QCOMPARE(a->GetFPGAVersion(0), CVersion(2, 2));
    // The later FPGA definition starts from empty: its tables are not merged.
    QVERIFY(!a->IsValidLUT(0, 0));
}

void TestAssemblies::newestAndSortedList()
{
    CAssemblies assemblies;
    Load(assemblies, QStringLiteral("releases_newest.xml"));
    // Id 1 has release 1.2 and id 2 has 1.10, as the rows of assemblyOfRelease_data show. Choosing
    // 2 means the minor part is compared as a number; compared as text, 1.2 would come out newer.
    QCOMPARE(IdOf(assemblies.GetAssembly()), 2);

    // The 99 is there beforehand to show that the call keeps what the list already holds and puts
    // the catalogue's ids in front of it. The text passed as second argument must not change the
    // result.
    std::list<unsigned char> ids{99};
    assemblies.GetNumericallySortedList(ids, QStringLiteral("ignored"));
    QCOMPARE(ids, (std::list<unsigned char>{3, 2, 1, 99}));

    CAssemblies empty;
    QVERIFY(!empty.GetAssembly());
    std::list<unsigned char> none;
    // With no assemblies nothing is added, so the list stays empty instead of getting a
    // placeholder id.
    empty.GetNumericallySortedList(none);
    QVERIFY(none.empty());
}

void TestAssemblies::assemblyOfRelease_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("release");
    QTest::addColumn<int>("id");
    // Both 255.255, which the test slot turns into _nullVersion, and 0.0 leave the release open.
    // They must give the same id as GetAssembly() without arguments.
    QTest::newRow("unknown version means newest") << "releases_newest.xml"
                                                  << "255.255" << 2;
    QTest::newRow("no version means newest") << "releases_newest.xml"
                                             << "0.0" << 2;
    QTest::newRow("exact") << "releases_newest.xml"
                           << "1.2" << 1;
    QTest::newRow("first of two") << "releases_newest.xml"
                                  << "1.10" << 2;
    // The catalogue has 1.2 and 1.10, on either side of 1.3. A release that is not there gives no
    // assembly rather than the nearest one.
    QTest::newRow("absent release") << "releases_newest.xml"
                                    << "1.3" << -1;
    // Release 2.0 has assemblies 4, 5 and 6 for board A, board B and any board. Without a board
    // argument the first, 4, is taken; asking with an empty board gives 6 instead.
    QTest::newRow("board not considered") << "releases_boards.xml"
                                          << "2.0" << 4;
    QTest::newRow("empty catalogue") << "no_such_file.xml"
                                     << "0.0" << -1;
}

void TestAssemblies::assemblyOfRelease()
{
    QFETCH(QString, fixture);
    QFETCH(QString, release);
    CAssemblies assemblies;
    Load(assemblies, fixture);
    const CVersion version = release == "255.255" ? CVersion::_nullVersion : V(release);
    // QTEST compares with the named column of the current row, so the expected id needs no QFETCH.
    QTEST(IdOf(assemblies.GetAssembly(version)), "id");
}

// The release is settled first and the board is matched within that release. An exact board match
// comes before an any-board assembly.
void TestAssemblies::assemblyForBoard_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("release");  // "none" is the unknown version
    QTest::addColumn<QString>("board");
    QTest::addColumn<int>("id");

    // Release 2.0: 4 for board A, 5 for board B, 6 for any board; release 1.0: 1 for any board.
    QTest::newRow("board B") << "releases_boards.xml"
                             << "none"
                             << "B" << 5;
    QTest::newRow("board A") << "releases_boards.xml"
                             << "none"
                             << "A" << 4;
    // Board C has no assembly of its own, so the any-board assembly 6 is used rather than 4 or 5.
    QTest::newRow("unknown board takes any-board") << "releases_boards.xml"
                                                   << "none"
                                                   << "C" << 6;
    QTest::newRow("empty board takes any-board") << "releases_boards.xml"
                                                 << "none"
                                                 << "" << 6;
    // Case counts: b does not match board B, so the result is the any-board assembly 6 and not 5.
    QTest::newRow("board compared exactly") << "releases_boards.xml"
                                            << "none"
                                            << "b" << 6;
    QTest::newRow("older release asked for") << "releases_boards.xml"
                                             << "1.0"
                                             << "A" << 1;
    // A release that was asked for and is absent is not replaced by the newest one.
    QTest::newRow("no such release") << "releases_boards.xml"
                                     << "3.0"
                                     << "" << -1;
    // Release 2.0 only for board A; release 1.0 for any board.
    QTest::newRow("single candidate, empty board") << "releases_single_board.xml"
                                                   << "none"
                                                   << "" << 4;
    // The newest release, 2.0, exists just for board A. Board C therefore gets nothing, although
    // release 1.0 would suit any board; the next row gets that assembly by asking for 1.0
    // outright.
    QTest::newRow("newest release fixed first") << "releases_single_board.xml"
                                                << "none"
                                                << "C" << -1;
    QTest::newRow("explicit older release") << "releases_single_board.xml"
                                            << "1.0"
                                            << "C" << 1;
    QTest::newRow("two candidates, no any-board") << "releases_newest.xml"
                                                  << "0.0"
                                                  << "" << 2;
    // Release 2.0 of validate_assemblies.xml: 2 for board A, 3 for board B, none for any board.
    QTest::newRow("several candidates, none for any board") << "validate_assemblies.xml"
                                                            << "2.0"
                                                            << "" << -1;
    // Compare with board C in releases_boards.xml: there assembly 6 could step in, here 2 and 3
    // belong to boards A and B and neither may be used.
    QTest::newRow("unknown board, none for any board") << "validate_assemblies.xml"
                                                       << "2.0"
                                                       << "C" << -1;
    QTest::newRow("empty catalogue") << "no_such_file.xml"
                                     << "none"
                                     << "" << -1;
}

void TestAssemblies::assemblyForBoard()
{
    QFETCH(QString, fixture);
    QFETCH(QString, release);
    QFETCH(QString, board);
    CAssemblies assemblies;
    Load(assemblies, fixture);
    // A row with 0.0 still goes through V, so both ways of leaving the release open are exercised
    // along with a board.
    const CVersion version = release == "none" ? CVersion::_nullVersion : V(release);
    QTEST(IdOf(assemblies.GetAssembly(version, board)), "id");
}

// The columns from safeBoot to lut1 are the revisions the module reports, and result is the
// release it may claim. Most failing rows change one value of a matching row, so that a failure
// points at a single comparison.
void TestAssemblies::validateRelease_data()
{
    QTest::addColumn<QString>("release");
    QTest::addColumn<QString>("board");
    QTest::addColumn<QString>("safeBoot");
    QTest::addColumn<QString>("application");
    QTest::addColumn<QString>("fpga0");
    QTest::addColumn<QString>("fpga1");
    QTest::addColumn<QString>("lut0");
    QTest::addColumn<QString>("lut1");
    QTest::addColumn<QString>("result");  // "null" is _nullVersion

    // validate_assemblies.xml: 1 = release 1.0 any board; 2 = 2.0 board A; 3 = 2.0 board B;
    // 4 = 3.0 with FPGA 1 listed without a version; 5 = 4.0 without table 1.
    QTest::newRow("matches") << "1.0"
                             << ""
                             << "1.0"
                             << "1.0"
                             << "1.0"
                             << "1.0"
                             << "1.0"
                             << "1.0"
                             << "1.0";
    QTest::newRow("any-board assembly ignores the board") << "1.0"
                                                          << "X"
                                                          << "1.0"
                                                          << "1.0"
                                                          << "1.0"
                                                          << "1.0"
                                                          << "1.0"
                                                          << "1.0"
                                                          << "1.0";
    // No assembly describes 3.1, so there is nothing to contradict the module. Its release comes
    // back as reported, even with the other revisions at 0.0.
    QTest::newRow("release not described") << "3.1"
                                           << ""
                                           << "0.0"
                                           << "0.0"
                                           << "0.0"
                                           << "0.0"
                                           << "0.0"
                                           << "0.0"
                                           << "3.1";
    // With no release to look up the result is null, even though the other revisions would fit
    // release 1.0. There is no search for a release that matches them.
    QTest::newRow("no release") << "0.0"
                                << ""
                                << "1.0"
                                << "1.0"
                                << "1.0"
                                << "1.0"
                                << "1.0"
                                << "1.0"
                                << "null";
    QTest::newRow("erased release") << "255.255"
                                    << ""
                                    << "1.0"
                                    << "1.0"
                                    << "1.0"
                                    << "1.0"
                                    << "1.0"
                                    << "1.0"
                                    << "null";
    QTest::newRow("application differs") << "1.0"
                                         << ""
                                         << "1.0"
                                         << "1.1"
                                         << "1.0"
                                         << "1.0"
                                         << "1.0"
                                         << "1.0"
                                         << "null";
    QTest::newRow("safe-boot differs") << "1.0"
                                       << ""
                                       << "1.1"
                                       << "1.0"
                                       << "1.0"
                                       << "1.0"
                                       << "1.0"
                                       << "1.0"
                                       << "null";
    QTest::newRow("second FPGA differs") << "1.0"
                                         << ""
                                         << "1.0"
                                         << "1.0"
                                         << "1.0"
                                         << "1.1"
                                         << "1.0"
                                         << "1.0"
                                         << "null";
    // The slot turns 255.255 into _nullVersion for FPGA 0. An unknown revision counts as a
    // mismatch, not as something to pass over.
    QTest::newRow("image revision unread") << "1.0"
                                           << ""
                                           << "1.0"
                                           << "1.0"
                                           << "255.255"
                                           << "1.0"
                                           << "1.0"
                                           << "1.0"
                                           << "null";
    QTest::newRow("table revision unread") << "1.0"
                                           << ""
                                           << "1.0"
                                           << "1.0"
                                           << "1.0"
                                           << "1.0"
                                           << "1.0"
                                           << "0.0"
                                           << "null";
    QTest::newRow("first table differs") << "1.0"
                                         << ""
                                         << "1.0"
                                         << "1.0"
                                         << "1.0"
                                         << "1.0"
                                         << "1.1"
                                         << "1.0"
                                         << "null";
    QTest::newRow("board matches") << "2.0"
                                   << "A"
                                   << "1.0"
                                   << "2.0"
                                   << "2.0"
                                   << "2.0"
                                   << "2.0"
                                   << "2.0"
                                   << "2.0";
    // The revisions equal those of the row above, but release 2.0 exists just for boards A and B.
    // An empty board name matches neither, so the result is null.
    QTest::newRow("module without board") << "2.0"
                                          << ""
                                          << "1.0"
                                          << "2.0"
                                          << "2.0"
                                          << "2.0"
                                          << "2.0"
                                          << "2.0"
                                          << "null";
    // Assembly 2 of the same release comes first but is for board A. The release is confirmed
    // because the board leads to assembly 3.
    QTest::newRow("the board's own assembly of the release") << "2.0"
                                                             << "B"
                                                             << "1.0"
                                                             << "2.0"
                                                             << "2.0"
                                                             << "2.0"
                                                             << "2.0"
                                                             << "2.0"
                                                             << "2.0";
    // No assembly of the release for this board: the first one (board A) is examined.
    QTest::newRow("no assembly for the board") << "2.0"
                                               << "C"
                                               << "1.0"
                                               << "2.0"
                                               << "2.0"
                                               << "2.0"
                                               << "2.0"
                                               << "2.0"
                                               << "null";
    // The module's revision 0.0 for FPGA 1 does not count as agreeing with an entry that has no
    // version, so the result is null.
    QTest::newRow("FPGA listed without version") << "3.0"
                                                 << ""
                                                 << "1.0"
                                                 << "3.0"
                                                 << "3.0"
                                                 << "0.0"
                                                 << "3.0"
                                                 << "3.0"
                                                 << "null";
    // The module has a table 1 that assembly 5 does not list. That alone gives null, though the
    // revisions are 4.0 throughout apart from safe-boot.
    QTest::newRow("table not listed") << "4.0"
                                      << ""
                                      << "1.0"
                                      << "4.0"
                                      << "4.0"
                                      << "4.0"
                                      << "4.0"
                                      << "4.0"
                                      << "null";
}

// Builds a module from a definition, overwrites its revisions with those of the row, and validates
// it against the catalogue.
void TestAssemblies::validateRelease()
{
    QFETCH(QString, release);
    QFETCH(QString, board);
    QFETCH(QString, safeBoot);
    QFETCH(QString, application);
    QFETCH(QString, fpga0);
    QFETCH(QString, fpga1);
    QFETCH(QString, lut0);
    QFETCH(QString, lut1);
    QFETCH(QString, result);

    CModuleType module;
    CModuleTypeXML reader;
    // This must come first: loading the definition creates the FPGA and table entries whose
    // revisions are set below.
    module.LoadModuleTypeDefinition(reader, Fixture(QStringLiteral("validate_module_type.xml")));
    // Stops the test if the definition did not load, before revisions are written through the
    // returned pointers.
    QVERIFY(module.GetFPGAInfo(1));
    module.mReleaseVersion = V(release);
    if (release == "255.255")
        module.mReleaseVersion = CVersion::_nullVersion;
    module.mBoardAssemblyNumber = board;
    module.mSafeBoot.mVersion = V(safeBoot);
    module.mCNCApp.mVersion = V(application);
    // Besides the release, fpga0 is the one column that uses 255.255, so the other revisions go
    // straight through V.
    module.GetFPGAInfo(0)->mFirmware.mRevision = fpga0 == "255.255" ? CVersion::_nullVersion : V(fpga0);
    module.GetFPGAInfo(1)->mFirmware.mRevision = V(fpga1);
    module.GetFPGAInfo(0)->GetLUT(0)->mRevision = V(lut0);
    module.GetFPGAInfo(0)->GetLUT(1)->mRevision = V(lut1);

    CAssemblies assemblies;
    Load(assemblies, QStringLiteral("validate_assemblies.xml"));
    const CVersion expected = result == "null" ? CVersion::_nullVersion : V(result);
    QCOMPARE(assemblies.ValidateReleaseVersion(module), expected);
}

// The board appears in brackets after the release when it is asked for and the assembly has one.
// Assembly 5 is used with and without the flag, and assembly 6, which suits any board, shows no
// empty brackets.
void TestAssemblies::label_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("withBoard");
    QTest::addColumn<QString>("label");
    QTest::newRow("board shown") << "releases_boards.xml" << 5 << true << "2.0 (B)";
    QTest::newRow("board not asked for") << "releases_boards.xml" << 5 << false << "2.0";
    QTest::newRow("no board") << "releases_boards.xml" << 6 << true << "2.0";
    // The minor part must keep its last zero: 1.10 shortened to 1.1 would name another release.
    QTest::newRow("two-digit minor") << "releases_newest.xml" << 2 << true << "1.10";
}

void TestAssemblies::label()
{
    QFETCH(QString, fixture);
    QFETCH(int, id);
    QFETCH(bool, withBoard);
    CAssemblies assemblies;
    Load(assemblies, fixture);
    const CAssembly* assembly = assemblies.GetAssembly(static_cast<unsigned char>(id));
    QVERIFY(assembly);
    QTEST(assembly->GetLabel(withBoard), "label");
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TestAssemblies)
#include "tst_assemblies.moc"
