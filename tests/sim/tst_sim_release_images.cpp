// Every firmware image of the release data, downloaded into a simulated module of its set:
// the image headers and the assemblies must agree, or an update would report the wrong version.
#include "sim_module.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// An unset variable gives an empty string; the paths then begin at the file-system root, and the
// test skips unless a types directory happens to stand there.
QString ResourceDir()
{
    return QString::fromLocal8Bit(qgetenv("CALVANE_RESOURCE_DIR"));
}

// One downloadable file of an assembly and what the module must report once it has received it.
// The ids stay 0 where the command has none, and the test compares against those zeros too.
struct Entry
{
    QString set;  // kov3g, kov3d, tolk, blank
    quint8 command = 0;
    int fpga = 0;
    int table = 0;
    SimVersion version;
    QString file;
};

// The low bytes of v, most significant first: Be(0x1234, 2) gives 12 34. Higher bits are dropped
// without notice, so Be(65536, 2) would give 00 00; the caller checks the range first.
QByteArray Be(quint32 v, int bytes)
{
    QByteArray b;
    for (int i = bytes - 1; i >= 0; --i)
        b.append(char((v >> (8 * i)) & 0xFF));
    return b;
}

// Lists the files of one assembly in document order. A file that cannot be opened gives an empty
// list, and an XML error ends the loop with the entries read so far.
QList<Entry> ReadAssembly(const QString& set, const QString& path)
{
    QList<Entry> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    QXmlStreamReader xml(&f);
    // Kept across elements, because a lookup table belongs to the FPGA element read last before
    // it.
    int fpga = 0;
    while (!xml.atEnd()) {
        // False also at an end tag, which is no reason to stop: going on climbs out of the nested
        // element to its next sibling.
        if (!xml.readNextStartElement())
            continue;
        const QString name = xml.name().toString();
        const auto attr = xml.attributes();
        Entry e;
        e.set = set;
        e.file = attr.value(QLatin1String("filename")).toString();
        SimVersion::Parse(attr.value(QLatin1String("version")).toString(), &e.version);
        // Taken before the filename check, so that an FPGA element without a file of its own still
        // gives its id to the tables that follow.
        if (name == QLatin1String("FPGA"))
            fpga = attr.value(QLatin1String("id")).toInt();
        if (e.file.isEmpty())
            continue;
        if (name == QLatin1String("SafeBoot")) {
            e.command = 0x85;
        } else if (name == QLatin1String("CNCApp")) {
            e.command = 0x86;
        } else if (name == QLatin1String("FPGA")) {
            e.command = 0x87;
            e.fpga = fpga;
        } else if (name == QLatin1String("LookupTable")) {
            e.command = 0xA1;
            e.fpga = fpga;
            e.table = attr.value(QLatin1String("id")).toInt();
        } else {
            continue;
        }
        out.append(e);
    }
    return out;
}

}  // namespace

class TestSimReleaseImages : public QObject
{
    Q_OBJECT

private slots:
    void imagesAccepted_data();
    void imagesAccepted();
};

void TestSimReleaseImages::imagesAccepted_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("fpga");
    QTest::addColumn<int>("table");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("file");

    const QString root = ResourceDir();
    // A skip here skips the test function as well, so a checkout without the release data does not
    // fail.
    if (!QDir(root + QStringLiteral("/types")).exists())
        QSKIP("no release data below the resource directory");
    int rows = 0;
    for (const char* set : {"kov3g", "kov3d", "tolk", "blank"}) {
        const QString s = QLatin1String(set);
        for (const Entry& e : ReadAssembly(s, QStringLiteral("%1/types/%2/assembly.xml").arg(root, s))) {
            QTest::addRow("%s %s", set, qPrintable(e.file))
                    << e.set << int(e.command) << e.fpga << e.table << e.version.ToString() << e.file;
            ++rows;
        }
    }
    // A types directory that is there but yields no file at all is a failure, not a skip.
    QVERIFY(rows > 0);
}

void TestSimReleaseImages::imagesAccepted()
{
    QFETCH(QString, set);
    QFETCH(int, command);
    QFETCH(int, fpga);
    QFETCH(int, table);
    QFETCH(QString, version);
    QFETCH(QString, file);

    QFile image(ResourceDir() + QLatin1Char('/') + file);
    QVERIFY2(image.open(QIODevice::ReadOnly), qPrintable(file));
    const QByteArray bytes = image.readAll();
    // Be() would cut a larger size to its low 16 bits, and the module would be told the wrong
    // length.
    if (command == 0x85 || command == 0x86)
        QVERIFY2(bytes.size() < 65536, "safe-boot and application sizes travel as 16 bits");

    const int block = 4096;
    SimModule m(set + QStringLiteral(",block=%1").arg(block));
    // A frame is the command byte, the length of the whole frame in two bytes, then the fields.
    // For 0x87 that is 1 + 2 + 2 + 4 + 4 = 13, for 0xA1 1 + 2 + 3 + 4 + 4 + 4 = 18.
    QByteArray setup(1, char(command));
    if (command == 0x85 || command == 0x86)
        setup += Be(5, 2) + Be(quint32(bytes.size()), 2);
    else if (command == 0x87)
        setup += Be(13, 2) + QByteArray::fromHex("0200") + Be(0, 4) + Be(quint32(bytes.size()), 4);
    else
        setup +=
                Be(18, 2) + QByteArray::fromHex("010002") + Be(0x10000, 4) + Be(quint32(bytes.size()), 4) + Be(0x40, 4);
    // Only the status, the fourth byte, is compared, as what follows it differs between commands.
    // An answer too short to hold one fails too.
    QCOMPARE(m.Receive(setup).mid(3, 1), QByteArray(1, '\0'));
    // The last chunk may be shorter, so both lengths come from the chunk: 10000 bytes go as 4096,
    // 4096 and 1808, the last in a frame of 1813.
    for (int at = 0; at < bytes.size(); at += block) {
        const QByteArray chunk = bytes.mid(at, block);
        QCOMPARE(m.Receive(QByteArray(1, char(0x88)) + Be(quint32(chunk.size() + 5), 2) + Be(quint32(chunk.size()), 2) +
                           chunk),
                 QByteArray::fromHex("c8000400"));
    }
    QCOMPARE(m.Receive(QByteArray::fromHex("8a0003")).toHex(' '), QByteArray("ca 00 04 00"));
    const SimImage got = m.ReceivedImages().last();
    QVERIFY2(got.accepted, qPrintable(got.rejectReason));
    // The expected values come from the assembly, the actual ones from the module's reading of the
    // image; a mismatch means that the two disagree.
    QCOMPARE(got.version.ToString(), version);
    QCOMPARE(int(got.fpgaId), fpga);
    QCOMPARE(int(got.tableId), table);
    QCOMPARE(int(got.moduleType), set == QLatin1String("kov3g")   ? 1
                                  : set == QLatin1String("tolk")  ? 2
                                  : set == QLatin1String("kov3d") ? 3
                                                                  : 0);
}

// No application object is needed: each Receive() returns its answer directly, without an event
// loop.
QTEST_APPLESS_MAIN(TestSimReleaseImages)
#include "tst_sim_release_images.moc"
