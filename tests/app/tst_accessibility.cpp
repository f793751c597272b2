// The window as a screen reader reads it: every control the keyboard reaches has a name from
// its caption, every area of the picture is one text in the display's words, pictures and
// colours are said in words. (The status tables of the status display tests walk the tree on
// every register image as well.)

#include <QtTest>

#include <QTabWidget>

#include "accessibility_walk.h"
#include "pane_fixture.h"

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { UsePrivatePreferences(); }
    void cleanupTestCase() { mPane.Release(); }
    void init() { mPane.CloseOtherTables(); }
    void everyTabOfEveryPane_data();
    void everyTabOfEveryPane();
    void kov3dReadAloud();
    void colourRuleInWords_data();
    void colourRuleInWords();

private:
    SharedPane mPane;
};

void TestAccessibility::everyTabOfEveryPane_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<int>("pane");
    QTest::addColumn<int>("tab");
    const struct
    {
        const char* module;
        int pane;
        int tabs;
    } models[] = {{"kov3g", kModuleTypeKov3G, 4},
                  {"kov3d", kModuleTypeKov3D, 4},
                  {"tolk", kModuleTypeTolk, 4},
                  {"blank", kModuleTypeUnknown, 2}};
    for (const auto& model : models)
        for (int tab = 0; tab < model.tabs; ++tab)
            QTest::addRow("%s tab %d", model.module, tab) << model.module << model.pane << tab;
}

void TestAccessibility::everyTabOfEveryPane()
{
    QFETCH(QString, module);
    QFETCH(int, pane);
    QFETCH(int, tab);
    PaneFixture* f = mPane.Get(module, pane);
    QVERIFY(f);
    f->pane->findChild<QTabWidget*>("mGroupBox")->setCurrentIndex(tab);
    QCOMPARE(AccessibilityGaps(f->window.get(), f->pane), QString());
}

// The Kov-3D pane on a converter in 3D with both inputs locked, read from top to bottom.
void TestAccessibility::kov3dReadAloud()
{
    PaneFixture* f = mPane.Get("kov3d", kModuleTypeKov3D);
    QVERIFY(f);
    QVERIFY(f->SetRegisters("6=c0 7=10 8=c8 9=00 10=80 11=02 12=03 13=40"));
    f->window->UpdateStatusUi();
    QStringList read;
    for (const AccessibleNode& n : AccessibleTree(f->pane)) {
        const QString name = n.node->text(QAccessible::Name);
        const QString description = n.node->text(QAccessible::Description);
        if (name.isEmpty() && description.isEmpty())
            continue;
        read << QStringLiteral("%1%2: %3%4")
                        .arg(QString(n.depth * 2, QLatin1Char(' ')),
                             QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(n.node->role())),
                             name, description.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(description));
    }
    qInfo().noquote() << "Kov-3D pane as read:\n" + read.join(QLatin1Char('\n'));

    for (const QString& area :
         {QStringLiteral("SDI In 1 Left: Flip Horiz, 1080i30, Left, Flip Horiz"),
          QStringLiteral("SDI In 2 Right: No Flip, 1080sf24, Right, No Flip"), QStringLiteral("Status LED: green"),
          QStringLiteral("SDI Out: SDI 3D-SS, 1080i30, Left, Flip Horiz, Right, No Flip"),
          QStringLiteral("HDMI: HDMI 3D-SS, 1080i30, RGB 8Bit SMPTE, 2 Ch Audio, Left, Flip Horiz, Right, No Flip"),
          QStringLiteral("Audio: R Channel 2, L Channel 1")})
        QVERIFY2(read.filter(area).size() == 1, qPrintable(area));
}

// Colour alone does not say whether a setting is automatic: the label's description does.
void TestAccessibility::colourRuleInWords_data()
{
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<QString>("words");
    QTest::newRow("fixed") << true << false << "fixed setting";
    QTest::newRow("automatic") << true << true << "automatic";
    QTest::newRow("automatic without signal") << false << true << "automatic, no signal";
}

void TestAccessibility::colourRuleInWords()
{
    QFETCH(bool, active);
    QFETCH(bool, automatic);
    QFETCH(QString, words);
    PaneFixture* f = mPane.Get("tolk", kModuleTypeTolk);
    QVERIFY(f);
    QLabel label;
    f->window->SetStatusColor(&label, active, automatic);
    QCOMPARE(QAccessible::queryAccessibleInterface(&label)->text(QAccessible::Description), words);
    QCOMPARE(label.toolTip(), words);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
