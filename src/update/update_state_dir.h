#ifndef UPDATE_STATE_DIR_H
#define UPDATE_STATE_DIR_H

#include <QString>

// The per-user state folder of both programs: $XDG_STATE_HOME/brenlo-calvane, or
// ~/.local/state/brenlo-calvane when the variable is unset or not an absolute path (as the
// base directory rules ask). Holds the update journal and the settings kept over updates.
QString UpdateStateDir();

// The update journal in the state folder.
QString UpdateJournalPath();

#endif
