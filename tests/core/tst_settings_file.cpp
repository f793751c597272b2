// Device settings files as written and read: whole or not at all, and never from a FIFO or a
// device.
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include "settings_file.h"

class TestSettingsFile : public QObject
{
    Q_OBJECT

    QTemporaryDir mDir;

private slots:
    // A write the file system refuses part-way (here the file size limit, as a full disk does)
    // leaves the old file whole and says so.
    void failedWriteKeepsTheOldFile()
    {
        const QString path = mDir.filePath("settings.ini");
        const QByteArray old = "[KOV-3G]\n_outputVideoBitDepth=2\n";
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        const QByteArray big(64 * 1024, 'x');
        rlimit saved{};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
        rlimit small = saved;
        small.rlim_cur = 4096;
        std::signal(SIGXFSZ, SIG_IGN);
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        QString error;
        const bool written = CSettingsFile::WriteWhole(path, big, &error);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, SIG_DFL);

        QVERIFY(!written);
        QVERIFY2(error.contains("The settings could not be written"), qPrintable(error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), old);
        // No half-written copy is left beside it.
        QCOMPARE(QDir(mDir.path()).entryList(QDir::Files), QStringList{"settings.ini"});
    }

    void onlyRegularFilesAreRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("character device") << "device";
        QTest::newRow("directory") << "directory";
    }
    void onlyRegularFilesAreRead()
    {
        QFETCH(QString, kind);
        QString path = mDir.filePath("fifo");
        if (kind == "fifo") {
            QFile::remove(path);
            QVERIFY(mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        } else if (kind == "device") {
            path = "/dev/zero";
        } else {
            path = mDir.path();
        }
        QString error;
        // A FIFO nobody writes would block the read for ever; the test ends instead.
        QVERIFY(!CSettingsFile::Load(path, "KOV-3G", nullptr, &error));
        QVERIFY2(error.contains("The file is not a regular file"), qPrintable(error));
        QCOMPARE(CSettingsFile::Refusal(path, "KOV-3G"), QString("The file is not a regular file"));
    }
};

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settings_file.moc"
