#include "port_holders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

QString ReadFirstLine(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(file.readLine()).trimmed();
}

// The same device: by the link text inside a prepared tree, and by device number on a running
// system, where a node may be reached under several names.
bool SameDevice(const QString& fdLink, const QString& target, bool live, dev_t targetDevice)
{
    if (QFileInfo(fdLink).symLinkTarget() == target)
        return true;
    if (!live)
        return false;
    struct stat info;
    return targetDevice != 0 && ::stat(QFile::encodeName(fdLink).constData(), &info) == 0 && S_ISCHR(info.st_mode) &&
           info.st_rdev == targetDevice;
}

// A process is named once, however many of its descriptors or locks reach the device.
void AppendOnce(QList<CPortHolder>& holders, int pid, const QString& proc)
{
    for (const CPortHolder& holder : holders)
        if (holder.pid == pid)
            return;
    holders.append({pid, ReadFirstLine(QDir(proc).filePath(QStringLiteral("%1/comm").arg(pid)))});
}

}  // namespace

QList<CPortHolder> FindPortHolders(const QString& device, const QString& root)
{
    QList<CPortHolder> holders;
    const bool live = QDir(root).canonicalPath() == QLatin1String("/");
    QString target = QFileInfo(device).canonicalFilePath();
    if (target.isEmpty())
        target = device;
    dev_t targetDevice = 0;
    struct stat info;
    if (live && ::stat(QFile::encodeName(target).constData(), &info) == 0)
        targetDevice = info.st_rdev;
    // Inside a prepared tree the links name the devices as the tree's own processes see them.
    const QString rootPath = QDir(root).absolutePath();
    if (!live && target.startsWith(rootPath + QLatin1Char('/')))
        target = target.mid(rootPath.size());

    const QDir proc(QDir(root).filePath(QStringLiteral("proc")));
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const int id = pid.toInt(&number);
        if (!number)
            continue;
        const QDir fds(proc.filePath(pid + QStringLiteral("/fd")));
        for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            if (SameDevice(fds.filePath(fd), target, live, targetDevice)) {
                AppendOnce(holders, id, proc.path());
                break;
            }
        }
    }
    return holders;
}

QList<CPortHolder> FindLockHolders(const QString& device, const QString& root)
{
    QList<CPortHolder> holders;
    struct stat info;
    if (::stat(QFile::encodeName(device).constData(), &info) != 0)
        return holders;
    // "1: FLOCK  ADVISORY  WRITE 3988 00:19:5 0 EOF": the file as major:minor (hex) of its file
    // system and its inode.
    const QString file = QStringLiteral("%1:%2:%3")
                                 .arg(major(info.st_dev), 2, 16, QLatin1Char('0'))
                                 .arg(minor(info.st_dev), 2, 16, QLatin1Char('0'))
                                 .arg(quint64(info.st_ino));
    const QDir proc(QDir(root).filePath(QStringLiteral("proc")));
    QFile locks(proc.filePath(QStringLiteral("locks")));
    if (!locks.open(QIODevice::ReadOnly))
        return holders;
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QStringList fields = QString::fromLatin1(line).simplified().split(QLatin1Char(' '));
        if (fields.size() < 6 || fields.at(1) != QLatin1String("FLOCK") || fields.at(5) != file)
            continue;
        AppendOnce(holders, fields.at(4).toInt(), proc.path());
    }
    return holders;
}

QString DescribeHolders(const QList<CPortHolder>& holders)
{
    QStringList parts;
    for (const CPortHolder& holder : holders)
        parts.append(QStringLiteral("%1 (PID %2)")
                             .arg(holder.name.isEmpty() ? QStringLiteral("?") : holder.name)
                             .arg(holder.pid));
    return parts.join(QStringLiteral(", "));
}
