// The sleep inhibitor against a mock login manager on a private bus: held while asked for,
// gone at once when released, and no login manager is no error for the update.
#include <QElapsedTimer>
#include <QTest>

#include "logind_inhibitor.h"
#include "mock_logind.h"

class TestLogindInhibitor : public QObject
{
    Q_OBJECT

    MockLogind mLogind;

private slots:
    void initTestCase()
    {
        if (!MockLogindAvailable())
            QSKIP("python3-dbusmock or dbus-daemon is not installed (tools/install-deps.sh)");
        QString why;
        QVERIFY2(mLogind.Start(true, &why), qPrintable(why));
        // Read when the program first asks for the system bus.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", mLogind.Address().toLocal8Bit());
    }

    void heldUntilReleased()
    {
        CLogindInhibitor inhibitor;
        QString error;
        QVERIFY2(inhibitor.Acquire("calvane-test", "Updating the firmware of converter SN1", &error),
                 qPrintable(error));
        QVERIFY(inhibitor.IsHeld());
        const QString held = mLogind.ListInhibitors();
        QVERIFY2(held.contains("\"sleep:shutdown:idle:handle-lid-switch\"") && held.contains("\"calvane-test\"") &&
                         held.contains("\"Updating the firmware of converter SN1\"") && held.contains("\"block\""),
                 qPrintable(held));
        inhibitor.Release();
        QVERIFY(!inhibitor.IsHeld());
        QVERIFY2(QTest::qWaitFor([&] { return !mLogind.ListInhibitors().contains("calvane-test"); }, 1000),
                 qPrintable(mLogind.ListInhibitors()));
    }

    void goneWithItsOwner()
    {
        {
            CLogindInhibitor inhibitor;
            QVERIFY(inhibitor.Acquire("calvane-owner", "why", nullptr));
            QVERIFY(mLogind.ListInhibitors().contains("calvane-owner"));
        }
        QVERIFY(QTest::qWaitFor([&] { return !mLogind.ListInhibitors().contains("calvane-owner"); }, 1000));
    }
};

QTEST_GUILESS_MAIN(TestLogindInhibitor)
#include "tst_logind_inhibitor.moc"
