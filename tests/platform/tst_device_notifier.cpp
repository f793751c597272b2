#include <QtTest>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "child_process.h"
#include "brenlo_converter.h"
#include "device_notifier.h"
#include "linux_if.h"
#include "test_env.h"

namespace {
const unsigned long kArrived = 0xE0000101UL;
const unsigned long kRemoved = 0xE0000010UL;

// What the client of a notifier heard, and optionally what it does on the first message.
struct Recorder
{
    QList<unsigned long> messages;
    DeviceNotifier* uninstallOnFirst = nullptr;

    static void Callback(unsigned long messageType, void* clientData)
    {
        Recorder* self = static_cast<Recorder*>(clientData);
        self->messages.append(messageType);
        if (self->uninstallOnFirst) {
            self->uninstallOnFirst->Uninstall();
            self->uninstallOnFirst = nullptr;
        }
    }
};

struct WindowRecorder
{
    QList<SystemDeviceChangeState> states;
    QList<void*> clients;

    static void Callback(SystemDeviceChangeState state, void* client)
    {
        WindowRecorder* self = static_cast<WindowRecorder*>(client);
        self->states.append(state);
        self->clients.append(client);
    }
};

bool MakeLink(const QString& dir, const QString& name, const QString& target = QStringLiteral("/dev/null"))
{
    return QFile::link(target, QDir(dir).filePath(name));
}

bool MakeFifo(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}
}  // namespace

class TestDeviceNotifier : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void linksAppearingAndVanishing();
    void linkReplacedBetweenLoopTurns();
    void linksPresentAtInstallation();
    void uninstallStopsMessages();
    void installFailures_data();
    void installFailures();
    void usbIdsMatch_data();
    void usbIdsMatch();
    void portDirectoryEntries();
    void systemTtysOnlyOnUsb();

    void servicesCallbackFilters_data();
    void servicesCallbackFilters();
    void servicesCallbackNullClient();
    void servicesObjectHearsPortDirectory();
    void simulatorUnplugAndPlug();

private:
    QScopedPointer<QTemporaryDir> mDir;
};

void TestDeviceNotifier::init()
{
    mDir.reset(new QTemporaryDir);
    QVERIFY(mDir->isValid());
    // Only the private port directory: the machine's own serial devices stay out of these tests.
    qputenv("CALVANE_SYSTEM_PORTS", "0");
    qputenv("CALVANE_PORT_DIR", QFile::encodeName(mDir->path()));
}

void TestDeviceNotifier::linksAppearingAndVanishing()
{
    Recorder rec;
    BrenloConverter notifier(&Recorder::Callback, &rec);
    QVERIFY(notifier.Install());
    QCOMPARE(rec.messages, QList<unsigned long>());

    // The simulator's control pipe and a directory beside the links are no converters: the
    // link made after them must be the only arrival.
    QVERIFY(MakeFifo(QDir(mDir->path()).filePath("control")));
    QVERIFY(QDir(mDir->path()).mkdir("sub"));
    QVERIFY(MakeLink(mDir->path(), "kov3g-1"));
    QTRY_COMPARE_WITH_TIMEOUT(rec.messages, QList<unsigned long>({kArrived}), 10000);

    QVERIFY(MakeLink(mDir->path(), "tolk-1"));
    QTRY_COMPARE_WITH_TIMEOUT(rec.messages, QList<unsigned long>({kArrived, kArrived}), 10000);

    QVERIFY(QFile::remove(QDir(mDir->path()).filePath("kov3g-1")));
    QTRY_COMPARE_WITH_TIMEOUT(rec.messages, QList<unsigned long>({kArrived, kArrived, kRemoved}), 10000);

    // A converter coming back under the same link (after a reset) arrives again, and leaves once.
    QVERIFY(MakeLink(mDir->path(), "kov3g-1"));
    QTRY_COMPARE_WITH_TIMEOUT(rec.messages.size(), 4, 10000);
    QCOMPARE(rec.messages.last(), kArrived);
    QVERIFY(QFile::remove(QDir(mDir->path()).filePath("kov3g-1")));
    QVERIFY(QFile::remove(QDir(mDir->path()).filePath("control")));
    QTRY_COMPARE_WITH_TIMEOUT(rec.messages.size(), 5, 10000);
    QCOMPARE(rec.messages.last(), kRemoved);
}

void TestDeviceNotifier::linkReplacedBetweenLoopTurns()
{
    // A converter rebooting faster than the event loop turns: its link goes and comes back (to
    // a new terminal) before the directory's notices are read, which the watch reports as one
    // change under unchanged names. It must still be a removal and an arrival.
    QVERIFY(MakeLink(mDir->path(), "kov3g"));
    Recorder rec;
    BrenloConverter notifier(&Recorder::Callback, &rec);
    QVERIFY(notifier.Install());
    QCOMPARE(rec.messages, QList<unsigned long>({kArrived}));

    QVERIFY(QFile::remove(QDir(mDir->path()).filePath("kov3g")));
    QVERIFY(MakeLink(mDir->path(), "kov3g", "/dev/zero"));
    QTRY_COMPARE_WITH_TIMEOUT(rec.messages, QList<unsigned long>({kArrived, kRemoved, kArrived}), 10000);
}

void TestDeviceNotifier::linksPresentAtInstallation()
{
    QVERIFY(MakeLink(mDir->path(), "a"));
    QVERIFY(MakeLink(mDir->path(), "b", "/nonexistent/pts"));  // a rebooting module's dangling link

    Recorder rec;
    BrenloConverter notifier(&Recorder::Callback, &rec);
    QVERIFY(notifier.Install());
    // Reported during the call itself, before any event loop runs.
    QCOMPARE(rec.messages, QList<unsigned long>({kArrived, kArrived}));

    // Those converters have interest taken too: pulling one out is reported.
    QVERIFY(QFile::remove(QDir(mDir->path()).filePath("b")));
    QTRY_COMPARE_WITH_TIMEOUT(rec.messages, QList<unsigned long>({kArrived, kArrived, kRemoved}), 10000);
}

void TestDeviceNotifier::uninstallStopsMessages()
{
    Recorder rec;
    BrenloConverter notifier(&Recorder::Callback, &rec);
    QVERIFY(notifier.Install());
    notifier.Uninstall();
    notifier.Uninstall();
    QVERIFY(!notifier.IsInstalled());

    // A second notifier on the same directory is the witness that the change has been delivered.
    Recorder witnessRec;
    BrenloConverter witness(&Recorder::Callback, &witnessRec);
    QVERIFY(witness.Install());
    QVERIFY(MakeLink(mDir->path(), "kov3d-1"));
    QTRY_COMPARE_WITH_TIMEOUT(witnessRec.messages.size(), 1, 10000);
    QCoreApplication::processEvents();
    QCOMPARE(rec.messages, QList<unsigned long>());

    // Reinstalling works, and a client that uninstalls from its callback hears nothing more,
    // not even the rest of the batch it was in.
    QVERIFY(MakeLink(mDir->path(), "kov3d-2"));
    QTRY_COMPARE_WITH_TIMEOUT(witnessRec.messages.size(), 2, 10000);
    rec.uninstallOnFirst = &notifier;
    QVERIFY(!notifier.Install());
    QCOMPARE(rec.messages, QList<unsigned long>({kArrived}));
    QVERIFY(!notifier.IsInstalled());

    QVERIFY(notifier.Install());  // both links reported again; this time keep listening
    QCOMPARE(rec.messages.size(), 3);
    rec.uninstallOnFirst = &notifier;
    QVERIFY(QFile::remove(QDir(mDir->path()).filePath("kov3d-1")));
    QVERIFY(QFile::remove(QDir(mDir->path()).filePath("kov3d-2")));
    QTRY_COMPARE_WITH_TIMEOUT(witnessRec.messages.size(), 4, 10000);
    QCoreApplication::processEvents();
    QCOMPARE(rec.messages, QList<unsigned long>({kArrived, kArrived, kArrived, kRemoved}));
}

void TestDeviceNotifier::installFailures_data()
{
    QTest::addColumn<bool>("useBase");  // the base class has no matching of its own
    QTest::addColumn<QString>("subsystem");
    QTest::addColumn<QString>("portDirectory");  // "@" stands for the test's private directory
    QTest::addColumn<bool>("installed");

    QTest::newRow("base without matching") << true << QString() << QString() << false;
    QTest::newRow("nothing to watch") << false << QString() << QString() << false;
    QTest::newRow("missing port directory") << false << QString() << QString("/nonexistent/ports") << false;
    QTest::newRow("port directory") << false << QString() << QString("@") << true;
}

void TestDeviceNotifier::installFailures()
{
    QFETCH(bool, useBase);
    QFETCH(QString, subsystem);
    QFETCH(QString, portDirectory);
    QFETCH(bool, installed);

    Recorder rec;
    DeviceNotifier base(&Recorder::Callback, &rec);
    if (useBase) {
        QCOMPARE(base.Install(), installed);
    } else {
        DeviceMatching matching;
        matching.subsystem = subsystem;
        matching.portDirectory = portDirectory == "@" ? mDir->path() : portDirectory;
        QCOMPARE(base.Install(&matching), installed);
    }
    QCOMPARE(base.IsInstalled(), installed);
    base.Uninstall();
    QVERIFY(!base.IsInstalled());
}

void TestDeviceNotifier::usbIdsMatch_data()
{
    QTest::addColumn<QString>("wantVendor");
    QTest::addColumn<QString>("wantProduct");
    QTest::addColumn<QString>("haveVendor");
    QTest::addColumn<QString>("haveProduct");
    QTest::addColumn<bool>("matches");

    QTest::newRow("no wish: any USB device") << ""
                                             << ""
                                             << "1d6b"
                                             << "0002" << true;
    QTest::newRow("exact") << "0403"
                           << "6001"
                           << "0403"
                           << "6001" << true;
    QTest::newRow("0x prefix, short form") << "0x0403"
                                           << "0x6001"
                                           << "403"
                                           << "6001" << true;
    QTest::newRow("case") << "ABCD"
                          << "00EF"
                          << "abcd"
                          << "00ef" << true;
    QTest::newRow("vendor only") << "0403"
                                 << ""
                                 << "0403"
                                 << "1234" << true;
    QTest::newRow("other vendor") << "0403"
                                  << "6001"
                                  << "0404"
                                  << "6001" << false;
    QTest::newRow("other product") << "0403"
                                   << "6001"
                                   << "0403"
                                   << "6015" << false;
    QTest::newRow("device without ids") << "0403"
                                        << "6001"
                                        << ""
                                        << "" << false;
    QTest::newRow("unreadable wish") << "zz"
                                     << ""
                                     << "0403"
                                     << "6001" << false;
}

void TestDeviceNotifier::usbIdsMatch()
{
    QFETCH(QString, wantVendor);
    QFETCH(QString, wantProduct);
    QFETCH(QString, haveVendor);
    QFETCH(QString, haveProduct);
    QFETCH(bool, matches);
    QCOMPARE(DeviceNotifier::UsbIdsMatch(wantVendor, wantProduct, haveVendor, haveProduct), matches);
}

void TestDeviceNotifier::portDirectoryEntries()
{
    const QDir dir(mDir->path());
    QVERIFY(MakeLink(dir.path(), "tolk-1"));
    QVERIFY(MakeLink(dir.path(), "blank-1", "/nonexistent/pts"));
    QVERIFY(MakeLink(dir.path(), "dirlink", "/tmp"));
    QVERIFY(MakeFifo(dir.filePath("control")));
    QVERIFY(dir.mkdir("sub"));
    QFile hidden(dir.filePath(".lock"));
    QVERIFY(hidden.open(QIODevice::WriteOnly));
    QCOMPARE(DeviceNotifier::PortDirectoryEntries(dir.path()), QStringList({"blank-1", "tolk-1"}));
    QCOMPARE(DeviceNotifier::PortDirectoryEntries(QString()), QStringList());
}

void TestDeviceNotifier::systemTtysOnlyOnUsb()
{
    // Only serial nodes on a USB device count; the machine's console and legacy ports do not.
    // The expectation is taken from sysfs directly, so it holds on a machine with adapters too.
    int expected = 0;
    const QDir ttys("/sys/class/tty");
    for (const QString& name : ttys.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFileInfo(ttys.filePath(name)).canonicalFilePath().contains("/usb"))
            ++expected;
    }

    Recorder rec;
    BrenloConverter notifier(&Recorder::Callback, &rec);
    std::unique_ptr<DeviceMatching> matching(notifier.CreateMatchingDictionary(QStringLiteral("tty")));
    matching->usbParent = true;
    if (!notifier.Install(matching.get()))
        QSKIP("no udev on this machine");
    QCOMPARE(rec.messages.size(), expected);
}

void TestDeviceNotifier::servicesCallbackFilters_data()
{
    QTest::addColumn<qulonglong>("message");
    QTest::addColumn<int>("state");  // -1: nothing reaches the window

    QTest::newRow("terminated") << qulonglong(0xE0000010) << int(SystemDeviceRemoved);
    QTest::newRow("arrived") << qulonglong(0xE0000101) << int(SystemDeviceAdded);
    QTest::newRow("suspended") << qulonglong(0xE0000020) << -1;
    QTest::newRow("neighbour of arrival") << qulonglong(0xE0000100) << -1;
    QTest::newRow("zero") << qulonglong(0) << -1;
    QTest::newRow("low word of terminated") << qulonglong(0x10) << -1;
}

void TestDeviceNotifier::servicesCallbackFilters()
{
    QFETCH(qulonglong, message);
    QFETCH(int, state);

    qputenv("CALVANE_PORT_DIR", "");
    WindowRecorder window;
    LinuxIF services(&WindowRecorder::Callback, &window, nullptr);
    LinuxIF::DeviceNotifierCallback(static_cast<unsigned long>(message), &services);
    if (state < 0) {
        QCOMPARE(window.states.size(), 0);
    } else {
        QCOMPARE(window.states, QList<SystemDeviceChangeState>({SystemDeviceChangeState(state)}));
        QCOMPARE(window.clients.first(), static_cast<void*>(&window));
    }
}

void TestDeviceNotifier::servicesCallbackNullClient()
{
    QTest::ignoreMessage(QtDebugMsg, "DeviceNotifierCallback - NULL refcon\n");
    LinuxIF::DeviceNotifierCallback(0xE0000101UL, nullptr);
    QTest::ignoreMessage(QtDebugMsg, "DeviceNotifierCallback - NULL refcon\n");
    LinuxIF::DeviceNotifierCallback(0xE0000010UL, nullptr);
}

void TestDeviceNotifier::servicesObjectHearsPortDirectory()
{
    QVERIFY(MakeLink(mDir->path(), "kov3g-1"));
    WindowRecorder window;
    {
        LinuxIF services(&WindowRecorder::Callback, &window, nullptr);
        // The converter already attached is reported while the services object is built.
        QCOMPARE(window.states, QList<SystemDeviceChangeState>({SystemDeviceAdded}));

        QVERIFY(QFile::remove(QDir(mDir->path()).filePath("kov3g-1")));
        QTRY_COMPARE_WITH_TIMEOUT(window.states,
                                  QList<SystemDeviceChangeState>({SystemDeviceAdded, SystemDeviceRemoved}), 10000);
    }

    // Once the services object is gone its notifier must be too: a later arrival reaches nobody.
    Recorder witnessRec;
    BrenloConverter witness(&Recorder::Callback, &witnessRec);
    QVERIFY(witness.Install());
    QVERIFY(MakeLink(mDir->path(), "kov3g-2"));
    QTRY_COMPARE_WITH_TIMEOUT(witnessRec.messages.size(), 1, 10000);
    QCoreApplication::processEvents();
    QCOMPARE(window.states.size(), 2);
}

void TestDeviceNotifier::simulatorUnplugAndPlug()
{
    const QString sim = QDir(BinDir()).filePath("calvane-sim");
    if (BinDir().isEmpty() || !QFileInfo(sim).isExecutable())
        QSKIP("calvane-sim not built");

    Recorder rec;
    BrenloConverter notifier(&Recorder::Callback, &rec);
    QVERIFY(notifier.Install());

    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    EndWithTest(process);
    process.start(sim, {"--dir", mDir->path(), "--module", "kov3g", "--module", "tolk"});
    QVERIFY(process.waitForStarted());
    // Its control pipe is no converter; its two links are.
    QTRY_COMPARE_WITH_TIMEOUT(rec.messages, QList<unsigned long>({kArrived, kArrived}), 15000);

    auto control = [this](const QByteArray& line) {
        QFile fifo(QDir(mDir->path()).filePath(".control"));
        return fifo.open(QIODevice::WriteOnly) && fifo.write(line + '\n') == line.size() + 1;
    };
    QVERIFY(control("kov3g unplug"));
    QTRY_COMPARE_WITH_TIMEOUT(rec.messages.size(), 3, 15000);
    QCOMPARE(rec.messages.last(), kRemoved);
    QVERIFY(control("kov3g plug"));
    QTRY_COMPARE_WITH_TIMEOUT(rec.messages.size(), 4, 15000);
    QCOMPARE(rec.messages.last(), kArrived);

    // The simulator takes its links with it when it ends.
    process.terminate();
    QVERIFY(process.waitForFinished(15000));
    QTRY_COMPARE_WITH_TIMEOUT(
            rec.messages, QList<unsigned long>({kArrived, kArrived, kRemoved, kArrived, kRemoved, kRemoved}), 15000);
}

QTEST_GUILESS_MAIN(TestDeviceNotifier)
#include "tst_device_notifier.moc"
