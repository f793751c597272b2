#ifndef OTHER_USER_H
#define OTHER_USER_H

// What a test needs to run a program as another user ("nobody"): that user cannot reach a
// build tree inside a private directory (a checkout in root's home folder), so the program and
// its release data run from a copy in a place every user can reach.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

#include "test_env.h"

inline bool IsRoot()
{
    return ::geteuid() == 0;
}

// True when every directory from the root down to path lets other users through.
inline bool OthersCanReach(const QString& path)
{
    for (QString at = QFileInfo(path).absoluteFilePath(); !at.isEmpty() && at != "/";
         at = QFileInfo(at).absolutePath()) {
        struct stat info = {};
        if (::stat(QFile::encodeName(at).constData(), &info) != 0 || !(info.st_mode & S_IXOTH))
            return false;
    }
    return true;
}

// Why a test of another user must be skipped in dir, or empty: "nobody" cannot reach a build tree
// inside a private directory (a checkout in root's home folder).
inline QString WhyOthersCannotReach(const QString& dir)
{
    return OthersCanReach(dir) ? QString()
                               : QStringLiteral("the temporary directory %1 is not reachable by other users; set "
                                                "TMPDIR to one that is")
                                         .arg(dir);
}

// Copies a tree that other users may read (directories and programs searchable, files readable),
// whatever the modes and the umask of the checkout.
inline bool CopyForOthers(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to) || ::chmod(QFile::encodeName(to).constData(), 0755) != 0)
        return false;
    if (QFileInfo(from).isFile()) {
        const QString target = to + "/" + QFileInfo(from).fileName();
        return QFile::copy(from, target) && ::chmod(QFile::encodeName(target).constData(), 0755) == 0;
    }
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + "/" + entry.fileName();
        if (entry.isDir() ? !CopyForOthers(entry.filePath(), target)
                          : !QFile::copy(entry.filePath(), target) ||
                                    ::chmod(QFile::encodeName(target).constData(), 0644) != 0)
            return false;
    }
    return true;
}

// A sanitizer build names its suppressions files in the options it reads from the environment;
// a program run as another user must reach them too. Copies each named file into dir and points
// this process's options (which the programs it starts inherit) at the copy.
inline bool CopySanitizerOptionsForOthers(const QString& dir)
{
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        QStringList options = QString::fromLocal8Bit(qgetenv(name)).split(':', Qt::SkipEmptyParts);
        for (QString& option : options) {
            if (!option.startsWith("suppressions="))
                continue;
            const QString from = option.mid(int(qstrlen("suppressions=")));
            const QString to = dir + "/" + name + "-" + QFileInfo(from).fileName();
            if (!QFile::exists(to) && !QFile::copy(from, to))
                return false;
            if (::chmod(QFile::encodeName(to).constData(), 0644) != 0)
                return false;
            option = "suppressions=" + to;
        }
        if (!options.isEmpty())
            qputenv(name, options.join(':').toLocal8Bit());
    }
    return true;
}

// The build's program, its release data (found from the program's place) and the sanitizer
// options' files, copied below dir for another user; the copied program's path, or empty when a
// copy failed.
inline QString InstallForOthers(const QString& program, const QString& dir)
{
    const QString bin = dir + "/root/bin";
    if (!CopyForOthers(BinDir() + "/" + program, bin) || !CopySanitizerOptionsForOthers(dir) ||
        !CopyForOthers(ResourceDir(), dir + "/root/share/brenlo-calvane"))
        return QString();
    return bin + "/" + program;
}

#endif
