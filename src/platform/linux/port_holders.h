#ifndef PORT_HOLDERS_H
#define PORT_HOLDERS_H

#include <QList>
#include <QString>

// A process that has a device open, as /proc tells it.
struct CPortHolder
{
    int pid = 0;
    QString name;  // /proc/PID/comm
};

// Every process below root's /proc with a descriptor on the device node (a link such as a port
// directory's entry is followed first). root is "/" on a running system; tests give a prepared
// tree. Processes whose descriptors we may not read are missed, not reported.
QList<CPortHolder> FindPortHolders(const QString& device, const QString& root = QStringLiteral("/"));

// The processes that hold a flock on the device node, from root's /proc/locks: exactly the
// program that keeps it, where the descriptors above may show others that only have it open.
QList<CPortHolder> FindLockHolders(const QString& device, const QString& root = QStringLiteral("/"));

// "minicom (PID 4242)", or empty when nobody is known.
QString DescribeHolders(const QList<CPortHolder>& holders);

#endif
