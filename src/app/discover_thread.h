#ifndef DISCOVER_THREAD_H
#define DISCOVER_THREAD_H

#include <atomic>

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QThread>

class CCmdEngine;
class CSerialIF;

typedef QList<int> QIntList;
Q_DECLARE_METATYPE(QIntList)

// One pass over every serial port: which of them answer as converters, with their names and
// serial numbers. Probing a silent port costs a read time-out, hence the thread.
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

signals:
    void PostAppStatusMessage(QString message);
    void PostDeviceAddedList(QStringList deviceNameList, QIntList deviceIndexList, QStringList serialIDList);

protected:
    void run() override;

private:
    CCmdEngine* mEngine = nullptr;
    CSerialIF* mSerial = nullptr;
    std::atomic<bool> mProbing{false};
};

#endif
