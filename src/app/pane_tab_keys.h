#ifndef PANE_TAB_KEYS_H
#define PANE_TAB_KEYS_H

class QWidget;

// Ctrl+Tab and Ctrl+Shift+Tab turn the shown pane's tabs wherever the focus is. The tab box
// does that by itself only for keys that reach it, and a combo box keeps Ctrl+Tab for its
// type-ahead search, so from most of the settings the keys did nothing.
void InstallPaneTabKeys(QWidget* window);

#endif
