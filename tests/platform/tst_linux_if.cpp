/*
 * Exercises the Linux services object without a device or a window: raw notifier messages, engine
 * notices, run mode, resource path, styles and the objects it hands out. Two recorders stand in
 * for the program around it, a callback that fills a struct and a client that lists its calls, and
 * the tests compare what they gathered with the expected lists. The run mode is a global and the
 * resource path comes from the environment, so tests that change them put a value back for those
 * that follow.
 */
#include <QtTest>

#include "linux_if.h"
#include "module_type_xml_if.h"
#include "assembly_xml_if.h"

namespace {

// The two lists grow together: the client at an index came with the state at the same index.
struct DeviceChanges
{
    QList<int> states;
    QList<void*> clients;
};

// A plain function has no state of its own, so client must be the DeviceChanges given to the
// services object.
void RecordChange(SystemDeviceChangeState state, void* client)
{
    DeviceChanges* changes = static_cast<DeviceChanges*>(client);
    changes->states.append(state);
    changes->clients.append(client);
}

// Keeps the calls in order of arrival, so a comparison checks their sequence as well as their
// number.
class ClientRecorder : public CAppClientIF
{
public:
    void NewConnection() override { calls.append("NewConnection"); }
    void ChangeModuleType() override { calls.append("ChangeModuleType"); }
    QStringList calls;
};

}  // namespace

class TestLinuxIF : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function and each data row, even a failed one, so no run
    // mode leaks into the next.
    void cleanup() { sUserRunMode = 0; }

    void notifierMessages_data();
    void notifierMessages();
    void nullClientData();
    void forwardsEngineNotices();
    void runModeQuestions_data();
    void runModeQuestions();
    void resourcePath();
    void styles();
    void readersAreNewEachTime();
};

// An empty list means the callback must not be called at all for that message.
void TestLinuxIF::notifierMessages_data()
{
    QTest::addColumn<quint64>("message");
    QTest::addColumn<QList<int>>("states");

    QTest::newRow("removed") << quint64(0xE0000010) << QList<int>{SystemDeviceRemoved};
    QTest::newRow("arrived") << quint64(0xE0000101) << QList<int>{SystemDeviceAdded};
    QTest::newRow("will power off") << quint64(0xE0000210) << QList<int>();
    QTest::newRow("suspend") << quint64(0xE0000280) << QList<int>();
    QTest::newRow("zero") << quint64(0) << QList<int>();
}

void TestLinuxIF::notifierMessages()
{
    QFETCH(quint64, message);
    QFETCH(QList<int>, states);

    DeviceChanges changes;
    LinuxIF services(&RecordChange, &changes, nullptr);
    // The callback gets the services object, which passes on its own client pointer: 0xE0000101
    // must end as RecordChange(SystemDeviceAdded, &changes).
    LinuxIF::DeviceNotifierCallback(static_cast<unsigned long>(message), &services);
    QCOMPARE(changes.states, states);
    // The window pointer given at construction comes back, never the services object.
    for (void* client : changes.clients)
        QCOMPARE(client, static_cast<void*>(&changes));
}

void TestLinuxIF::nullClientData()
{
    // The message must appear exactly like this, newline included, or the test fails.
    QTest::ignoreMessage(QtDebugMsg, "DeviceNotifierCallback - NULL refcon\n");
    LinuxIF::DeviceNotifierCallback(0xE0000101UL, nullptr);
}

void TestLinuxIF::forwardsEngineNotices()
{
    ClientRecorder client;
    LinuxIF services(nullptr, nullptr, &client);
    services.ChangeModuleType();
    services.NewConnection();
    services.DisConnection();
    // DisConnection was called as well, but must not reach the client as either recorded notice.
    QCOMPARE(client.calls, QStringList({"ChangeModuleType", "NewConnection"}));
    // Without a device-change callback a message is dropped quietly.
    LinuxIF::DeviceNotifierCallback(0xE0000101UL, &services);
}

void TestLinuxIF::runModeQuestions_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("manufacturing");
    QTest::addColumn<bool>("development");
    QTest::newRow("user") << 0 << false << false;
    QTest::newRow("user alternate") << 1 << false << false;
    QTest::newRow("manufacturing") << 2 << true << false;
    // Developer mode counts as manufacturing too, so the two answers do not exclude each other.
    QTest::newRow("developer") << 3 << true << true;
}

void TestLinuxIF::runModeQuestions()
{
    QFETCH(int, mode);
    QFETCH(bool, manufacturing);
    QFETCH(bool, development);
    sUserRunMode = mode;
    LinuxIF services(nullptr, nullptr, nullptr);
    QCOMPARE(services.IsManufacturingMode(), manufacturing);
    QCOMPARE(services.IsDevelopmentMode(), development);
}

void TestLinuxIF::resourcePath()
{
    const QByteArray saved = qgetenv("CALVANE_RESOURCE_DIR");
    qputenv("CALVANE_RESOURCE_DIR", "/opt/brenlo/res");
    QCOMPARE(LinuxIF(nullptr, nullptr, nullptr).GetResourcePath(), QString("/opt/brenlo/res"));

    qunsetenv("CALVANE_RESOURCE_DIR");
    // Without the variable the path follows the executable: a program in /usr/bin gives
    // /usr/share/brenlo-calvane once cleanPath has removed the "..".
    const QString expected = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/brenlo-calvane");
    QCOMPARE(LinuxIF(nullptr, nullptr, nullptr).GetResourcePath(), expected);
    qputenv("CALVANE_RESOURCE_DIR", saved);
}

void TestLinuxIF::styles()
{
    LinuxIF services(nullptr, nullptr, nullptr);
    QCOMPARE(services.GetFont(), QString("font: 13px \"Lucida Grande\";"));
    QCOMPARE(services.GetAppLevelCustomStyle(), QString());
    QCOMPARE(services.GetDeviceUICustomStyle(), QString());
    // The one serial link, closed and with no ports until the first query.
    QVERIFY(!services.GetSerialIF().IsOpen());
    // Equal addresses show that both calls return the same link, not a fresh one.
    QCOMPARE(&services.GetSerialIF(), &services.GetSerialIF());
}

void TestLinuxIF::readersAreNewEachTime()
{
    LinuxIF services(nullptr, nullptr, nullptr);
    CModuleTypeXMLIF* a = services.GetModuleTypeXMLObject();
    CModuleTypeXMLIF* b = services.GetModuleTypeXMLObject();
    CAssembliesXMLIF* c = services.GetAssembliesXMLObject();
    QVERIFY(a != nullptr && b != nullptr && c != nullptr);
    // Both readers are still alive here, so different addresses prove separate objects; the caller
    // owns them and deletes each one.
    QVERIFY(a != b);
    delete a;
    delete b;
    delete c;
}

QTEST_GUILESS_MAIN(TestLinuxIF)
#include "tst_linux_if.moc"
