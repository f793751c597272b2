#ifndef DISCOVER_THREAD_H
#define DISCOVER_THREAD_H

#include <atomic>

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QThread>

#include "hand_over.h"

class CCmdEngine;
class CSerialIF;

typedef QList<int> QIntList;
Q_DECLARE_METATYPE(QIntList)

// One pass over every serial port: which of them answer as converters, with their names and
// serial numbers. Probing a silent port costs a read time-out, hence the thread. Where the
// serial link can make further links, every port is probed on a link of its own at the same
// time, so that a pass costs its slowest port and not the sum of them all; the results are
// gathered in port order, so the lists and messages are those of one port after another.
class DiscoverThread : public QThread
{
    Q_OBJECT

public:
    explicit DiscoverThread(QObject* parent = nullptr);

    // The engine, and the serial link it talks through; set once when the window has both.
    void SetEngine(CCmdEngine* engine, CSerialIF* serial);

    // Starts a pass. The port is taken from this moment, so IsProbing() never shows a gap
    // between the request and the thread getting going.
    void Begin(QThread::Priority priority = QThread::InheritPriority);

    // True from Begin() until the last port is closed: while it is, nobody else may use the
    // serial link. (isRunning() stays true a little longer, while the result is posted.)
    bool IsProbing() const { return mProbing; }
    // Given when run() ends; taken by the window after wait(), before the engine and the link
    // the pass used are touched or destroyed.
    const HandOver& Ended() const { return mEnded; }

    // The status line of a pass that found nothing, naming the ports the user could make
    // usable (permission denied, held by another program: holders names who, where known) and
    // where to find out more on an installed system.
    static QString NothingFoundMessage(int denied, int busy, const QString& holders = QString());
    // How many ports the last pass could not open; read after it has ended.
    int RefusedPortCount() const { return mRefused; }

signals:
    void PostAppStatusMessage(QString message);
    void PostDeviceAddedList(QStringList deviceNameList, QIntList deviceIndexList, QStringList serialIDList);

protected:
    void run() override;

private:
    CCmdEngine* mEngine = nullptr;
    CSerialIF* mSerial = nullptr;
    std::atomic<bool> mProbing{false};
    std::atomic<int> mRefused{0};
    HandOver mEnded;
};

#endif
