#ifndef SIM_CONTROL_H
#define SIM_CONTROL_H

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QSocketNotifier;

// The control channel: a FIFO in the port directory. Every line written to it is
// "<link> <words>" and goes to the module behind that link (see SimModule::Control);
// "<link>" may also be "*" for every module.
class SimControl : public QObject
{
    Q_OBJECT
public:
    // handler(link, words, error) returns false with a message for a line it refused.
    using Handler = std::function<bool(const QString&, const QString&, QString*)>;

    SimControl(const QString& path, Handler handler, QObject* parent = nullptr);
    ~SimControl() override;
    bool Open(QString* error);
    QString Path() const { return mPath; }
    // One line as if it had come through the FIFO; the reply that would be logged.
    QString HandleLine(const QString& line);

private slots:
    void ReadFifo();

private:
    QString mPath;
    Handler mHandler;
    int mRead = -1;
    int mKeepOpen = -1;  // our own writer: without one, every writer that closes means EOF
    QSocketNotifier* mNotifier = nullptr;
    QByteArray mBuffer;
};

#endif
