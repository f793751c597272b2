#ifndef UPDATE_TRANSITIONS_H
#define UPDATE_TRANSITIONS_H

#include <QList>
#include <QStringList>

#include "update_machine.h"

// How long, on the update's clock, the update was in a stage: from the transition into it to
// the one out of it; -1 when it never left it.
inline qint64 StageLastedMs(const QList<CUpdateTransition>& transitions, UpdateStage stage)
{
    qint64 entered = -1;
    for (const CUpdateTransition& t : transitions) {
        if (t.to == stage)
            entered = t.elapsedMs;
        else if (t.from == stage && entered >= 0)
            return t.elapsedMs - entered;
    }
    return -1;
}

// The stages an update went through, "checking > application > ... > done", each FPGA image
// and lookup table with its counter.
inline QString StagePath(const QList<CUpdateTransition>& transitions)
{
    QStringList path{QString::fromLatin1(UpdateStageName(UpdateStage::Checking))};
    for (const CUpdateTransition& t : transitions) {
        QString stage = QString::fromLatin1(UpdateStageName(t.to));
        if (t.part > 0)
            stage += QStringLiteral(" %1").arg(t.part);
        path.append(stage);
    }
    return path.join(QStringLiteral(" > "));
}

// The table's row a transition was made by: the same stages, and its reason (the row's, with a
// note after it at most).
inline const CUpdateTransitionRow* RowOf(const CUpdateTransition& t)
{
    const CUpdateTransitionRow* found = nullptr;
    for (const CUpdateTransitionRow& row : UpdateTransitionTable()) {
        const QString reason = QString::fromLatin1(row.reason);
        if (row.from == t.from && row.to == t.to && (t.reason == reason || t.reason.startsWith(reason + " ("))) {
            if (found)
                return nullptr;
            found = &row;
        }
    }
    return found;
}

#endif
