#ifndef PREPARED_TREE_H
#define PREPARED_TREE_H

// Files and links of a prepared system tree (a /proc, /sys or /etc made for one test), with the
// folders they need made on the way.
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

inline bool WriteTreeFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// The link text is kept as given, so it may name a path as the tree's own processes see it.
inline bool LinkInTree(const QString& target, const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0;
}

#endif
