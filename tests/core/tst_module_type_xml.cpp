/*
 * Checks how the XML readers turn module type definitions into numbers, names and lists. The
 * table-driven tests for numbers, firmware and interfaces put one text into a small in-memory
 * document and give its FPGA element to a CModuleTypeFPGAXML. The other tests use CCommonXML
 * directly or load fixture files through CModuleTypeXML, whose document and error text carry over
 * from one call to the next. List getters fill a list of raw pointers; where entries are expected,
 * Owned takes them over so that they are freed.
 */
#include <QDomDocument>
#include <QtTest>

#include <memory>

#include "module_type.h"
#include "module_type_xml.h"
#include "test_env.h"

namespace {

// Builds the path only; the file need not exist, which the missing-file test relies on.
QString Fixture(const QString& name)
{
    return FixturesDir() + QStringLiteral("/definitions/") + name;
}

// The first element of that tag in a document parsed from text.
QDomElement FirstElement(QDomDocument& doc, const QString& xml, const QString& tag)
{
    // The caller supplies doc so that the tree outlives this call and the returned element stays
    // usable. Text that does not parse is a mistake in the test itself, so it ends the whole
    // program instead of failing one row.
    if (!doc.setContent(xml, true))
        qFatal("test XML does not parse");
    // With no such tag, at(0) gives a null node and the result is a null element, not an error.
    return doc.elementsByTagName(tag).at(0).toElement();
}

// Takes over the objects a list getter handed out. The raw list keeps its pointers but no longer
// owns them, so it must not be passed here a second time or deleted from.
template <typename T>
std::list<std::unique_ptr<T>> Owned(std::list<T*>& raw)
{
    std::list<std::unique_ptr<T>> owned;
    for (T* item : raw)
        owned.emplace_back(item);
    return owned;
}

}  // namespace

// Qt Test runs the private slots as tests in the order declared. A slot ending in _data is not a
// test of its own: it runs before the slot of the same name and supplies its rows.
class TestModuleTypeXML : public QObject
{
    Q_OBJECT

private slots:
    void numberForms_data();
    void numberForms();
    void absentAttributeLeavesValue();
    void firmwareDefaults_data();
    void firmwareDefaults();
    void fpgaInterfaceNames_data();
    void fpgaInterfaceNames();
    void readsExample();
    void refusedFiles_data();
    void refusedFiles();
    void documentElementIsModuleType();
    void errorTextAccumulatesUntilTaken();
};

// Each row gives one text and the three numbers it must become, because the readers cut the same
// int to different widths. For example 300 is 0x12C, so 8 bits keep 0x2C, which is 44, while 16
// bits keep 300. Likewise -1 becomes 255 and 0xFFFF. Text that does not convert or does not fit an
// int gives 0.
void TestModuleTypeXML::numberForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");  // what getValue stores
    QTest::addColumn<int>("deviceID");  // cut to 8 bits by the reader
    QTest::addColumn<int>("start");  // cut to 16 bits by the reader

    QTest::newRow("lower-case hex") << "0x1F" << 31 << 31 << 31;
    QTest::newRow("upper-case X is not hex") << "0X1F" << 0 << 0 << 0;
    QTest::newRow("decimal above 8 bits") << "300" << 300 << 44 << 300;
    QTest::newRow("negative") << "-1" << -1 << 255 << 0xFFFF;
    QTest::newRow("explicit plus") << "+7" << 7 << 7 << 7;
    QTest::newRow("hex above 16 bits") << "0x12345" << 0x12345 << 0x45 << 0x2345;
    QTest::newRow("largest int") << "0x7FFFFFFF" << 0x7FFFFFFF << 0xFF << 0xFFFF;
    QTest::newRow("hex overflow") << "0xFFFFFFFF" << 0 << 0 << 0;
    QTest::newRow("decimal overflow") << "2147483648" << 0 << 0 << 0;
    QTest::newRow("not a number") << "ten" << 0 << 0 << 0;
    QTest::newRow("empty") << "" << 0 << 0 << 0;
}

void TestModuleTypeXML::numberForms()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(int, deviceID);
    QFETCH(int, start);

    QDomDocument doc;
    // Both %1 markers are filled with the same text, so one row exercises the 8-bit and the 16-bit
    // attribute together.
    QDomElement fpga =
            FirstElement(doc, QStringLiteral("<r><FPGA deviceID='%1'><ParamBlock start='%1'/></FPGA></r>").arg(text),
                         QStringLiteral("FPGA"));
    // The odd starting value shows that getValue really writes. For "ten" it must return true and
    // store 0, since the attribute is present; a variable left alone would still hold 12345.
    int read = 12345;
    QVERIFY(CCommonXML().getValue(fpga, QStringLiteral("deviceID"), read));
    QCOMPARE(read, value);

    CModuleTypeFPGAXML reader(fpga);
    QCOMPARE(int(reader.GetFPGADeviceID()), deviceID);
    std::list<CModuleTypeBlockXMLIF*> raw;
    reader.GetListOfBlocks(raw);
    auto blocks = Owned(raw);
    QCOMPARE(blocks.size(), size_t(1));
    QCOMPARE(int(blocks.front()->GetStartAddr()), start);
}

// Pins down that the overloads treat a missing attribute differently: the int form returns false
// and leaves the variable alone, whereas GetValue for a string returns true and empties it.
void TestModuleTypeXML::absentAttributeLeavesValue()
{
    QDomDocument doc;
    QDomElement e = FirstElement(doc, QStringLiteral("<r><e a='YES' b='yes'/></r>"), QStringLiteral("e"));
    CCommonXML xml;
    int value = 42;
    QVERIFY(!xml.getValue(e, QStringLiteral("missing"), value));
    QCOMPARE(value, 42);

    bool flag = false;
    QVERIFY(xml.getValue(e, QStringLiteral("a"), flag));
    QVERIFY(flag);
    // flag is true from the check before, so ending up false proves that "yes" was written as
    // false. Only the upper-case spelling counts as true here.
    QVERIFY(xml.getValue(e, QStringLiteral("b"), flag));
    QVERIFY(!flag);
    QString text = QStringLiteral("old");
    QVERIFY(xml.GetValue(e, QStringLiteral("missing"), text));
    QVERIFY(text.isEmpty());
    QVERIFY(xml.getElement(e, QStringLiteral("nothing")).isNull());
}

// A missing element and an element without its attributes have different defaults. Without a
// Firmware element the device reads as 0; with an empty one it reads as 0x66 and the start as
// 0x77. The revision and lookup table register starts go from 0 to 0x55 in the same way. The
// interface is -1 in both cases.
void TestModuleTypeXML::firmwareDefaults_data()
{
    QTest::addColumn<QString>("children");
    QTest::addColumn<int>("fwInterface");
    QTest::addColumn<int>("fwDevice");
    QTest::addColumn<int>("fwStart");
    QTest::addColumn<int>("revisionStart");
    QTest::addColumn<int>("lutRegister");

    QTest::newRow("elements absent") << "" << -1 << 0 << 0 << 0 << 0;
    QTest::newRow("elements without attributes")
            << "<Firmware/><FirmwareRevision/><LookupTableRegister/>" << -1 << 0x66 << 0x77 << 0x55 << 0x55;
    QTest::newRow("all given")
            << "<Firmware interfaceID='JTAG' deviceID='3' start='0x1000'/><FirmwareRevision start='0x2'/>"
               "<LookupTableRegister start='64'/>"
            << 3 << 3 << 0x1000 << 2 << 64;
    // The Firmware inside w comes first in document order, so device 4 wins over 5 even though the
    // latter is the direct child. It has no start, hence 0x77, while the two elements that are
    // absent altogether give 0.
    QTest::newRow("first element counts, at any depth")
            << "<w><Firmware deviceID='4'/></w><Firmware deviceID='5'/>" << -1 << 4 << 0x77 << 0 << 0;
}

void TestModuleTypeXML::firmwareDefaults()
{
    QFETCH(QString, children);
    QDomDocument doc;
    // doc is declared before reader and so is destroyed after it, which keeps the tree in place
    // for as long as the getters are used.
    CModuleTypeFPGAXML reader(
            FirstElement(doc, QStringLiteral("<r><FPGA>%1</FPGA></r>").arg(children), QStringLiteral("FPGA")));
    // QTEST compares with the named column of the current row, so no QFETCH is needed for the
    // expected values.
    QTEST(reader.GetFirmwareInterfaceID(), "fwInterface");
    QTEST(int(reader.GetFirmwareDeviceID()), "fwDevice");
    QTEST(reader.GetFirmwareStart(), "fwStart");
    QTEST(reader.GetFirmwareVersionStart(), "revisionStart");
    QTEST(reader.GetLUTRegAddress(), "lutRegister");
}

// Names are matched exactly, including case, and give the interface number. An absent, differently
// cased or numeric attribute gives -1, not the number written.
void TestModuleTypeXML::fpgaInterfaceNames_data()
{
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<int>("interface");
    QTest::newRow("absent") << "" << -1;
    QTest::newRow("I2C") << "interfaceID='I2C'" << 0;
    QTest::newRow("SPI Config") << "interfaceID='SPI Config'" << 2;
    QTest::newRow("lower case") << "interfaceID='spi control'" << -1;
    QTest::newRow("a number") << "interfaceID='1'" << -1;
}

void TestModuleTypeXML::fpgaInterfaceNames()
{
    QFETCH(QString, attribute);
    QDomDocument doc;
    CModuleTypeFPGAXML reader(
            FirstElement(doc, QStringLiteral("<r><FPGA %1/></r>").arg(attribute), QStringLiteral("FPGA")));
    QTEST(reader.GetFPGAInterfaceID(), "interface");
}

// Follows one complete definition from the module type down to a lookup table, so a getter that
// reads the wrong element or attribute shows up here.
void TestModuleTypeXML::readsExample()
{
    CModuleTypeXML xml;
    QVERIFY(xml.load(QString(), Fixture(QStringLiteral("module_type_example.xml"))));
    QVERIFY(!xml.isError());
    QCOMPARE(xml.getFormatVersion(), QStringLiteral("0.1"));
    QCOMPARE(xml.GetModuleTypeID(), int(kModuleTypeKov3G));
    QCOMPARE(int(xml.GetPrimaryFPGA()), 0);
    QCOMPARE(int(xml.GetModuleTypeIDAddress()), 0x10);

    std::list<CModuleTypeFPGAXMLIF*> rawFpgas;
    xml.GetListOfFPGAs(rawFpgas);
    auto fpgas = Owned(rawFpgas);
    QCOMPARE(fpgas.size(), size_t(1));
    // Refers to an object held by fpgas, so that list must stay alive and unchanged while fpga is
    // used.
    const CModuleTypeFPGAXMLIF& fpga = *fpgas.front();
    QCOMPARE(fpga.GetName(), QStringLiteral("Video FPGA"));
    QCOMPARE(fpga.GetFPGAInterfaceID(), int(kInterfaceSPIControl));
    QCOMPARE(fpga.GetFirmwareInterfaceID(), int(kInterfaceSPIConfig));
    QCOMPARE(int(fpga.GetFirmwareDeviceID()), 0);
    QCOMPARE(fpga.GetFirmwareStart(), 0);
    QCOMPARE(fpga.GetFirmwareVersionStart(), 2);
    QCOMPARE(fpga.GetLUTRegAddress(), 0x40);

    std::list<CModuleTypeLookupTableXMLIF*> rawTables;
    fpga.GetListOfLookupTables(rawTables);
    auto tables = Owned(rawTables);
    QCOMPARE(tables.size(), size_t(1));
    QCOMPARE(tables.front()->GetName(), QStringLiteral("Gamma"));
    QCOMPARE(int(tables.front()->GetDeviceID()), 1);
    QCOMPARE(tables.front()->GetStartAddr(), 0x8000);
    QCOMPARE(tables.front()->GetByteCount(), 256);
}

// The format version is compared as text, not as a number: "0.10" and "0.1 " are both refused. Two
// ModuleType elements give the same "unknown" as a missing version, so the message does not tell
// these cases apart.
void TestModuleTypeXML::refusedFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("received");

    QTest::newRow("two ModuleType elements") << "module_type_two_elements.xml"
                                             << "unknown";
    QTest::newRow("version 0.10") << "module_type_version_0_10.xml"
                                  << "0.10";
    QTest::newRow("version with trailing space") << "module_type_version_space.xml"
                                                 << "0.1 ";
    QTest::newRow("no version") << "module_type_no_version.xml"
                                << "unknown";
}

// Checks the exact message, with its closing line break, and that a refused load leaves no
// half-usable definition behind.
void TestModuleTypeXML::refusedFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, received);

    CModuleTypeXML xml;
    QVERIFY(!xml.load(QString(), Fixture(file)));
    QCOMPARE(xml.getErrorStr(), QStringLiteral("Expected data format version '0.1', received '") + received + "\n");
    // The document is gone: every getter gives its default.
    QCOMPARE(xml.getFormatVersion(), QStringLiteral("unknown"));
    QCOMPARE(xml.GetModuleTypeID(), 0);
    std::list<CModuleTypeFPGAXMLIF*> fpgas;
    xml.GetListOfFPGAs(fpgas);
    QVERIFY(fpgas.empty());
}

// A ModuleType that is itself the document element loads without error and its type is read, but
// the other getters fall back to their defaults.
void TestModuleTypeXML::documentElementIsModuleType()
{
    CModuleTypeXML xml;
    QVERIFY(xml.load(QString(), Fixture(QStringLiteral("module_type_root.xml"))));
    QCOMPARE(xml.GetModuleTypeID(), int(kModuleTypeTolk));
    // Everything else is looked for below the document element only.
    QCOMPARE(int(xml.GetPrimaryFPGA()), 0);
    QCOMPARE(int(xml.GetModuleTypeIDAddress()), 0);
    std::list<CModuleTypeFPGAXMLIF*> fpgas;
    xml.GetListOfFPGAs(fpgas);
    QVERIFY(fpgas.empty());
}

// load appends its open failures to one text, and getErrorStr returns that text and clears it.
// Callers that skip getErrorStr between loads therefore see older failures again.
void TestModuleTypeXML::errorTextAccumulatesUntilTaken()
{
    const QString missing = Fixture(QStringLiteral("no_such_file.xml"));
    const QString openFailed = QStringLiteral("CModuleTypeXML::load - File open failed: ") + missing + "\n";

    CModuleTypeXML xml;
    QVERIFY(!xml.isError());
    // Each failure writes the whole accumulated text to the debug log.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(openFailed));
    QVERIFY(!xml.load(QString(), missing));
    // ignoreMessage has to come before the load that logs, and the test fails if the message never
    // arrives. The second failure logs the text twice over because the first is still stored.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(openFailed + openFailed));
    QVERIFY(!xml.load(QString(), missing));
    QVERIFY(xml.isError());
    QCOMPARE(xml.getErrorStr(), openFailed + openFailed);
    QVERIFY(!xml.isError());
    QCOMPARE(xml.getErrorStr(), QString());

    // A parse failure replaces what had accumulated by the parser's own message.
    QVERIFY(!xml.load(QString(), missing));
    QVERIFY(!xml.load(QString(), Fixture(QStringLiteral("malformed.xml"))));
    const QString parseError = xml.getErrorStr();
    QVERIFY2(!parseError.contains(QStringLiteral("File open failed")), qPrintable(parseError));
    // The leading .+ demands some parser text before the reader's own line, and the option lets it
    // run across line breaks. "colomn" is the spelling the reader writes, so both must change
    // together.
    const QRegularExpression tail(QStringLiteral(".+CModuleTypeXML::load - Parse failed line=\\d+ colomn=\\d+\\n$"),
                                  QRegularExpression::DotMatchesEverythingOption);
    QVERIFY2(tail.match(parseError).hasMatch(), qPrintable(parseError));

    // A later good load still succeeds on the same reader.
    QVERIFY(xml.load(QString(), Fixture(QStringLiteral("module_type_example.xml"))));
    QCOMPARE(xml.GetModuleTypeID(), int(kModuleTypeKov3G));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file included below is
// required because a class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(TestModuleTypeXML)
#include "tst_module_type_xml.moc"
