// calvane-cli watch: a station that handles each converter plugged in, one after another.
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include <sys/inotify.h>
#include <unistd.h>

#include "child_process.h"
#include "cli_test_support.h"

namespace {

bool Control(const QString& ports, const QString& line)
{
    QFile fifo(ports + "/.control");
    if (!fifo.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = (line + "\n").toUtf8();
    return fifo.write(bytes) == bytes.size();
}

// Counts the reads of a directory (opened, listed and closed again): the watch's every look at
// its port list is one.
class DirectoryReads
{
public:
    explicit DirectoryReads(const QString& dir)
        : mFd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (mFd >= 0 && ::inotify_add_watch(mFd, QFile::encodeName(dir).constData(), IN_CLOSE_NOWRITE) < 0) {
            ::close(mFd);
            mFd = -1;
        }
    }
    ~DirectoryReads()
    {
        if (mFd >= 0)
            ::close(mFd);
    }
    DirectoryReads(const DirectoryReads&) = delete;
    DirectoryReads& operator=(const DirectoryReads&) = delete;
    bool IsValid() const { return mFd >= 0; }

    // The reads finished since the last call.
    int Take()
    {
        alignas(inotify_event) char buffer[4096];
        int reads = 0;
        for (ssize_t n; (n = ::read(mFd, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // The directory itself has no name in its events; its entries do.
                reads += event->len == 0 ? 1 : 0;
                at += ssize_t(sizeof(inotify_event)) + event->len;
            }
        return reads;
    }

private:
    int mFd;
};

}  // namespace

class TestCliWatch : public QObject
{
    Q_OBJECT

    QTemporaryDir mDir;
    QList<QJsonObject> mDocuments;
    QByteArray mPending;

    // The documents the watch has printed so far, one a line.
    int Read(QProcess& watch)
    {
        mPending += watch.readAllStandardOutput();
        while (mPending.contains('\n')) {
            const int end = int(mPending.indexOf('\n'));
            const QJsonObject document = QJsonDocument::fromJson(mPending.left(end)).object();
            mPending.remove(0, end + 1);
            mDocuments << document;
            RecordCliDocument("watch", document);
        }
        return int(mDocuments.size());
    }
    QString Unit(int index) const
    {
        const QJsonObject entry = mDocuments.value(index).value("converters").toArray().at(0).toObject();
        return entry.value("port").toString().section('/', -1) + " " + entry.value("result").toString();
    }

private slots:
    void initTestCase() { QVERIFY(mDir.isValid()); }
    void cleanupTestCase()
    {
        const QString invalid = ValidateCliDocuments();
        QVERIFY2(invalid.isEmpty(), qPrintable(invalid));
    }

    // Units plugged in one after another are each updated and reported; one plugged in again
    // is a unit again; the unit's own reset is not.
    void updatesEachUnitPluggedIn()
    {
        const QString ports = mDir.filePath("ports");
        QProcess sim;
        // Away for longer than a look at the port list: the watch meets a unit's own reset. The
        // watch is calvane-cli's twin, whose looks and reboot wait run faster: back well within
        // that wait.
        QVERIFY(StartSimulator(sim, ports, {"kov3g,serial=WAT00001,reboot=100", "tolk,serial=WAT00002,reboot=100"}));
        DirectoryReads looks(ports);
        QVERIFY(looks.IsValid());
        QVERIFY(Control(ports, "tolk unplug"));
        QVERIFY(QTest::qWaitFor([&] { return !QFileInfo::exists(ports + "/tolk"); }, 10000));
        QProcess watch;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("CALVANE_PORT_DIR", ports);
        watch.setProcessEnvironment(env);
        EndWithTest(watch);
        watch.start(CliTwinPath(), {"watch", "update", "--json", "--no-keep-settings", "--quiet"});
        QVERIFY(QTest::qWaitFor([&] { return Read(watch) == 1; }, 60000));
        QVERIFY(Control(ports, "tolk plug"));
        QVERIFY(QTest::qWaitFor([&] { return Read(watch) == 2; }, 60000));
        QVERIFY(Control(ports, "kov3g unplug"));
        QVERIFY(QTest::qWaitFor([&] { return !QFileInfo::exists(ports + "/kov3g"); }, 10000));
        // The watch sees it gone: with no unit running, only its looks read the port directory,
        // and the second read from here on began after the link went.
        looks.Take();
        int looked = 0;
        QVERIFY(QTest::qWaitFor([&] { return (looked += looks.Take()) >= 2; }, 10000));
        QVERIFY(Control(ports, "kov3g plug"));
        QVERIFY(QTest::qWaitFor([&] { return Read(watch) == 3; }, 60000));
        watch.terminate();
        QVERIFY(watch.waitForFinished(30000));
        Read(watch);
        StopProcess(sim);
        QStringList shown;
        for (const QJsonObject& document : mDocuments)
            shown << QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Compact)).left(400);
        QVERIFY2(watch.exitCode() == 0, qPrintable(shown.join('\n')));
        QCOMPARE(mDocuments.size(), 4);
        QCOMPARE((QStringList{Unit(0), Unit(1), Unit(2)}), (QStringList{"kov3g ok", "tolk ok", "kov3g ok"}));
        QCOMPARE(mDocuments.last().value("summary").toObject(), (QJsonObject{{"units", 3}, {"failed", 0}}));
    }

    // After as many failures as allowed no unit is started, and the watch ends by itself. The
    // twin waits out the silent unit's exchanges faster.
    void stopsAfterItsFailures()
    {
        const QString ports = mDir.filePath("failing");
        QProcess sim;
        QVERIFY(StartSimulator(sim, ports, {"kov3g,fault=silent"}));
        const CliRun run =
                RunCliProgram(CliTwinPath(), ports, {"watch", "plan", "--json", "--max-failures", "1"}, 60000);
        StopProcess(sim);
        QCOMPARE(run.status, 1);
        const QList<QByteArray> lines = run.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 2);
        QCOMPARE(QJsonDocument::fromJson(lines.last()).object().value("summary").toObject(),
                 (QJsonObject{{"units", 1}, {"failed", 1}}));
    }
};

QTEST_GUILESS_MAIN(TestCliWatch)
#include "tst_cli_watch.moc"
