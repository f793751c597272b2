/*
 * Checks how CModuleTypes maps module type numbers to the directories of release data, and how a
 * type written as text is turned into such a number. Most tests lay out a temporary types
 * directory, call FindTypes and ask for paths by number; the catalogue is empty until that scan.
 * The last test scans the installed data instead and passes the filled catalogue to
 * StrictModuleTypeIdFromText.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "module_type_text.h"
#include "module_types.h"

namespace {

// Lays out "<base>/types/<dir>/assembly.xml" with a Module element of that type.
void WriteSet(const QTemporaryDir& base, const QString& dir, const QString& moduleAttributes)
{
    // QVERIFY needs a void function and on failure returns only from here, not from the calling
    // test. The file is closed when it goes out of scope, so its content is on disk before the
    // caller scans.
    const QString path = base.path() + QStringLiteral("/types/") + dir;
    QVERIFY(QDir().mkpath(path));
    QFile file(path + QStringLiteral("/assembly.xml"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("<Assemblies><Module %1/></Assemblies>").arg(moduleAttributes).toUtf8());
}

}  // namespace

class TestModuleTypes : public QObject
{
    Q_OBJECT

private slots:
    void noTypesDirectory();
    void registersTypesByFileContent();
    void lastDirectoryInCaseInsensitiveOrderWins();
    void secondScanAddsAndOverwrites();
    void strictTypeTexts_data();
    void strictTypeTexts();
};

// A missing types directory is no error: the scan simply registers nothing, and an unregistered
// number, even -1, gives an empty path.
void TestModuleTypes::noTypesDirectory()
{
    QTemporaryDir base;
    CModuleTypes types(base.path());
    types.FindTypes();
    for (int id = -1; id <= 4; ++id) {
        QVERIFY(!types.IsModuleTypeIDInList(id));
        QCOMPARE(types.GetPath(id), QString());
    }
}

// The type comes from the Module element, not from the directory name: "d" registers as 2 because
// its file says TOLK. A set without a type attribute registers as 0, while one of another format
// version is passed over.
void TestModuleTypes::registersTypesByFileContent()
{
    QTemporaryDir base;
    WriteSet(base, QStringLiteral("d"), QStringLiteral("version='0.1' type='TOLK'"));
    WriteSet(base, QStringLiteral("untyped"), QStringLiteral("version='0.1'"));
    WriteSet(base, QStringLiteral("future"), QStringLiteral("version='0.2' type='KOV-3G'"));
    WriteSet(base, QStringLiteral(".hidden"), QStringLiteral("version='0.1' type='KOV-3D'"));
    QVERIFY(QDir().mkpath(base.path() + QStringLiteral("/types/empty")));
    QFile plain(base.path() + QStringLiteral("/types/assembly.xml"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.write("<A><Module version='0.1' type='KOV-3G'/></A>");
    // plain lives until the end of the test, so it must be closed here for its text to reach the
    // disk before the scan.
    plain.close();

    CModuleTypes types(base.path());
    QVERIFY(!types.IsModuleTypeIDInList(2));  // nothing before the scan
    types.FindTypes();

    QCOMPARE(types.GetPath(2), base.path() + QStringLiteral("/types/d/"));
    QCOMPARE(types.GetPath(0), base.path() + QStringLiteral("/types/untyped/"));
    QVERIFY(types.IsModuleTypeIDInList(0));
    QVERIFY(!types.IsModuleTypeIDInList(1));  // only a version 0.2 set and a plain file
    QVERIFY(!types.IsModuleTypeIDInList(3));  // hidden directories are not listed
}

// The directories sort as a, B, C, c2 when case is ignored. Of the two KOV-3G sets B comes last
// and wins; a case-sensitive order would put a after B and give the other path.
void TestModuleTypes::lastDirectoryInCaseInsensitiveOrderWins()
{
    QTemporaryDir base;
    WriteSet(base, QStringLiteral("B"), QStringLiteral("version='0.1' type='KOV-3G'"));
    WriteSet(base, QStringLiteral("a"), QStringLiteral("version='0.1' type='KOV-3G'"));
    WriteSet(base, QStringLiteral("C"), QStringLiteral("version='0.1' type='Unknown'"));
    WriteSet(base, QStringLiteral("c2"), QStringLiteral("version='0.1' type='Kov-3D'"));

    CModuleTypes types(base.path());
    types.FindTypes();
    QCOMPARE(types.GetPath(1), base.path() + QStringLiteral("/types/B/"));
    // "Unknown" and a name that is not known exactly both register as type 0.
    QCOMPARE(types.GetPath(0), base.path() + QStringLiteral("/types/c2/"));
    QVERIFY(!types.IsModuleTypeIDInList(3));
}

// FindTypes does not clear earlier results. The kov directory is gone by the second scan, yet its
// path is still returned, so a path from the catalogue may name a directory that no longer exists.
void TestModuleTypes::secondScanAddsAndOverwrites()
{
    QTemporaryDir base;
    WriteSet(base, QStringLiteral("kov"), QStringLiteral("version='0.1' type='KOV-3G'"));
    CModuleTypes types(base.path());
    types.FindTypes();

    QVERIFY(QDir(base.path() + QStringLiteral("/types/kov")).removeRecursively());
    WriteSet(base, QStringLiteral("tolk"), QStringLiteral("version='0.1' type='TOLK'"));
    types.FindTypes();
    QCOMPARE(types.GetPath(1), base.path() + QStringLiteral("/types/kov/"));
    QCOMPARE(types.GetPath(2), base.path() + QStringLiteral("/types/tolk/"));
}

// Names match in any case, either as the type name or as the set name. Decimal numbers up to 9 are
// taken as they stand, while 10 is refused. The blank type must be named outright, since a
// misspelt or empty text gives -1 and not 0.
void TestModuleTypes::strictTypeTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("id");
    QTest::newRow("type name") << "KOV-3G" << 1;
    QTest::newRow("type name in lower case") << "kov-3d" << 3;
    QTest::newRow("set name, as the simulator spells it") << "kov3g" << 1;
    QTest::newRow("set name in mixed case") << "Tolk" << 2;
    QTest::newRow("blank set") << "unknown" << 0;
    QTest::newRow("number") << "2" << 2;
    QTest::newRow("highest number") << "9" << 9;
    QTest::newRow("number beyond") << "10" << -1;
    QTest::newRow("negative") << "-1" << -1;
    QTest::newRow("misspelt") << "kov3" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("hex is no decimal number") << "0x1" << -1;
}

// A type a script gives must be one the installed release data names; anything else is
// refused (-1) rather than written as type 0.
void TestModuleTypes::strictTypeTexts()
{
    QFETCH(QString, text);
    QFETCH(int, id);
    // Uses the installed data named by the environment, not a temporary directory. FindTypes has
    // to run before the conversion, which is given the catalogue.
    CModuleTypes types(QString::fromLocal8Bit(qgetenv("CALVANE_RESOURCE_DIR")));
    types.FindTypes();
    QCOMPARE(StrictModuleTypeIdFromText(text, types), id);
}

QTEST_GUILESS_MAIN(TestModuleTypes)
#include "tst_module_types.moc"
