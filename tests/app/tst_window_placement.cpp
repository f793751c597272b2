// Where the window opens: wholly inside the free area of a present screen, the saved or first
// position kept where it allows that, and the top-left part shown where the screen is too small.

#include <QtTest>

#include <QScreen>
#include <QScrollArea>

#include "sim_serial_if.h"
#include "window_placement.h"
#include "window_test_support.h"

// A 1280 x 720 screen, on which the first placement at (200, 200) would put the status line
// below the screen's edge.
static const bool sSmallScreen = UseOffscreenScreen("offscreen-1280x720.json");

class TestWindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void fitIntoArea_data();
    void fitIntoArea();
    void windowOn1280x720_data();
    void windowOn1280x720();
};

void TestWindowPlacement::fitIntoArea_data()
{
    QTest::addColumn<QPoint>("wanted");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<bool>("fits");

    // The user mode window with its menu bar and a title bar: 717 x 600; developer mode 685 high.
    const QSize user(717, 600), developer(717, 685);
    const QRect fullHd(0, 0, 1920, 1050), small(0, 27, 1280, 693);
    QTest::newRow("first start on a large screen") << QPoint(200, 200) << user << fullHd << QPoint(200, 200) << true;
    QTest::newRow("first start on 1280x720") << QPoint(200, 200) << user << small << QPoint(200, 120) << true;
    QTest::newRow("developer mode on 1280x720") << QPoint(200, 200) << developer << small << QPoint(200, 35) << true;
    QTest::newRow("saved beyond the right edge") << QPoint(1000, 100) << user << small << QPoint(563, 100) << true;
    QTest::newRow("saved above the panel") << QPoint(10, 0) << user << small << QPoint(10, 27) << true;
    QTest::newRow("second screen") << QPoint(2500, 900) << user << QRect(1920, 0, 1280, 1024) << QPoint(2483, 424)
                                   << true;
    // 1280 x 720 at a scale of 1.25 leaves 1024 x 554 without a panel.
    QTest::newRow("too small at scale 1.25")
            << QPoint(200, 200) << user << QRect(0, 22, 1024, 554) << QPoint(200, 22) << false;
    QTest::newRow("narrower than the window")
            << QPoint(50, 50) << user << QRect(0, 0, 640, 1024) << QPoint(0, 50) << false;
}

void TestWindowPlacement::fitIntoArea()
{
    QFETCH(QPoint, wanted);
    QFETCH(QSize, frame);
    QFETCH(QRect, available);
    QFETCH(QPoint, position);
    QFETCH(bool, fits);
    const WindowPlacement placed = FitIntoArea(wanted, frame, available);
    QCOMPARE(placed.position, position);
    QCOMPARE(placed.fits, fits);
    if (fits)
        QVERIFY(available.contains(QRect(placed.position, frame)));
    else
        QVERIFY(available.contains(placed.position));
}

void TestWindowPlacement::windowOn1280x720_data()
{
    QTest::addColumn<QString>("saved");
    QTest::newRow("first start") << QString();
    QTest::newRow("saved near the bottom right") << QStringLiteral("@Point(1200 700)");
}

void TestWindowPlacement::windowOn1280x720()
{
    QFETCH(QString, saved);
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    if (!saved.isEmpty()) {
        QDir().mkpath(home.filePath("Brenlo"));
        QFile file(home.filePath("Brenlo/Brenlo Calvane.conf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[General]\nposition=" + saved.toLatin1() + "\n");
    }
    SimSerialIF sim;
    MainWindow window(&sim);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect available = window.screen()->availableGeometry();
    QCOMPARE(available.size(), QSize(1280, 720));
    QVERIFY2(available.contains(window.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                            .arg(window.frameGeometry().x())
                                                                            .arg(window.frameGeometry().y())
                                                                            .arg(window.frameGeometry().width())
                                                                            .arg(window.frameGeometry().height())));
    QLabel* status = window.findChild<QLabel*>("mGlobalStatusLabel");
    QVERIFY(available.contains(QRect(status->mapToGlobal(QPoint(0, 0)), status->size())));
    // Where the layout fits, it is not put in a scroll area.
    QVERIFY(!window.findChild<QScrollArea*>());
}

CALVANE_WINDOW_TEST_MAIN(TestWindowPlacement)
#include "tst_window_placement.moc"
