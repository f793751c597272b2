// Release data that must not be used: definitions that cannot be written to a module, names
// that lead out of the release folder, files too large or too deeply nested to be parsed.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "assembly_xml.h"
#include "module_type.h"
#include "module_type_xml.h"
#include "module_types.h"
#include "release_path.h"

namespace {

// Creates the missing parent folders, so callers can name a file in a set that doesn't exist yet.
// An existing file is truncated, which lets each data row reuse the same name. The result is true
// only when the open succeeds and the full length is accepted, and the file is closed on return,
// before a reader opens it.
bool WriteFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A module type definition of fpgas FPGAs with blocks parameter blocks each.
QByteArray Definition(int fpgas, int blocks)
{
    QByteArray xml = "<Definitions><ModuleType version='0.1' type='KOV-3G'>";
    // Ids run from 0, so even 256 FPGAs or blocks carry ids 0 to 255. Each id still fits one byte,
    // and it is the count alone that goes over the limit.
    for (int f = 0; f < fpgas; ++f) {
        xml += "<FPGA id='" + QByteArray::number(f) + "' interfaceID='SPI Control'>";
        for (int b = 0; b < blocks; ++b)
            xml += "<ParamBlock id='" + QByteArray::number(b) + "' start='0' length='1'/>";
        xml += "</FPGA>";
    }
    return xml + "</ModuleType></Definitions>";
}

// A set of one assembly, id 1 with release 1.0, whose module type file is the given name. The
// module type is KOV-3G; a test that needs another set replaces that text.
QByteArray Assemblies(const QByteArray& moduleTypeFile)
{
    return "<Assemblies><Module version='0.1' type='KOV-3G'><Assembly id='1'><Release version='1.0'/>"
           "<ModuleType filename='" +
           moduleTypeFile + "'/></Assembly></Module></Assemblies>";
}

// The root element adds one level to depth, so Nested(64) is 65 levels deep. The text is
// well-formed, which leaves the depth as the ground for refusal.
QByteArray Nested(int depth)
{
    return "<Definitions>" + QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth) + "</Definitions>";
}

}  // namespace

// The tests share one temporary folder with two neighbours in it: "release", which the readers
// must stay in, and "outside", which holds a valid definition they must not reach.
class TestReleaseRefusals : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before every test function and again before every data row, so the two
    // base files are present each time.
    void init();
    void headerLimits_data();
    void headerLimits();
    void namesInsideTheReleaseData_data();
    void namesInsideTheReleaseData();
    void readersRefuseFilesOutside_data();
    void readersRefuseFilesOutside();
    void oversizedAndDeepFiles_data();
    void oversizedAndDeepFiles();
    void catalogueSkipsRefusedAssemblies();

private:
    QString Release() const { return mDir.filePath("release"); }

    // Lives as long as the test object, so files written by one row are still there for the next.
    // The folder is removed with the object.
    QTemporaryDir mDir;
};

void TestReleaseRefusals::init()
{
    QVERIFY(mDir.isValid());
    QVERIFY(WriteFile(Release() + "/types/kov3g/def.xml", Definition(1, 1)));
    // The content is the same valid definition as inside the release folder, so a refusal of this
    // file can't come from what it says.
    QVERIFY(WriteFile(mDir.filePath("outside/x.xml"), Definition(1, 1)));
}

// The header counts FPGAs and blocks in one byte each and travels in one frame: 255 of each
// fit, 256 do not, and neither does a header longer than 65532 bytes.
void TestReleaseRefusals::headerLimits_data()
{
    QTest::addColumn<int>("fpgas");
    QTest::addColumn<int>("blocks");
    QTest::addColumn<QString>("error");  // empty: the file loads

    QTest::newRow("255 FPGAs") << 255 << 0 << QString();
    QTest::newRow("256 FPGAs") << 256 << 0 << "256 FPGAs, the configuration header holds at most 255";
    QTest::newRow("255 blocks") << 1 << 255 << QString();
    // Both FPGAs have too many blocks; the expected text names the first one, FPGA 0.
    QTest::newRow("256 blocks") << 2 << 256 << "FPGA 0 has 256 parameter blocks";
    // The header is one count byte, then 4 bytes per FPGA and 5 per block. That gives 1 + 51 * (4
    // + 255 * 5) = 65230 bytes here, within 65532. One more FPGA adds 1279 bytes and makes 66509,
    // although both counts still fit their byte.
    QTest::newRow("header of 65230 bytes") << 51 << 255 << QString();
    QTest::newRow("header of 66509 bytes") << 52 << 255 << "configuration header of 66509 bytes";
}

void TestReleaseRefusals::headerLimits()
{
    QFETCH(int, fpgas);
    QFETCH(int, blocks);
    QFETCH(QString, error);
    const QString path = Release() + "/types/kov3g/limits.xml";
    QVERIFY(WriteFile(path, Definition(fpgas, blocks)));

    CModuleTypeXML reader;
    CModuleType module;
    // An expected message that never arrives fails the test, so this also checks that the reason
    // is logged. It must be registered before the load.
    if (!error.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QRegularExpression::escape(error)));
    module.LoadModuleTypeDefinition(reader, path, Release());
    std::vector<unsigned char> ids;
    module.GetFPGAIDList(ids);
    if (error.isEmpty()) {
        QCOMPARE(int(ids.size()), fpgas);
        std::string header;
        module.StreamOut(header);
        QVERIFY(header.size() <= 0xFFFF - 3);
        // Plain char may be signed, in which case a count of 255 would compare as -1 without the
        // cast.
        QCOMPARE(int(static_cast<unsigned char>(header[0])), fpgas);
        return;
    }
    // Refused whole: no FPGA survives, and the reason names the file.
    QVERIFY(ids.empty());
    // The load through the module is judged by its FPGA list; a second reader, called directly,
    // shows the return value and the error text. Each registration absorbs one message, so the
    // second load needs its own.
    CModuleTypeXML again;
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QRegularExpression::escape(error)));
    QVERIFY(!again.load(Release(), path));
    const QString text = again.getErrorStr();
    QVERIFY2(text.contains(error) && text.contains(path), qPrintable(text));
}

void TestReleaseRefusals::namesInsideTheReleaseData_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("inside");
    QTest::newRow("plain") << "types/kov3g/def.xml" << true;
    QTest::newRow("dot-dot that stays inside") << "types/../types/kov3g/def.xml" << true;
    QTest::newRow("sibling folder") << "../outside/x.xml" << false;
    QTest::newRow("far up") << "../../../../../../../../etc/passwd" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    // The name itself stays inside the folder, so a check on the text alone would accept it; the
    // link has to be followed to see where it leads.
    QTest::newRow("link to outside") << "types/kov3g/link.xml" << false;
    QTest::newRow("the folder itself") << "." << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("missing") << "types/kov3g/none.xml" << false;
}

void TestReleaseRefusals::namesInsideTheReleaseData()
{
    QFETCH(QString, name);
    QFETCH(bool, inside);
    // The result is ignored because the link is left over from the first row onwards and creating
    // it again fails.
    QFile::link(mDir.filePath("outside/x.xml"), Release() + "/types/kov3g/link.xml");
    const QString resolved = release_path::Resolve(Release(), name);
    QCOMPARE(!resolved.isEmpty(), inside);
    // The expected path is canonical as well, since the temporary folder may itself be reached
    // through a link.
    if (inside)
        QCOMPARE(resolved, QFileInfo(Release() + "/types/kov3g/def.xml").canonicalFilePath());
}

void TestReleaseRefusals::readersRefuseFilesOutside_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("sibling folder") << "../outside/x.xml";
    QTest::newRow("far up") << "../../../../../../../../../../etc/passwd";
}

// Both readers refuse with their own error text; the model is left without definitions.
void TestReleaseRefusals::readersRefuseFilesOutside()
{
    QFETCH(QString, name);
    const QString path = Release() + "/" + name;
    // The file must exist, otherwise the load could fail for being unable to open it and prove
    // nothing about its location.
    QVERIFY(QFileInfo::exists(path));

    CModuleTypeXML definitions;
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("outside the release data"));
    QVERIFY(!definitions.load(Release(), path));
    QVERIFY(definitions.getErrorStr().startsWith("CModuleTypeXML::load - File outside the release data refused"));

    CAssembliesXML assemblies;
    QVERIFY(!assemblies.load(Release(), path));
    QVERIFY(assemblies.getErrorStr().startsWith("CAssembliesXML::load - File outside the release data refused"));

    // Without a folder to stay in, a reader reads what it is given, as before.
    CModuleTypeXML unbound;
    QVERIFY(unbound.load(QString(), mDir.filePath("outside/x.xml")));
}

void TestReleaseRefusals::oversizedAndDeepFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error");
    QByteArray padded = Definition(1, 1);
    // The padding alone is as long as the limit, so the definition after it pushes the file over.
    // Spaces before the root element are legal XML here, which leaves the size as the ground for
    // refusal.
    padded.insert(padded.indexOf("<Definitions>"), QByteArray(release_path::kMaxXmlBytes, ' '));
    QTest::newRow("just over 1 MiB") << padded << "bytes refused, at most 1048576";
    // The file that froze start-up: 40000 levels in about 273 KB.
    QTest::newRow("40000 levels") << Nested(40000) << "nested deeper than 64 levels refused";
    // The smallest depth that is refused: 64 nested elements plus the root.
    QTest::newRow("65 levels") << Nested(64) << "nested deeper than 64 levels refused";
}

void TestReleaseRefusals::oversizedAndDeepFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    const QString path = Release() + "/types/kov3g/big.xml";
    QVERIFY(WriteFile(path, content));

    CModuleTypeXML definitions;
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("refused"));
    QVERIFY(!definitions.load(Release(), path));
    const QString text = definitions.getErrorStr();
    QVERIFY2(text.contains(error) && text.contains(path), qPrintable(text));

    // No folder is given here, so this also shows that the size and depth limits hold when the
    // location isn't checked.
    CAssembliesXML assemblies;
    QVERIFY(!assemblies.load(QString(), path));
    QVERIFY(assemblies.getErrorStr().contains(error));
}

// A set whose assembly file is refused is not offered; the others still are.
void TestReleaseRefusals::catalogueSkipsRefusedAssemblies()
{
    QVERIFY(WriteFile(Release() + "/types/kov3g/assembly.xml", Assemblies("types/kov3g/def.xml")));
    // Apart from the module type this is the same text as the accepted set, so the link out of the
    // release folder is what rules it out.
    QVERIFY(WriteFile(mDir.filePath("outside/assembly.xml"),
                      Assemblies("types/kov3g/def.xml").replace("KOV-3G", "TOLK")));
    QVERIFY(QDir().mkpath(Release() + "/types/tolk"));
    QVERIFY(QFile::link(mDir.filePath("outside/assembly.xml"), Release() + "/types/tolk/assembly.xml"));
    QVERIFY(WriteFile(Release() + "/types/kov3d/assembly.xml", Nested(100)));

    CModuleTypes types(Release());
    // Both messages must appear, one for each refused set, but their order doesn't matter, so the
    // test doesn't depend on the order in which the folders are scanned.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("outside the release data"));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("nested deeper"));
    types.FindTypes();
    QVERIFY(types.IsModuleTypeIDInList(kModuleTypeKov3G));
    QVERIFY(!types.IsModuleTypeIDInList(kModuleTypeTolk));
    QVERIFY(!types.IsModuleTypeIDInList(kModuleTypeKov3D));
}

QTEST_GUILESS_MAIN(TestReleaseRefusals)
#include "tst_release_refusals.moc"
