#ifndef SIM_PTY_H
#define SIM_PTY_H

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;
class QTimer;
class SimDeadlines;
class SimPeer;
class SimTrace;

// One simulated module (or a recorded one played back) on a pseudo-terminal: the master side is the module's end of the cable,
// the slave device is what the host opens, reached through the link DIR/NAME. A reset or an
// unplug closes the terminal and removes the link, as a converter that drops off the USB bus;
// it comes back on a fresh terminal under the same link.
class SimPtyPort : public QObject
{
    Q_OBJECT
public:
    SimPtyPort(SimPeer& module, const QString& dir, const QString& link, SimTrace* trace, QObject* parent = nullptr);
    ~SimPtyPort() override;

    QString Link() const { return mLink; }
    QString LinkPath() const;
    bool IsPresent() const { return mMaster >= 0; }
    // Line pacing at 11 bits a byte (8 data, parity, start and stop bits) and a turnaround
    // before every answer; baud 0 is unpaced.
    void SetPacing(int baud, int turnaroundMs);
    bool Open(QString* error);  // new terminal, link made
    void Unplug();  // gone until Plug
    void Plug();  // power-on, new terminal
    // The control channel's words for this module (plug and unplug included).
    bool Control(const QString& words, QString* error);

private slots:
    void ReadMaster();
    void LineQuiet();
    void HostClosed();

private:
    // arrivedUs: when the last byte of the command is (or will be, on a paced line) off the
    // line; the answer is timed from that, so the module's own wake-up delays nothing.
    void Process(const QByteArray& bytes, qint64 arrivedUs);
    void Send(const QByteArray& bytes, qint64 sinceUs);
    void AfterAnswer();
    // What the module asked to be told (an armed fault reached), on stderr with the control
    // channel's answers.
    void ReportNotes();
    void Close();
    // Reports, once for each change, the line settings the host has set on the terminal.
    void ReportLineSettings();
    qint64 LineTimeUs(int bytes) const;

    SimPeer& mModule;
    QString mDir;
    QString mLink;
    SimTrace* mTrace;
    int mMaster = -1;
    int mSlave = -1;  // held open so that the master never sees a hang-up
    QSocketNotifier* mNotifier = nullptr;
    int mCloseWatch = -1;  // inotify: a host closed the terminal
    QSocketNotifier* mCloseNotifier = nullptr;
    QTimer* mQuiet;
    SimDeadlines* mDeadlines;
    int mBaud = 0;
    qint64 mTurnaroundUs = 0;
    qint64 mInFreeAtUs = 0;  // pacing: when the line is free again, per direction
    qint64 mOutFreeAtUs = 0;
    bool mLeaving = false;  // a reset or unplug is under way
    bool mUnplugged = false;  // stays away until plugged in again
    int mGeneration = 0;  // ignores paced deliveries for a terminal that is gone
    QString mLineSeen;  // the line settings last reported for this terminal
};

#endif
