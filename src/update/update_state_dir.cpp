/*
 * Builds the paths of the state folder and its journal from the environment; neither function
 * creates anything on disk.
 */
#include "update_state_dir.h"

#include <QDir>

QString UpdateStateDir()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir(base).filePath(QStringLiteral("brenlo-calvane"));
}

QString UpdateJournalPath()
{
    return QDir(UpdateStateDir()).filePath(QStringLiteral("history.jsonl"));
}
