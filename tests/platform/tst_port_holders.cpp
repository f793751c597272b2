// Who holds a refused port, from a prepared /proc: each process once, whatever it holds.
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QtTest>

#include "port_holders.h"
#include "prepared_tree.h"

// Each data row is turned into a small file tree in a temporary directory: a device file, process
// names, a lock table and descriptor links. The test passes that directory as the root to one of
// two lookups and compares the text made from the holders found. Qt Test runs the _data slot
// first, and both slots must agree on column names and types.
class TestPortHolders : public QObject
{
    Q_OBJECT

private slots:
    void eachProcessNamedOnce_data();
    void eachProcessNamedOnce();
};

namespace {

// The /proc/locks name of a file: major:minor of its file system, then its inode.
QByteArray LockName(const QString& path)
{
    struct stat info;
    // An empty name means the file could not be examined, so the file has to exist before this is
    // called.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QByteArray();
    // Major and minor are hex, padded to two digits, and the inode is decimal: device 8:1 with
    // inode 1234 gives 08:01:1234.
    return QStringLiteral("%1:%2:%3")
            .arg(major(info.st_dev), 2, 16, QLatin1Char('0'))
            .arg(minor(info.st_dev), 2, 16, QLatin1Char('0'))
            .arg(quint64(info.st_ino))
            .toLatin1();
}

}  // namespace

void TestPortHolders::eachProcessNamedOnce_data()
{
    QTest::addColumn<QString>("source");  // "locks" or "descriptors"
    QTest::addColumn<QByteArray>("locks");  // %1 stands for the device's lock name
    QTest::addColumn<QStringList>("links");  // PID/fd/N entries that point at the device
    QTest::addColumn<QString>("described");
    QTest::newRow("one lock listed twice") << "locks"
                                           << QByteArray("1: FLOCK  ADVISORY  WRITE 4242 %1 0 EOF\n"
                                                         "2: FLOCK  ADVISORY  WRITE 4242 %1 0 EOF\n")
                                           << QStringList() << "minicom (PID 4242)";
    // The arrow marks a request still blocked by lock 1. PID 77 has a comm file too, so counting
    // it would add screen to the text.
    QTest::newRow("a waiter is not a holder") << "locks"
                                              << QByteArray("1: FLOCK  ADVISORY  WRITE 4242 %1 0 EOF\n"
                                                            "1: -> FLOCK  ADVISORY  WRITE 77 %1 0 EOF\n")
                                              << QStringList() << "minicom (PID 4242)";
    // PID 77 locks inode 1 of device 00:01, not the port, so only 4242 and 99 remain.
    QTest::newRow("two processes, another file") << "locks"
                                                 << QByteArray("1: FLOCK  ADVISORY  WRITE 4242 %1 0 EOF\n"
                                                               "2: FLOCK  ADVISORY  WRITE 77 00:01:1 0 EOF\n"
                                                               "3: FLOCK  ADVISORY  WRITE 99 %1 0 EOF\n")
                                                 << QStringList() << "minicom (PID 4242), picocom (PID 99)";
    QTest::newRow("two descriptors of one process")
            << "descriptors" << QByteArray() << QStringList{"4242/fd/3", "4242/fd/7", "99/fd/0"}
            << "minicom (PID 4242), picocom (PID 99)";
}

void TestPortHolders::eachProcessNamedOnce()
{
    QFETCH(QString, source);
    QFETCH(QByteArray, locks);
    QFETCH(QStringList, links);
    QFETCH(QString, described);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString device = root.filePath("dev/ttyUSB0");
    QVERIFY(WriteTreeFile(device, ""));
    QVERIFY(WriteTreeFile(root.filePath("proc/4242/comm"), "minicom\n"));
    QVERIFY(WriteTreeFile(root.filePath("proc/99/comm"), "picocom\n"));
    QVERIFY(WriteTreeFile(root.filePath("proc/77/comm"), "screen\n"));
    // One arg call replaces every %1, so all lines of a row get the device's real lock name.
    QVERIFY(WriteTreeFile(root.filePath("proc/locks"),
                          QString::fromLatin1(locks).arg(QString::fromLatin1(LockName(device))).toLatin1()));
    for (const QString& link : links)
        QVERIFY(LinkInTree("/dev/ttyUSB0", root.filePath("proc/" + link)));

    // Any source other than "locks" takes the descriptor lookup.
    const QList<CPortHolder> holders =
            source == "locks" ? FindLockHolders(device, root.path()) : FindPortHolders(device, root.path());
    // The whole text is compared, so the order of holders counts as well: 4242 before 99.
    QCOMPARE(DescribeHolders(holders), described);
}

QTEST_GUILESS_MAIN(TestPortHolders)
#include "tst_port_holders.moc"
