// A converter that stops answering while it stays connected: after three failed status reads
// the pane looks as before the first read and the status line says so; the first good read
// brings the status back.
#include <QLabel>
#include <QTimer>
#include <QtTest>

#include "pane_fixture.h"

namespace {

QLabel* GlobalStatus(PaneFixture& f)
{
    return f.window->findChild<QLabel*>("mGlobalStatusLabel");
}

// The window's status timer, told apart from Qt's own by its period.
int StatusTimersWithPeriod(PaneFixture& f, int periodMs)
{
    int count = 0;
    for (QTimer* timer : f.window->findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
        count += timer->isActive() && timer->interval() == periodMs ? 1 : 0;
    return count;
}

// One status poll that reads the converter: a second discovery pass may still be due after
// the connection, and while it probes the poll leaves the link alone.
bool Poll(PaneFixture& f)
{
    if (!QTest::qWaitFor([&] { return f.window->CanSendToModule(); }, 10000))
        return false;
    f.window->UpdateStatusUi();
    return true;
}

}  // namespace

class TestStatusSilence : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { UsePrivatePreferences(); }
    void silentConverterIsShownAsSilent_data();
    void silentConverterIsShownAsSilent();
};

void TestStatusSilence::silentConverterIsShownAsSilent_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<int>("paneId");
    QTest::addColumn<QString>("statusLabel");  // one of the pane's status texts
    QTest::newRow("kov3g") << "kov3g" << int(kModuleTypeKov3G) << "mImageHdmiProtocolLabel";
    QTest::newRow("kov3d") << "kov3d" << int(kModuleTypeKov3D) << "mImageSdiOutSelectLabel";
    QTest::newRow("tolk") << "tolk" << int(kModuleTypeTolk) << "mImageSdiInFormatLabel";
}

void TestStatusSilence::silentConverterIsShownAsSilent()
{
    QFETCH(QString, spec);
    QFETCH(int, paneId);
    QFETCH(QString, statusLabel);
    PaneFixture f;
    QVERIFY(f.Start(spec, paneId));
    QLabel* text = f.Find<QLabel>(statusLabel);
    QLabel* led = f.Find<QLabel>("mImageLedIconLabel");
    QVERIFY(text && led);
    QVERIFY(Poll(f));
    QVERIFY(!text->isHidden() && !led->isHidden());
    QCOMPARE(StatusTimersWithPeriod(f, 1000), 1);

    QVERIFY(f.Module().Control("fault silent"));
    QVERIFY(Poll(f));
    QVERIFY(Poll(f));
    // Two failed reads are a glitch: nothing changes yet.
    QVERIFY(!text->isHidden() && !led->isHidden());
    QVERIFY(GlobalStatus(f)->text() != "The converter does not answer");
    QVERIFY(Poll(f));
    QCOMPARE(GlobalStatus(f)->text(), QString("The converter does not answer"));
    QVERIFY(text->isHidden() && led->isHidden());
    // Still asked, but seldom: each question holds the interface thread for a read time-out.
    QCOMPARE(StatusTimersWithPeriod(f, 1000), 0);
    QCOMPARE(StatusTimersWithPeriod(f, 5000), 1);
    QVERIFY(Poll(f));
    QVERIFY(text->isHidden());

    f.Module().ClearFaults();
    QVERIFY(Poll(f));
    QVERIFY(!text->isHidden() && !led->isHidden());
    QCOMPARE(GlobalStatus(f)->text(), QString("Connected to module"));
    QCOMPARE(StatusTimersWithPeriod(f, 1000), 1);
}

QTEST_MAIN(TestStatusSilence)
#include "tst_status_silence.moc"
