/*
 * Checks the reader of assembly XML files against fixture files on disk. Each test loads files
 * into a CAssembliesXML and then walks down from the file to its assemblies, their FPGAs and the
 * lookup tables of an FPGA, or looks at the error text when loading is refused. The lists come
 * back as raw pointers that the test has to delete, so filled lists go through one owning helper.
 * Error text is state kept in the reader: failed opens add to it, a parse failure replaces it, and
 * fetching it clears it.
 */
#include <QFile>
#include <QtTest>

#include <memory>

#include "assembly_xml.h"
#include "test_env.h"

namespace {

// The path is only put together, not checked, so this also serves the tests that need a file that
// does not exist.
QString Fixture(const QString& name)
{
    return FixturesDir() + QStringLiteral("/definitions/") + name;
}

// Takes over the heap objects whose pointers a getter put in the list, so they are deleted even
// when a failing QCOMPARE returns early from the test. The list keeps its pointers, which must not
// be deleted a second time. List order is kept, because the checks pick items by index.
template <typename T>
std::vector<std::unique_ptr<T>> Owned(std::list<T*>& raw)
{
    std::vector<std::unique_ptr<T>> owned;
    for (T* item : raw)
        owned.emplace_back(item);
    return owned;
}

}  // namespace

class TestAssemblyXML : public QObject
{
    Q_OBJECT

private slots:
    void readsAssemblies();
    void absentElementsAndAttributes();
    void documentElementIsModule();
    void refusedFiles_data();
    void refusedFiles();
    void missingFileReportsFileError();
    void parseFailureReplacesErrorText();
};

void TestAssemblyXML::readsAssemblies()
{
    CAssembliesXML xml;
    QVERIFY(xml.load(QString(), Fixture(QStringLiteral("assembly_example.xml"))));
    QVERIFY(!xml.isError());
    QCOMPARE(xml.getFormatVersion(), QStringLiteral("0.1"));
    QCOMPARE(xml.GetModuleTypeID(), 2);

    std::list<CAssemblyXMLIF*> raw;
    xml.GetListOfAssemblies(raw);
    auto assemblies = Owned(raw);
    // Has to come before the indexing below: a failing QCOMPARE leaves the function, so a short
    // list is never read past its end.
    QCOMPARE(assemblies.size(), size_t(3));

    const CAssemblyXMLIF& first = *assemblies[0];
    QCOMPARE(int(first.GetID()), 1);
    QCOMPARE(first.GetReleaseVersion(), CVersion(1, 2));  // the first Release counts
    QCOMPARE(first.GetBoardAssemblyNumber(), QStringLiteral("BA-7"));
    QCOMPARE(first.GetModuleTypeFilename(), QStringLiteral("types/tolk/tolk_1_2.xml"));
    QCOMPARE(first.GetSafeBootVersion(), CVersion(1, 0));
    QCOMPARE(first.GetSafeBootFilename(), QStringLiteral("types/tolk/images/sb.bin"));
    QCOMPARE(first.GetCNCAppVersion(), CVersion(1, 2));
    QCOMPARE(first.GetCNCAppFilename(), QStringLiteral("types/tolk/images/app.bin"));

    std::list<CAssemblyFPGAXMLIF*> rawFpgas;
    first.GetListOfFPGAs(rawFpgas);
    auto fpgas = Owned(rawFpgas);
    QCOMPARE(fpgas.size(), size_t(2));
    QCOMPARE(int(fpgas[0]->GetID()), 0);
    QCOMPARE(fpgas[0]->GetVersion(), CVersion(1, 1));
    QCOMPARE(fpgas[0]->GetFilename(), QStringLiteral("types/tolk/images/fpga0.bin"));
    QCOMPARE(int(fpgas[1]->GetID()), 2);  // inside a wrapping element, hex id
    QCOMPARE(fpgas[1]->GetVersion(), CVersion(2, 3));

    std::list<CAssemblyLookupTableXMLIF*> rawTables;
    fpgas[0]->GetListOfLookupTables(rawTables);
    auto tables = Owned(rawTables);
    QCOMPARE(tables.size(), size_t(2));
    QCOMPARE(int(tables[0]->GetID()), 1);
    QCOMPARE(tables[0]->GetVersion(), CVersion(1, 0));
    // Id 0 is expected after id 1, so the reader must not sort tables by id.
    QCOMPARE(int(tables[1]->GetID()), 0);
    QCOMPARE(tables[1]->GetVersion(), CVersion(0, 0));
    QCOMPARE(tables[1]->GetFilename(), QStringLiteral("types/tolk/images/lut0.bin"));
}

void TestAssemblyXML::absentElementsAndAttributes()
{
    CAssembliesXML xml;
    QVERIFY(xml.load(QString(), Fixture(QStringLiteral("assembly_example.xml"))));
    std::list<CAssemblyXMLIF*> raw;
    xml.GetListOfAssemblies(raw);
    auto assemblies = Owned(raw);

    // Assembly 2: no Release, a BoardAssembly without number, a SafeBoot without attributes.
    const CAssemblyXMLIF& sparse = *assemblies[1];
    QCOMPARE(sparse.GetReleaseVersion(), CVersion(0, 0));
    // QString treats a null and an empty string as equal, so these checks accept either.
    QCOMPARE(sparse.GetBoardAssemblyNumber(), QString());
    QCOMPARE(sparse.GetModuleTypeFilename(), QString());
    QCOMPARE(sparse.GetSafeBootVersion(), CVersion(0, 0));
    QCOMPARE(sparse.GetSafeBootFilename(), QString());
    QCOMPARE(sparse.GetCNCAppVersion(), CVersion(0, 0));
    std::list<CAssemblyFPGAXMLIF*> fpgas;
    sparse.GetListOfFPGAs(fpgas);
    QVERIFY(fpgas.empty());

    // Assembly 3: a three-part release version is no version.
    QCOMPARE(assemblies[2]->GetReleaseVersion(), CVersion(0, 0));

    // A reader whose element is null gives the defaults.
    CAssemblyXML none{QDomElement()};
    QCOMPARE(int(none.GetID()), 0);
    QCOMPARE(none.GetReleaseVersion(), CVersion(0, 0));
    QCOMPARE(none.GetCNCAppFilename(), QString());
}

// A file can load well and give a type ID while it holds no assemblies. The list stays empty, so
// there is nothing to take ownership of.
void TestAssemblyXML::documentElementIsModule()
{
    CAssembliesXML xml;
    QVERIFY(xml.load(QString(), Fixture(QStringLiteral("assembly_root_module.xml"))));
    QCOMPARE(xml.GetModuleTypeID(), 3);
    std::list<CAssemblyXMLIF*> assemblies;
    xml.GetListOfAssemblies(assemblies);
    QVERIFY(assemblies.empty());
}

void TestAssemblyXML::refusedFiles_data()
{
    QTest::addColumn<QString>("file");
    // The text the error message must give as the received version. Only the 0.2 row expects a
    // number; the other two are reported as unknown.
    QTest::addColumn<QString>("received");
    QTest::newRow("two Module elements") << "assembly_two_modules.xml"
                                         << "unknown";
    QTest::newRow("version 0.2") << "assembly_version_0_2.xml"
                                 << "0.2";
    QTest::newRow("a module type file") << "module_type_example.xml"
                                        << "unknown";
}

void TestAssemblyXML::refusedFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, received);
    CAssembliesXML xml;
    QVERIFY(!xml.load(QString(), Fixture(file)));
    QCOMPARE(xml.getErrorStr(), QStringLiteral("Expected data format version '0.1', received '") + received + "\n");
    // A refused file must leave no partial data behind: the type ID reads 0 and the list stays
    // empty.
    QCOMPARE(xml.GetModuleTypeID(), 0);
    std::list<CAssemblyXMLIF*> assemblies;
    xml.GetListOfAssemblies(assemblies);
    QVERIFY(assemblies.empty());
}

void TestAssemblyXML::missingFileReportsFileError()
{
    const QString missing = Fixture(QStringLiteral("no_such_assembly.xml"));
    // Opening the same path here takes the error number for the expected text from Qt on the
    // running platform, instead of fixing it in the test.
    QFile probe(missing);
    QVERIFY(!probe.open(QIODevice::ReadOnly));
    const QString expected = QStringLiteral("CAssembliesXML::load - File open failed: ") + missing +
                             QStringLiteral(" fileError=") + QString::number(int(probe.error())) + "\n";
    QVERIFY(probe.error() != QFileDevice::NoError);

    CAssembliesXML xml;
    QVERIFY(!xml.load(QString(), missing));
    // The second failure must add its line to the first one, which is why the text is compared
    // with the expected line twice over.
    QVERIFY(!xml.load(QString(), missing));
    QVERIFY(xml.isError());
    QCOMPARE(xml.getErrorStr(), expected + expected);
    // Fetching the text also clears the error state: isError() was true just before and is false
    // now.
    QVERIFY(!xml.isError());
    QCOMPARE(xml.getFormatVersion(), QStringLiteral("unknown"));
}

void TestAssemblyXML::parseFailureReplacesErrorText()
{
    CAssembliesXML xml;
    QVERIFY(!xml.load(QString(), Fixture(QStringLiteral("no_such_assembly.xml"))));
    QVERIFY(!xml.load(QString(), Fixture(QStringLiteral("malformed.xml"))));
    // Fetched once and kept, since fetching clears the text and both checks below need it.
    const QString text = xml.getErrorStr();
    QVERIFY2(!text.contains(QStringLiteral("File open failed")), qPrintable(text));
    // The leading .+ demands some text ahead of the location, and the option lets it run across
    // line breaks. The spelling of the message, colomn included, has to match what load() writes.
    const QRegularExpression tail(QStringLiteral(".+CAssembliesXML::load - Parse failed line=\\d+ colomn=\\d+\\n$"),
                                  QRegularExpression::DotMatchesEverythingOption);
    QVERIFY2(tail.match(text).hasMatch(), qPrintable(text));
}

QTEST_GUILESS_MAIN(TestAssemblyXML)
#include "tst_assembly_xml.moc"
