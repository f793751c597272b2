#include "pane_tab_keys.h"

#include <QKeySequence>
#include <QShortcut>
#include <QTabWidget>

namespace {

// Every pane form names its tab box so; only the shown pane's is visible.
const char* const kPaneTabsName = "mGroupBox";

QTabWidget* ShownPaneTabs(QWidget* window)
{
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>(QLatin1String(kPaneTabsName)))
        if (tabs->isVisible())
            return tabs;
    return nullptr;
}

// As the tab box turns: round the end, past tabs that are disabled (during an update) or hidden.
void TurnTabs(QWidget* window, int step)
{
    QTabWidget* tabs = ShownPaneTabs(window);
    if (!tabs || tabs->count() < 2)
        return;
    const int count = tabs->count();
    for (int i = 1; i < count; ++i) {
        const int index = ((tabs->currentIndex() + step * i) % count + count) % count;
        if (tabs->isTabEnabled(index) && tabs->isTabVisible(index)) {
            tabs->setCurrentIndex(index);
            return;
        }
    }
}

void AddShortcut(QWidget* window, const QKeySequence& keys, int step)
{
    auto* shortcut = new QShortcut(keys, window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window, [window, step] { TurnTabs(window, step); });
}

}  // namespace

void InstallPaneTabKeys(QWidget* window)
{
    AddShortcut(window, QKeySequence(Qt::CTRL | Qt::Key_Tab), 1);
    // Shift turns Tab into Backtab before the key reaches a shortcut.
    AddShortcut(window, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1);
    AddShortcut(window, QKeySequence(Qt::CTRL | Qt::Key_Backtab), -1);
}
