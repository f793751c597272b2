#ifndef PRIVATE_STATE_H
#define PRIVATE_STATE_H

#include <QDir>
#include <QTemporaryDir>

// The state folder (update journal, kept settings) of one test process, so that no test reads
// another's updates nor writes the user's own. Set in the environment on first use, for the
// process itself and the programs it starts; removed when the test ends.
inline QString PrivateStateHome()
{
    static QTemporaryDir dir;
    static const bool set = qputenv("XDG_STATE_HOME", QFile::encodeName(dir.path()));
    Q_UNUSED(set);
    return dir.path();
}

#endif
