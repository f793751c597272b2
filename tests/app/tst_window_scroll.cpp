// A screen whose free area is smaller than the window's fixed layout (1280 x 720 at a scale of
// 1.25 leaves 1024 x 576): the window stays inside it and its content scrolls, so that every
// part of the layout, the status line and the register strip included, can be brought into view.

#include <QtTest>

#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "run_mode.h"
#include "sim_serial_if.h"
#include "window_test_support.h"

static const bool sScaledScreen = [] {
    qputenv("QT_SCALE_FACTOR", "1.25");
    return UseOffscreenScreen("offscreen-1280x720.json");
}();

namespace {

// The widget's rectangle in the scroll area's viewport.
QRect InViewport(const QScrollArea* scroll, const QWidget* widget)
{
    return QRect(widget->mapTo(scroll->viewport(), QPoint(0, 0)), widget->size());
}

}  // namespace

class TestWindowScroll : public QObject
{
    Q_OBJECT

private slots:
    void contentScrollsInsideTheScreen_data();
    void contentScrollsInsideTheScreen();
};

void TestWindowScroll::contentScrollsInsideTheScreen_data()
{
    QTest::addColumn<int>("runMode");
    QTest::addColumn<int>("formHeight");
    QTest::addColumn<QString>("lowest");
    QTest::newRow("user mode") << int(kRunModeUser) << 537 << "mGlobalStatusLabel";
    QTest::newRow("developer mode") << int(kRunModeDeveloper) << 622 << "mRegisterGroupBox";
}

void TestWindowScroll::contentScrollsInsideTheScreen()
{
    QFETCH(int, runMode);
    QFETCH(int, formHeight);
    QFETCH(QString, lowest);
    sUserRunMode = runMode;
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("does not fit the screen's free area \\(1024 x 576\\)")));
    SimSerialIF sim;
    MainWindow window(&sim);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect available = window.screen()->availableGeometry();
    QCOMPARE(available.size(), QSize(1024, 576));
    QVERIFY(available.contains(window.frameGeometry()));

    auto* scroll = qobject_cast<QScrollArea*>(window.centralWidget());
    QVERIFY(scroll);
    // The layout itself keeps its size and places; only the view onto it is smaller.
    QCOMPARE(scroll->widget()->size(), QSize(709, formHeight));
    QVERIFY(scroll->verticalScrollBar()->isVisible());
    QVERIFY2(!scroll->horizontalScrollBar()->isVisible(), "the layout's width fits beside the scroll bar");
    QCOMPARE(scroll->viewport()->width(), 709);

    const QRect viewport = scroll->viewport()->rect();
    auto* deviceList = window.findChild<QWidget*>("mGlobalDeviceComboBox");
    auto* bottom = window.findChild<QWidget*>(lowest);
    QVERIFY(deviceList && bottom);
    QVERIFY(viewport.contains(InViewport(scroll, deviceList)));
    QVERIFY(!viewport.contains(InViewport(scroll, bottom)));
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QVERIFY2(viewport.contains(InViewport(scroll, bottom)), qPrintable(lowest + " cannot be scrolled into view"));
    const QRect onScreen(bottom->mapToGlobal(QPoint(0, 0)), bottom->size());
    QVERIFY(available.contains(onScreen));

    window.close();
}

CALVANE_WINDOW_TEST_MAIN(TestWindowScroll)
#include "tst_window_scroll.moc"
