// Checks the release data installed below the resource directory on its own terms:
// well-formed files in the number forms the readers accept, every named file present,
// image headers that agree with the assembly entry that names them, and definition
// files that produce exactly the configuration header the converters expect.
#include <QtTest>

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include "test_env.h"
#include "version.h"

namespace {

// Version and file name of one table image, kept as the raw attribute texts; an absent attribute
// leaves an empty string for the tests to catch.
struct AsmTable
{
    QString version;
    QString file;
};

struct AsmFpga
{
    QString version;
    QString file;
    // Keyed by table id. QMap keeps its keys in ascending order, so key lists can be compared
    // without regard to the order in the file.
    QMap<int, AsmTable> tables;
};

// One Assembly element as read by ReadAssemblies. Texts are stored unchecked, apart from the ids,
// and judged by the tests.
struct Asm
{
    int id = -1;
    QString release;
    // Empty when the release applies to any board.
    QString board;
    // Path of the definition file relative to the resource directory, not to the directory of the
    // set.
    QString definition;
    QString safeBootVersion;
    QString safeBootFile;
    QString appVersion;
    QString appFile;
    QMap<int, AsmFpga> fpgas;
};

// These numbers are compared with byte 4 of each image header, so they must stay in step with the
// image files.
enum ImageKind
{
    kSafeBoot = 1,
    kApplication = 2,
    kFpgaImage = 3,
    kLookupTable = 4
};

// Returns an empty string on success and otherwise a message ready to show, in the form
// path:line:column: text for a parse error. The tree is left in doc, which the caller must keep
// while using its elements.
QString Load(const QString& path, QDomDocument& doc)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot open %1").arg(path);
    QString message;
    int line = 0;
    int column = 0;
    if (!doc.setContent(&file, true, &message, &line, &column))
        return QStringLiteral("%1:%2:%3: %4").arg(path).arg(line).arg(column).arg(message);
    return QString();
}

// The readers take "0x" (lower-case only) as hexadecimal and anything else as decimal,
// and silently read 0 for what does not convert; the data must never lean on that.
bool ParseNumber(const QString& text, qint64& value)
{
    // The digit limits keep the conversion well inside 64 bits, so the range check at the end sees
    // the true value. "0xFFFFFFFF" passes the pattern but is 4294967295, above INT32_MAX, and is
    // refused. When neither pattern matches, value is left as it was.
    static const QRegularExpression hex(QStringLiteral("^0x[0-9A-Fa-f]{1,8}$"));
    static const QRegularExpression dec(QStringLiteral("^[+-]?[0-9]{1,10}$"));
    bool ok = false;
    if (hex.match(text).hasMatch())
        value = text.mid(2).toLongLong(&ok, 16);
    else if (dec.match(text).hasMatch())
        value = text.toLongLong(&ok, 10);
    return ok && value >= INT32_MIN && value <= INT32_MAX;
}

// A version text must be two decimal parts that the version parser reads back unchanged.
bool IsVersionText(const QString& text)
{
    // The pattern alone admits texts such as "01.1" or "999.1"; comparing with what CVersion gives
    // back decides on those.
    static const QRegularExpression form(QStringLiteral("^[0-9]{1,3}\\.[0-9]{1,3}$"));
    if (!form.match(text).hasMatch())
        return false;
    CVersion v;
    v.SetVersion(text);
    return !v.IsNone() && v.GetVersionStr() == text;
}

// Gives a null element both for no match and for several, so one isNull check covers the two. The
// search includes the document element itself, which is why callers compare against that
// separately.
QDomElement Unique(const QDomDocument& doc, const QString& tag)
{
    const QDomNodeList all = doc.elementsByTagName(tag);
    return all.size() == 1 ? all.at(0).toElement() : QDomElement();
}

// Searches at any depth and gives a null element if there is none. Reading an attribute of a null
// element yields an empty string, so calls can be chained without a check.
QDomElement First(const QDomElement& parent, const QString& tag)
{
    return parent.elementsByTagName(tag).at(0).toElement();
}

// Reads one assembly file into plain structures and returns an error text, empty on success.
// Entries are appended to out, so callers pass an empty list; after an error it may already hold
// the assemblies read before the bad one.
QString ReadAssemblies(const QString& path, QString& typeName, QList<Asm>& out)
{
    QDomDocument doc;
    const QString error = Load(path, doc);
    if (!error.isEmpty())
        return error;
    const QDomElement module = Unique(doc, QStringLiteral("Module"));
    // Comparing two elements tests whether they are the same node in the tree, not whether their
    // content is equal.
    if (module.isNull() || module == doc.documentElement())
        return QStringLiteral("%1: needs exactly one Module below the document element").arg(path);
    if (module.attribute(QStringLiteral("version")) != QLatin1String("0.1"))
        return QStringLiteral("%1: format version is not 0.1").arg(path);
    typeName = module.attribute(QStringLiteral("type"));

    const QDomNodeList assemblies = module.elementsByTagName(QStringLiteral("Assembly"));
    for (int i = 0; i < assemblies.size(); ++i) {
        const QDomElement e = assemblies.at(i).toElement();
        Asm a;
        qint64 id = -1;
        // ParseNumber comes first, so the range is tested only on a converted value. The message
        // gives the position in the file, since there is no usable id to name.
        if (!ParseNumber(e.attribute(QStringLiteral("id")), id) || id < 0 || id > 255)
            return QStringLiteral("%1: assembly %2 has no 8-bit id").arg(path).arg(i);
        a.id = int(id);
        a.release = First(e, QStringLiteral("Release")).attribute(QStringLiteral("version"));
        a.board = First(e, QStringLiteral("BoardAssembly")).attribute(QStringLiteral("number"));
        a.definition = First(e, QStringLiteral("ModuleType")).attribute(QStringLiteral("filename"));
        a.safeBootVersion = First(e, QStringLiteral("SafeBoot")).attribute(QStringLiteral("version"));
        a.safeBootFile = First(e, QStringLiteral("SafeBoot")).attribute(QStringLiteral("filename"));
        a.appVersion = First(e, QStringLiteral("CNCApp")).attribute(QStringLiteral("version"));
        a.appFile = First(e, QStringLiteral("CNCApp")).attribute(QStringLiteral("filename"));
        const QDomNodeList fpgas = e.elementsByTagName(QStringLiteral("FPGA"));
        for (int f = 0; f < fpgas.size(); ++f) {
            const QDomElement fe = fpgas.at(f).toElement();
            qint64 fid = -1;
            // One message covers a missing, a malformed and a repeated id. The repeat has to be
            // caught here because inserting into the map would silently replace the earlier FPGA.
            if (!ParseNumber(fe.attribute(QStringLiteral("id")), fid) || a.fpgas.contains(int(fid)))
                return QStringLiteral("%1: assembly %2 has an FPGA without a unique id").arg(path).arg(a.id);
            AsmFpga fpga{fe.attribute(QStringLiteral("version")), fe.attribute(QStringLiteral("filename")), {}};
            const QDomNodeList tables = fe.elementsByTagName(QStringLiteral("LookupTable"));
            for (int t = 0; t < tables.size(); ++t) {
                const QDomElement te = tables.at(t).toElement();
                qint64 tid = -1;
                if (!ParseNumber(te.attribute(QStringLiteral("id")), tid) || fpga.tables.contains(int(tid)))
                    return QStringLiteral("%1: assembly %2 has a table without a unique id").arg(path).arg(a.id);
                fpga.tables.insert(int(tid),
                                   {te.attribute(QStringLiteral("version")), te.attribute(QStringLiteral("filename"))});
            }
            // Inserted only after the tables are read, because the map stores a copy; tables added
            // to the local variable later would not appear in it.
            a.fpgas.insert(int(fid), fpga);
        }
        out.append(a);
    }
    return QString();
}

QString SetDir(const QString& set)
{
    return ResourceDir() + QStringLiteral("/types/") + set;
}

// One row per set, shared by the three table-driven tests, each of which fetches just the columns
// it needs. fromHex skips the spaces, so they only group the bytes for reading. The tables column
// lists "FPGA id:table id" pairs in the order the last test collects them.
void AddSetRows()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<int>("typeId");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QStringList>("tables");

    QTest::newRow("kov3g") << "kov3g"
                           << "KOV-3G" << 1 << QByteArray::fromHex("01 00010100 0000000004") << QStringList{"0:0"};
    QTest::newRow("kov3d") << "kov3d"
                           << "KOV-3D" << 3 << QByteArray::fromHex("02 00010100 0000000003 01000101")
                           << QStringList{"0:0", "0:1"};
    QTest::newRow("tolk") << "tolk"
                          << "TOLK" << 2 << QByteArray::fromHex("01 00010100 0000000004") << QStringList{};
    QTest::newRow("blank") << "blank"
                           << "Unknown" << 0 << QByteArray::fromHex("00") << QStringList{};
}

}  // namespace

class TestReleaseDataFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyTypeHasOneSet();
    // The _data slots only forward to AddSetRows, so a new set is added in one place and reaches
    // all three tests.
    void releasesFollowTheAgreement_data() { AddSetRows(); }
    void releasesFollowTheAgreement();
    void imagesMatchTheirEntries_data() { AddSetRows(); }
    void imagesMatchTheirEntries();
    void definitionsGiveTheConfigurationHeader_data() { AddSetRows(); }
    void definitionsGiveTheConfigurationHeader();
};

// Qt Test runs this first and skips every test if it fails, so a missing resource directory gives
// one clear message and not a failure per row.
void TestReleaseDataFiles::initTestCase()
{
    QVERIFY2(!ResourceDir().isEmpty(), "CALVANE_RESOURCE_DIR is not set");
    QVERIFY2(QDir(ResourceDir() + QStringLiteral("/types")).exists(), qPrintable(ResourceDir()));
}

// The type catalogue keeps the last directory per type; two sets of one type would
// hide one of them, and a set of an unknown type name would land on type 0.
void TestReleaseDataFiles::everyTypeHasOneSet()
{
    const QDir types(ResourceDir() + QStringLiteral("/types"));
    QMap<QString, QString> setOfType;
    for (const QString& entry : types.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Declared inside the loop because ReadAssemblies appends; a list kept across directories
        // would mix the sets.
        QString typeName;
        QList<Asm> assemblies;
        const QString error =
                ReadAssemblies(types.filePath(entry) + QStringLiteral("/assembly.xml"), typeName, assemblies);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(!setOfType.contains(typeName), qPrintable(entry + " repeats type " + typeName));
        setOfType.insert(typeName, entry);
    }
    // The keys of a QMap come out sorted, so the expected names are in alphabetical order. The
    // comparison fails for a missing type as well as for an extra one.
    QCOMPARE(setOfType.keys(), (QStringList{"KOV-3D", "KOV-3G", "TOLK", "Unknown"}));
}

// Release 1.0 and 1.1 for any board, and a 1.1 for board <MODEL>-200 that differs
// only in the image of FPGA 0. The simulator's factory state and the update tests
// rely on exactly these versions.
void TestReleaseDataFiles::releasesFollowTheAgreement()
{
    QFETCH(QString, set);
    QFETCH(QString, typeName);

    QString readType;
    QList<Asm> assemblies;
    const QString error = ReadAssemblies(SetDir(set) + QStringLiteral("/assembly.xml"), readType, assemblies);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(readType, typeName);

    QStringList labels;
    QList<int> ids;
    for (const Asm& a : assemblies) {
        // Builds labels such as "1.0" for a generic release or "1.1 KOV3G-200" for one tied to a
        // board.
        labels << a.release + (a.board.isEmpty() ? QString() : QStringLiteral(" ") + a.board);
        QVERIFY2(!ids.contains(a.id), qPrintable(QStringLiteral("assembly id %1 repeated").arg(a.id)));
        ids << a.id;

        const QString where = QStringLiteral("assembly %1").arg(a.id);
        for (const QString& v : {a.release, a.safeBootVersion, a.appVersion})
            QVERIFY2(IsVersionText(v), qPrintable(where + ": version text '" + v + "'"));
        // SafeBoot stays at 1.0 in every release, while the application version moves with the
        // release.
        QCOMPARE(a.safeBootVersion, QStringLiteral("1.0"));
        QCOMPARE(a.appVersion, a.release);
        QVERIFY2(a.definition.startsWith(QStringLiteral("types/") + set + QLatin1Char('/')),
                 qPrintable(where + ": " + a.definition));
        for (auto f = a.fpgas.cbegin(); f != a.fpgas.cend(); ++f) {
            // FPGA 0 of a board assembly is the one image whose version departs from its release:
            // it must be 1.2 where the others carry the release version.
            const bool boardImage = !a.board.isEmpty() && f.key() == 0;
            QCOMPARE(f->version, boardImage ? QStringLiteral("1.2") : a.release);
            for (const AsmTable& t : f->tables)
                QCOMPARE(t.version, a.release);
        }
    }
    const QString board = QStringLiteral("%1-200").arg(set.toUpper());
    // The order matters, and so does the count: passing this comparison guarantees the three
    // entries that at(1) and at(2) rely on below.
    QCOMPARE(labels, (QStringList{"1.0", "1.1", "1.1 " + board}));

    // The board assembly must differ from the generic 1.1 in FPGA 0 alone.
    Asm generic = assemblies.at(1);
    // Both are copies, so the change made to special below leaves the list as read.
    Asm special = assemblies.at(2);
    if (!generic.fpgas.isEmpty()) {
        QVERIFY(generic.fpgas[0].file != special.fpgas[0].file);
        // Takes the permitted difference out, so the comparisons that follow need no exception for
        // FPGA 0.
        special.fpgas[0] = generic.fpgas[0];
    }
    QCOMPARE(special.definition, generic.definition);
    QCOMPARE(special.appFile, generic.appFile);
    QCOMPARE(special.safeBootFile, generic.safeBootFile);
    // Checked before the loop because operator[] on a QMap inserts an empty entry for a missing
    // key. A mismatch returns from the test here. The table keys below are compared first for the
    // same reason.
    QCOMPARE(special.fpgas.keys(), generic.fpgas.keys());
    for (int fid : generic.fpgas.keys()) {
        QCOMPARE(special.fpgas[fid].file, generic.fpgas[fid].file);
        QCOMPARE(special.fpgas[fid].tables.keys(), generic.fpgas[fid].tables.keys());
        for (int tid : generic.fpgas[fid].tables.keys())
            QCOMPARE(special.fpgas[fid].tables[tid].file, generic.fpgas[fid].tables[tid].file);
    }
}

// Flattens the assemblies into a list of named images with the values each header must hold, then
// opens every image and compares. A file named by several assemblies is checked for each of them.
void TestReleaseDataFiles::imagesMatchTheirEntries()
{
    QFETCH(QString, set);
    QFETCH(int, typeId);

    QString readType;
    QList<Asm> assemblies;
    const QString error = ReadAssemblies(SetDir(set) + QStringLiteral("/assembly.xml"), readType, assemblies);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    struct Entry
    {
        QString file;
        int kind;
        int fpga;
        int table;
        QString version;
    };
    QList<Entry> entries;
    for (const Asm& a : assemblies) {
        // The two microcontroller images belong to no FPGA or table, so their headers must hold 0
        // in both places. An FPGA image likewise has 0 as its table.
        entries << Entry{a.safeBootFile, kSafeBoot, 0, 0, a.safeBootVersion}
                << Entry{a.appFile, kApplication, 0, 0, a.appVersion};
        for (auto f = a.fpgas.cbegin(); f != a.fpgas.cend(); ++f) {
            entries << Entry{f->file, kFpgaImage, f.key(), 0, f->version};
            for (auto t = f->tables.cbegin(); t != f->tables.cend(); ++t)
                entries << Entry{t->file, kLookupTable, f.key(), t.key(), t->version};
        }
    }

    for (const Entry& e : entries) {
        // Paths are joined to the resource directory as "%1/%2"; an absolute or
        // climbing path would reach outside the installed data.
        QVERIFY2(!e.file.isEmpty() && !e.file.startsWith(QLatin1Char('/')) && !e.file.contains(QLatin1String("..")),
                 qPrintable("bad file name '" + e.file + "'"));
        QFile file(ResourceDir() + QLatin1Char('/') + e.file);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(e.file + " is missing"));
        const QByteArray data = file.readAll();
        // The header takes 16 bytes, and an image must have at least one more. The check also has
        // to precede the byte reads, which must stay inside the array.
        QVERIFY2(data.size() > 16, qPrintable(e.file));
        // Goes through unsigned char because plain char may be signed: a byte of 0xC8 would
        // otherwise read as -56 and not 200.
        const auto byte = [&data](int i) { return int(static_cast<unsigned char>(data.at(i))); };
        CVersion version;
        version.SetVersion(e.version);

        QCOMPARE(data.left(4), QByteArray("BRNL"));
        QCOMPARE(byte(4), e.kind);
        QCOMPARE(byte(5), typeId);
        QCOMPARE(byte(6), e.fpga);
        QCOMPARE(byte(7), e.table);
        // The two version parts sit in separate bytes, so "1.2" must appear as 1 followed by 2.
        QCOMPARE(byte(8), int(version.major));
        QCOMPARE(byte(9), int(version.minor));
        // The payload size is stored with the highest byte first and leaves out the header: bytes
        // 0, 0, 1, 0 mean 256, for a file of 272 bytes. The top byte is widened to 64 bits before
        // the shift, since shifting it as an int could run into the sign bit.
        const qint64 payload = (qint64(byte(10)) << 24) | (byte(11) << 16) | (byte(12) << 8) | byte(13);
        QCOMPARE(payload, qint64(data.size()) - 16);
        // The OR is 0 only if both bytes are.
        QCOMPARE(byte(14) | byte(15), 0);
        // The microcontroller downloads announce their size in 16 bits.
        if (e.kind == kSafeBoot || e.kind == kApplication)
            QVERIFY2(data.size() < 65535, qPrintable(e.file));
    }
}

// Rebuilds the configuration header from each definition file and compares it with the bytes in
// the row, checking every attribute on the way. It then compares the FPGAs and tables of the
// definition with those the assembly supplies images for.
void TestReleaseDataFiles::definitionsGiveTheConfigurationHeader()
{
    QFETCH(QString, set);
    QFETCH(QString, typeName);
    QFETCH(QByteArray, header);
    QFETCH(QStringList, tables);

    QString readType;
    QList<Asm> assemblies;
    const QString error = ReadAssemblies(SetDir(set) + QStringLiteral("/assembly.xml"), readType, assemblies);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    // The position in this list is the interface number written to the header, so "SPI Control" is
    // 1 and "JTAG" is 3. Reordering the names would change the bytes built below.
    static const QStringList interfaces{"I2C", "SPI Control", "SPI Config", "JTAG"};
    for (const Asm& a : assemblies) {
        QDomDocument doc;
        const QString loadError = Load(ResourceDir() + QLatin1Char('/') + a.definition, doc);
        QVERIFY2(loadError.isEmpty(), qPrintable(loadError));
        const QDomElement type = Unique(doc, QStringLiteral("ModuleType"));
        // A ModuleType that is the document element is refused here, because the reader looks for
        // the FPGAs and most attributes only below that element.
        QVERIFY2(!type.isNull() && type != doc.documentElement(), qPrintable(a.definition));
        QCOMPARE(type.attribute(QStringLiteral("version")), QStringLiteral("0.1"));
        QCOMPARE(type.attribute(QStringLiteral("type")), typeName);

        // Every attribute is written out, in a form the readers take as meant.
        const auto number = [&](const QDomElement& e, const char* name, qint64 limit) -> qint64 {
            qint64 value = -1;
            const QString text = e.attribute(QLatin1String(name));
            if (!ParseNumber(text, value) || value < 0 || value > limit) {
                // QVERIFY and QFAIL return without a value, so they cannot be used in a lambda
                // that returns a number. qFail records the failure but lets the code run on, which
                // is why currentTestFailed is asked before results are used.
                QTest::qFail(qPrintable(QStringLiteral("%1: %2 %3=\"%4\"")
                                                .arg(a.definition, e.tagName(), QLatin1String(name), text)),
                             __FILE__, __LINE__);
                return -1;
            }
            return value;
        };
        const auto iface = [&](const QDomElement& e) -> int {
            const int index = interfaces.indexOf(e.attribute(QStringLiteral("interfaceID")));
            if (index < 0)
                QTest::qFail(qPrintable(a.definition + ": unknown interface in " + e.tagName()), __FILE__, __LINE__);
            return index;
        };
        // The results are dropped on purpose: a bad value has already been recorded as a failure
        // inside the lambda.
        number(type, "fpgaID", 0xFF);
        number(type, "addr", 0xFFFF);

        // Keyed by FPGA id, so the header lists the FPGAs in ascending id order whatever their
        // order in the file.
        QMap<int, QByteArray> fpgaHeaders;
        QStringList definedTables;
        const QDomNodeList fpgas = type.elementsByTagName(QStringLiteral("FPGA"));
        for (int i = 0; i < fpgas.size(); ++i) {
            const QDomElement f = fpgas.at(i).toElement();
            const int fid = int(number(f, "id", 0xFF));
            const int dev = int(number(f, "deviceID", 0xFF));
            const int bus = iface(f);
            QVERIFY2(!f.attribute(QStringLiteral("name")).isEmpty(), qPrintable(a.definition));
            const QDomElement fw = First(f, QStringLiteral("Firmware"));
            QVERIFY2(!fw.isNull(), qPrintable(a.definition));
            iface(fw);
            number(fw, "deviceID", 0xFF);
            number(fw, "start", INT32_MAX);
            // No null check is needed for these two elements: a missing one gives an empty
            // attribute text, which number reports as a failure.
            number(First(f, QStringLiteral("FirmwareRevision")), "start", 0xFFFF);
            number(First(f, QStringLiteral("LookupTableRegister")), "start", INT32_MAX);
            // Stops before a -1 from a failed read is cut to a byte and built into the header.
            if (QTest::currentTestFailed())
                return;

            QMap<int, QByteArray> blocks;
            const QDomNodeList blockList = f.elementsByTagName(QStringLiteral("ParamBlock"));
            for (int b = 0; b < blockList.size(); ++b) {
                const QDomElement be = blockList.at(b).toElement();
                QVERIFY2(!be.attribute(QStringLiteral("name")).isEmpty(), qPrintable(a.definition));
                const int bid = int(number(be, "id", 0xFF));
                const int start = int(number(be, "start", 0xFFFF));
                const int length = int(number(be, "length", 0xFFFF));
                if (QTest::currentTestFailed())
                    return;
                QByteArray bytes;
                // Each block takes five bytes: id, start and length, the latter two with the high
                // byte first. Converting to char keeps the low 8 bits, so block 5 with start
                // 0x1234 and length 0x10 becomes 05 12 34 00 10.
                bytes.append(char(bid)).append(char(start >> 8)).append(char(start));
                bytes.append(char(length >> 8)).append(char(length));
                blocks.insert(bid, bytes);
            }
            QByteArray bytes;
            // Comes after the block loop because the number of blocks stands ahead of the blocks
            // themselves. The four leading bytes are FPGA id, block count, interface and device.
            bytes.append(char(fid)).append(char(blocks.size())).append(char(bus)).append(char(dev));
            for (const QByteArray& b : blocks)
                bytes.append(b);
            // A second insert under the same id would replace the first and hide the repeat.
            QVERIFY2(!fpgaHeaders.contains(fid), qPrintable(a.definition + ": FPGA id repeated"));
            fpgaHeaders.insert(fid, bytes);

            const QDomNodeList tableList = f.elementsByTagName(QStringLiteral("LookupTable"));
            for (int t = 0; t < tableList.size(); ++t) {
                const QDomElement te = tableList.at(t).toElement();
                QVERIFY2(!te.attribute(QStringLiteral("name")).isEmpty(), qPrintable(a.definition));
                const int tid = int(number(te, "id", 0xFF));
                number(te, "deviceID", 0xFF);
                number(te, "start", INT32_MAX - 1);
                number(te, "length", INT32_MAX);
                if (QTest::currentTestFailed())
                    return;
                // Collected in document order, unlike the FPGA headers.
                definedTables << QStringLiteral("%1:%2").arg(fid).arg(tid);
            }
        }
        // Starts with one byte holding the number of FPGAs; a definition without any gives just
        // the single byte 0.
        QByteArray built(1, char(fpgaHeaders.size()));
        for (const QByteArray& f : fpgaHeaders)
            built.append(f);
        // Compared as hex text so that a mismatch prints readable bytes.
        QCOMPARE(built.toHex(' '), header.toHex(' '));
        QCOMPARE(definedTables, tables);

        // An update needs an image for every FPGA and table the definition has, and
        // the release check fails on any it cannot find in the assembly.
        QStringList listedTables;
        // Walks maps, so these pairs come out in ascending order. As definedTables follows the
        // document and both must equal the same row, a definition has to list its FPGAs and tables
        // by ascending id.
        for (auto f = a.fpgas.cbegin(); f != a.fpgas.cend(); ++f)
            for (int tid : f->tables.keys())
                listedTables << QStringLiteral("%1:%2").arg(f.key()).arg(tid);
        QCOMPARE(a.fpgas.keys(), fpgaHeaders.keys());
        QCOMPARE(listedTables, tables);
    }
}

// No test here needs a window, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestReleaseDataFiles)
#include "tst_release_data_files.moc"
