#ifndef PANE_FIXTURE_H
#define PANE_FIXTURE_H

// A window on one simulated converter, for the pane and status display tests: the window is
// built on an in-process simulator, waits until the converter's pane is shown, and offers the
// few steps a test needs (choose a combo item as a user does, set the converter's status bytes,
// check labels against a compact list of expectations).

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QMap>
#include <QRegularExpression>
#include <QPixmap>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <memory>

#include "cmd_engine.h"
#include "mainwindow.h"
#include "private_state.h"
#include "sim_serial_if.h"

// Preferences and the update journal go to a private place, so that tests neither read nor
// change the user's (a converter the user's journal names would show its note on the Update tab).
inline void UsePrivatePreferences()
{
    static QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    PrivateStateHome();
}

// Marks every text the window looks up for translation ("~text"), so that a test tells the
// texts that pass through translation from those used as they stand.
class MarkingTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override
    {
        return qstrcmp(context, "MainWindow") == 0 ? QStringLiteral("~") + QString::fromUtf8(source) : QString();
    }
    bool isEmpty() const override { return false; }
};

// A register image for SetRegisters: the base bytes, some of them replaced ("12=c3 10=00").
inline QString RegisterImage(QMap<int, QString> bytes, const QString& changes)
{
    for (const QString& pair : changes.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        bytes[pair.section(QLatin1Char('='), 0, 0).toInt()] = pair.section(QLatin1Char('='), 1);
    QStringList out;
    for (auto it = bytes.cbegin(); it != bytes.cend(); ++it)
        out << QStringLiteral("%1=%2").arg(it.key()).arg(it.value());
    return out.join(QLatin1Char(' '));
}

struct PaneFixture
{
    SimSerialIF sim;
    std::unique_ptr<MainWindow> window;
    int module = -1;
    QWidget* pane = nullptr;  // the converter's pane: the panes share many object names
    QString startBlock;  // the block as the window first read it back

    ~PaneFixture()
    {
        if (window)
            window->close();
    }

    // Adds the converter (a --module text) and opens the window on it; true once its pane shows.
    bool Start(const QString& spec, int paneId)
    {
        module = sim.AddModule(spec);
        if (module < 0)
            return false;
        window.reset(new MainWindow(&sim));
        window->show();
        const char* paneName = paneId == kModuleTypeKov3G   ? "mKovWidget"
                               : paneId == kModuleTypeKov3D ? "mKov3dWidget"
                               : paneId == kModuleTypeTolk  ? "mTolkWidget"
                                                            : "mUnknownWidget";
        pane = window->findChild<QWidget*>(paneName);
        const bool shown = pane && QTest::qWaitFor(
                                           [&] {
                                               return window->GetEngine() && window->GetEngine()->IsConnected() &&
                                                      !window->IsDiscovering() && window->CurrentPane() == paneId;
                                           },
                                           10000);
        startBlock = BlockHex();
        return shown;
    }

    // Back to what Start left: the computed status registers and the first block, read back.
    bool Reset()
    {
        Module().ClearLog();
        return SetRegisters(QString()) && SetBlock(startBlock);
    }

    SimModule& Module() { return sim.Module(module); }

    // In the converter's pane first, then anywhere in the window.
    template <class T>
    T* Find(const QString& name) const
    {
        T* found = pane ? pane->findChild<T*>(name) : nullptr;
        return found ? found : window->findChild<T*>(name);
    }

    QString BlockHex() const { return QString::fromLatin1(sim.Module(module).ConfigBlock(0, 0).toHex()); }

    // After a change the converter refuses, the pane shows what the converter holds, not what was
    // clicked: its block and the box keep their old values. Empty when so, else what differed.
    QString RefusedChoiceKept(const QString& comboName, int index)
    {
        QComboBox* box = Find<QComboBox>(comboName);
        const int held = box ? box->currentIndex() : -1;
        if (held == index)
            return QStringLiteral("%1 already shows item %2").arg(comboName).arg(index);
        if (!sim.Control(module, "fault status 0x8b 0xfd"))
            return QStringLiteral("the simulator took no fault");
        if (!Choose(comboName, index))
            return QStringLiteral("item %1 of %2 could not be chosen").arg(index).arg(comboName);
        if (BlockHex() != startBlock)
            return QStringLiteral("the block changed to %1").arg(BlockHex());
        if (box->currentIndex() != held)
            return QStringLiteral("%1 shows item %2, not the held %3")
                    .arg(comboName)
                    .arg(box->currentIndex())
                    .arg(held);
        return QString();
    }

    // The user opens the combo box's list and clicks the item, on the tab that holds the box.
    bool Choose(const QString& comboName, int index)
    {
        QComboBox* box = Find<QComboBox>(comboName);
        if (!box || !box->isEnabled())
            return false;
        for (QWidget* w = box; w; w = w->parentWidget()) {
            QWidget* stack = w->parentWidget();
            if (auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr) {
                tabs->setCurrentWidget(w);
                break;
            }
        }
        box->showPopup();
        QAbstractItemView* view = box->view();
        if (!QTest::qWaitForWindowExposed(view->window()))
            return false;
        const QRect item = view->visualRect(view->model()->index(index, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
        return QTest::qWaitFor([&] { return !view->isVisible(); }, 2000);
    }

    // Status bytes as "8=c0 9=20": they replace what the converter computes until cleared.
    bool SetRegisters(const QString& bytes)
    {
        if (!sim.Control(module, QStringLiteral("reg clear")))
            return false;
        for (const QString& pair : bytes.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QStringList parts = pair.split(QLatin1Char('='));
            if (parts.size() != 2)
                return false;
            bool ok = false;
            const int value = parts[1].toInt(&ok, 16);
            if (!ok || !sim.Control(module, QStringLiteral("reg %1 %2").arg(parts[0]).arg(value)))
                return false;
        }
        return true;
    }

    // The module's block as hex bytes, then the full refresh that reads it back.
    bool SetBlock(const QString& hex)
    {
        if (!sim.Module(module).SetConfigBlock(0, 0, QByteArray::fromHex(hex.toLatin1())))
            return false;
        window->UpdateUi();
        return true;
    }

    // The status display after the module holds the block (hex, empty: as it is) and reports
    // the register image, with every translated text marked when asked; then Check.
    QString StatusAfter(const QString& block, const QString& registers, const QStringList& expected,
                        bool markTranslations = false)
    {
        if (!block.isEmpty() && !SetBlock(block))
            return QStringLiteral("block %1 not taken").arg(block);
        if (!SetRegisters(registers))
            return QStringLiteral("registers %1 not taken").arg(registers);
        MarkingTranslator marks;
        if (markTranslations)
            QCoreApplication::installTranslator(&marks);
        window->UpdateStatusUi();
        QCoreApplication::removeTranslator(&marks);
        return Check(expected);
    }

    // Every shown label of the pane holds its text, as the status display last wrote it.
    QString TextsFit() const
    {
        for (QLabel* label : pane->findChildren<QLabel*>()) {
            if (label->text().isEmpty() || !label->isVisibleTo(pane))
                continue;
            const QFontMetrics fm(label->font());
            const QString what = QStringLiteral("%1 \"%2\"").arg(label->objectName(), label->text());
            if (fm.horizontalAdvance(label->text()) > label->width())
                return what + QStringLiteral(" is cut at its sides");
            // 11 px labels are 11 high; their texts sit on the bottom edge and keep their descenders.
            if (fm.height() > label->height() + 2 && !(label->alignment() & Qt::AlignBottom))
                return what + QStringLiteral(" is cut at top or bottom");
        }
        return QString();
    }

    static constexpr int kInkTolerance = 2;

    // One past the last column of the label's rendered text, from the label's left edge; -1 when
    // nothing is drawn.
    static int InkEnd(QLabel& label)
    {
        const QImage image = label.grab().toImage();
        if (image.isNull())
            return -1;
        // Text covers less of a label than its background does.
        QHash<QRgb, int> counts;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                ++counts[image.pixel(x, y)];
        QRgb background = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > counts.value(background))
                background = it.key();
        for (int x = image.width() - 1; x >= 0; --x)
            for (int y = 0; y < image.height(); ++y)
                if (image.pixel(x, y) != background)
                    return x + 1;
        return -1;
    }

    // Each expectation is one of
    //   name=TEXT      the label's text        name@blue | @red | @black   its colour
    //   name+ | name-  shown | hidden          name%picture                its picture (resource name)
    //   name>gap<ref   its left edge lies gap pixels after the end of ref's drawn text
    // Returns the first that does not hold, with what was found; empty when all hold.
    QString Check(const QStringList& expectations) const
    {
        static const QMap<QString, QString> kColours = {
                {"blue", "color: rgb(0,0,220)"}, {"red", "color: rgb(153,0,0)"}, {"black", "color: black"}};
        for (const QString& e : expectations) {
            const int op = e.indexOf(QRegularExpression(QStringLiteral("[=@+\\-%>]")));
            const QString name = e.left(op);
            const QChar kind = e.at(op);
            const QString arg = e.mid(op + 1);
            QLabel* label = Find<QLabel>(name);
            if (!label)
                return QStringLiteral("%1: no such label").arg(name);
            QString found;
            bool holds = false;
            if (kind == QLatin1Char('=')) {
                found = label->text();
                holds = found == arg;
            } else if (kind == QLatin1Char('@')) {
                found = label->styleSheet();
                holds = found == kColours.value(arg);
            } else if (kind == QLatin1Char('+') || kind == QLatin1Char('-')) {
                found = label->isHidden() ? QStringLiteral("hidden") : QStringLiteral("shown");
                holds = label->isHidden() == (kind == QLatin1Char('-'));
            } else if (kind == QLatin1Char('%')) {
                holds = label->pixmap().toImage() == QPixmap(QStringLiteral(":/images/%1.png").arg(arg)).toImage();
                found = QStringLiteral("another picture");
            } else {
                const QStringList parts = arg.split(QLatin1Char('<'));
                QLabel* ref = Find<QLabel>(parts.value(1));
                if (!ref)
                    return QStringLiteral("%1: no reference label").arg(e);
                // Measured on the rendered reference, not with the placement's own formula; glyph
                // bearings and smoothing make the two differ by a pixel or so.
                const int inkEnd = InkEnd(*ref);
                if (inkEnd < 0)
                    return QStringLiteral("%1: the reference shows no text").arg(e);
                const int want = ref->x() + inkEnd + parts.value(0).toInt();
                found = QStringLiteral("x %1, text of the reference ends at %2").arg(label->x()).arg(ref->x() + inkEnd);
                holds = qAbs(label->x() - want) <= kInkTolerance;
            }
            if (!holds)
                return QStringLiteral("%1 (found \"%2\")").arg(e, found);
        }
        return QString();
    }
};

// One window for every row of a table: built for the first row and reset for each further one,
// since building a window and discovering its converter costs many times what a row does.
class SharedPane
{
public:
    PaneFixture* Get(const QString& spec, int paneId)
    {
        const QByteArray table = QTest::currentTestFunction();
        if (mFixture && mTable == table && mSpec == spec && mFixture->Reset())
            return mFixture.get();
        mFixture = std::make_unique<PaneFixture>();
        mTable = table;
        mSpec = spec;
        if (mFixture->Start(spec, paneId))
            return mFixture.get();
        mFixture.reset();
        return nullptr;
    }
    // Called before every test function's rows: another table's window goes, so that no two
    // windows run side by side.
    void CloseOtherTables()
    {
        if (mTable != QTest::currentTestFunction())
            mFixture.reset();
    }
    void Release() { mFixture.reset(); }

private:
    std::unique_ptr<PaneFixture> mFixture;
    QByteArray mTable;
    QString mSpec;
};

#endif
