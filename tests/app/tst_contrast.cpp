// The window's colours against what they are drawn on, in a light and a dark palette: the
// light palette keeps the design's colours exactly, the dark one replaces every one of them by
// a counterpart that reaches the guidelines' 4.5:1 for text.

#include <QtTest>

#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "palette_colours.h"
#include "palettes.h"
#include "pane_fixture.h"
#include "run_mode.h"

namespace {

const double kMinimumContrast = 4.5;

// The design's colour rules, as the forms and the status displays write them.
const QStringList kDesignRules{"color: black",
                               "color: rgb(0,0,220)",
                               "color: rgb(153,0,0)",
                               "color: darkred",
                               "background-color: rgb(243, 243, 243);",
                               "background-color: rgb(204, 204, 204);"};

bool HasColourRule(const QString& styleSheet)
{
    return StyleTextColour(styleSheet).isValid() || StyleBackgroundColour(styleSheet).isValid() ||
           styleSheet.contains(QLatin1String("palette("));
}

// The colour that covers most of the area, with the widget itself taken away.
QColor BackgroundUnder(QWidget* widget)
{
    QWidget* parent = widget->parentWidget();
    widget->hide();
    const QImage image = parent->grab(widget->geometry()).toImage();
    widget->show();
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(most))
            most = it.key();
    return QColor(most);
}

struct Pair
{
    QColor text, background;
};

// What a widget's colour rule puts on what: a text colour on what lies under the widget, a
// field colour under the palette's text, a button's text on the palette's button colour.
Pair ColoursOf(QWidget* widget)
{
    const QString style = widget->styleSheet();
    const QPalette& palette = widget->palette();
    QColor text = StyleTextColour(style);
    if (!text.isValid())
        text = qobject_cast<QLineEdit*>(widget) ? palette.color(QPalette::Text) : palette.color(QPalette::WindowText);
    QColor background = StyleBackgroundColour(style);
    if (!background.isValid())
        background = qobject_cast<QPushButton*>(widget) ? palette.color(QPalette::Button)
                     : widget->isVisible()              ? BackgroundUnder(widget)
                                                        : palette.color(QPalette::Window);
    return {text, background};
}

}  // namespace

class TestContrast : public QObject
{
    Q_OBJECT

private slots:
    // In manufacturing mode, so that the identity buttons show their dark red.
    void initTestCase()
    {
        UsePrivatePreferences();
        sUserRunMode = kRunModeManufacturing;
    }
    void cleanupTestCase()
    {
        QApplication::setPalette(LightPalette());
        mPane.Release();
    }
    void init() { mPane.CloseOtherTables(); }
    void everyColourRule_data();
    void everyColourRule();
    void followsPaletteChanges_data();
    void followsPaletteChanges();

private:
    SharedPane mPane;
};

void TestContrast::everyColourRule_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<int>("pane");
    QTest::addColumn<QString>("palette");
    QTest::addColumn<QString>("registers");
    // The Kov-3D with its remote control off shows the offline line as well; the Tolk with no
    // input shows the dark red of a missing signal.
    const struct
    {
        const char* module;
        int pane;
        const char* registers;
    } panes[] = {{"kov3g", kModuleTypeKov3G, ""},
                 {"kov3d", kModuleTypeKov3D, "6=c0 8=00 10=00 11=00 12=00 13=40"},
                 {"tolk", kModuleTypeTolk, "15=00"}};
    for (const char* palette : {"light", "dark"})
        for (const auto& p : panes)
            QTest::addRow("%s %s", p.module, palette) << p.module << p.pane << palette << p.registers;
}

void TestContrast::everyColourRule()
{
    QFETCH(QString, module);
    QFETCH(int, pane);
    QFETCH(QString, palette);
    QFETCH(QString, registers);

    QApplication::setPalette(PaletteNamed(palette));
    PaneFixture* f = mPane.Get(module, pane);
    QVERIFY(f);
    QVERIFY(f->SetRegisters(registers));
    f->window->UpdateStatusUi();
    const bool dark = palette == QLatin1String("dark");

    QList<QWidget*> panes;
    for (const char* name : {"mKovWidget", "mKov3dWidget", "mTolkWidget", "mUnknownWidget"})
        panes << f->window->findChild<QWidget*>(name);
    QStringList table;
    int rules = 0;
    for (QWidget* widget : f->window->findChildren<QWidget*>()) {
        const QString style = widget->styleSheet();
        if (!HasColourRule(style) || style.contains(QLatin1String("rgba(255, 255, 255, 0)")) ||
            style.contains(QLatin1String("color: white")))
            continue;
        // The other panes are hidden and keep their colours until they are shown (checked in
        // their own rows); the register strip is checked although it shows in developer mode only.
        if (std::any_of(panes.cbegin(), panes.cend(),
                        [&](QWidget* other) { return other != f->pane && other->isAncestorOf(widget); }))
            continue;
        ++rules;
        for (const QString& design : kDesignRules)
            if (dark)
                QVERIFY2(!style.contains(design), qPrintable(widget->objectName() + ": " + style));
        if (!dark)
            QVERIFY2(std::any_of(kDesignRules.cbegin(), kDesignRules.cend(),
                                 [&](const QString& design) { return style.contains(design); }),
                     qPrintable(widget->objectName() + ": " + style));
        const Pair pair = ColoursOf(widget);
        const double ratio = ContrastRatio(pair.text, pair.background);
        table << QStringLiteral("%1 %2 on %3: %4  [%5]")
                         .arg(widget->objectName(), pair.text.name(), pair.background.name())
                         .arg(ratio, 0, 'f', 2)
                         .arg(style);
        QVERIFY2(ratio >= kMinimumContrast, qPrintable(table.last()));
    }
    QVERIFY(rules > 10);
    table.sort();
    table.removeDuplicates();
    qInfo().noquote() << QStringLiteral("%1 colour rules, %2 palette:\n").arg(rules).arg(palette) + table.join('\n');
}

void TestContrast::followsPaletteChanges_data()
{
    // A desktop switching between its light and dark theme changes the application's palette;
    // a palette can also be set on the window alone.
    QTest::addColumn<bool>("onWindow");
    QTest::newRow("application palette") << false;
    QTest::newRow("window palette") << true;
}

// The open window follows the palette both ways: every colour rule turns into its dark
// counterpart and back into exactly the design's, the status refresh keeps to the palette of
// the moment, and a pane first shown after the change is drawn in it.
void TestContrast::followsPaletteChanges()
{
    QFETCH(bool, onWindow);
    QApplication::setPalette(LightPalette());
    PaneFixture* f = mPane.Get("kov3g", kModuleTypeKov3G);
    QVERIFY(f);
    f->window->UpdateStatusUi();
    const auto setPalette = [&](const QPalette& palette) {
        if (onWindow) {
            f->window->setPalette(palette);
        } else {
            f->window->setPalette(QPalette());
            QApplication::setPalette(palette);
        }
        QCoreApplication::processEvents();
    };
    const auto colourStyles = [&] {
        QHash<QWidget*, QString> styles;
        for (QWidget* widget : f->window->findChildren<QWidget*>())
            if (HasColourRule(widget->styleSheet()))
                styles.insert(widget, widget->styleSheet());
        return styles;
    };
    const QHash<QWidget*, QString> light = colourStyles();
    QLabel* linkA = f->Find<QLabel>("mImageSdiIn1FormatLabel");
    QVERIFY(linkA);
    QCOMPARE(linkA->styleSheet(), QStringLiteral("color: rgb(0,0,220)"));

    setPalette(DarkPalette());
    QHash<QWidget*, QString> dark = colourStyles();
    QCOMPARE(dark.size(), light.size());
    for (auto it = light.cbegin(); it != light.cend(); ++it)
        QCOMPARE(dark.value(it.key()), StyleForPalette(it.value(), true));
    QVERIFY(linkA->styleSheet() != light.value(linkA));
    const QColor drawn = linkA->palette().color(linkA->foregroundRole());
    QVERIFY2(ContrastRatio(drawn, DarkPalette().color(QPalette::Window)) >= kMinimumContrast, qPrintable(drawn.name()));
    f->window->UpdateStatusUi();
    QCOMPARE(colourStyles(), dark);

    setPalette(LightPalette());
    QCOMPARE(colourStyles(), light);
    QCOMPARE(linkA->palette().color(linkA->foregroundRole()), QColor(0, 0, 220));
    f->window->UpdateStatusUi();
    QCOMPARE(colourStyles(), light);

    // A pane built under the dark palette starts in it.
    setPalette(DarkPalette());
    f->window->SelectDeviceUi(kModuleTypeTolk);
    auto* installed =
            f->window->findChild<QWidget*>("mTolkWidget")->findChild<QLineEdit*>("mUpdateCurrVersionLineEdit");
    QVERIFY(installed);
    QCOMPARE(installed->styleSheet(), ReadOnlyFieldStyle(true));
    f->window->SelectDeviceUi(kModuleTypeKov3G);
    setPalette(LightPalette());
    QCOMPARE(installed->styleSheet(), ReadOnlyFieldStyle(false));
    f->window->setPalette(QPalette());
}

QTEST_MAIN(TestContrast)
#include "tst_contrast.moc"
