#ifndef SIM_SERIAL_IF_H
#define SIM_SERIAL_IF_H

#include "serial_if.h"
#include "sim_module.h"
#include "sim_trace.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <mutex>

// Simulated modules in process, behind the byte-pipe interface, for fast engine and window tests.
// Each module that is attached is one port, in the order the modules were added. A read with
// nothing to answer returns 0 bytes at once (a real line waits 0.5 s), and counts as the line
// going quiet for the module (see SimModule::LineIdle).
//
// A module that answered a reset is absent from the port list for its reboot delay and then
// present again (ModuleDetached, then ModuleAttached once the delay has run out and the object
// noticed it: on any call, or from its timer while an event loop runs). Unplug/Plug and the
// unplug-after fault do the same without a time limit. An open port whose module went away
// reads as -1 and swallows writes until it is closed.
//
// Module indices (order of adding) stay fixed for the object's life; port indices are positions
// in the list of the last QuerySerialPorts. Thread-safe: the host may run on a worker thread
// while a test steers modules.
class SimSerialIF : public QObject, public CSerialIF
{
    Q_OBJECT
public:
    explicit SimSerialIF(QObject* parent = nullptr);
    ~SimSerialIF() override;

    // Adds a module from a --module text ("kov3g,serial=3G000007"); returns its module index,
    // or -1 (ErrorString says why). It is attached at once.
    int AddModule(const QString& spec);
    QString ErrorString() const;
    int ModuleCount() const;
    SimModule& Module(int moduleIndex);
    const SimModule& Module(int moduleIndex) const;
    // Takes a module away for good (its index stays taken). An open port on it goes dead.
    void RemoveModule(int moduleIndex);
    void Unplug(int moduleIndex);
    void Plug(int moduleIndex);  // powers it on again (SimModule::Boot)
    bool IsAttached(int moduleIndex) const;  // in the port list now
    // The control channel's line for one module ("fault silent", "scenario input=none", ...).
    bool Control(int moduleIndex, const QString& words, QString* error = nullptr);

    int PortOfModule(int moduleIndex) const;  // position in the last query's list, or -1
    int ModuleOfPort(int port) const;  // module index, or -1
    int OpenModule() const;  // module index of the open port, or -1

    // Every frame both directions with a time stamp, in hex (as calvane-sim --trace).
    void SetTraceFile(const QString& path);

    // CSerialIF
    void QuerySerialPorts() override;
    bool OpenSerialPort(int index) override;
    int CloseSerialPort() override;
    bool IsOpen() const override;
    int GetSerialPortCount() const override;
    int StreamIn(unsigned char* buffer, unsigned int count) override;
    int StreamOut(const unsigned char* buffer, unsigned int count) override;
    int FlushInput() override;

signals:
    void ModuleAttached(int moduleIndex);
    void ModuleDetached(int moduleIndex);

private:
    struct Slot;
    void CheckReboots();  // lock held
    void Detach(int moduleIndex, bool reboot);
    void TakeEvents(int moduleIndex);  // lock held: reset/unplug requests after a Receive
    bool Attached(int moduleIndex) const;
    QString PortName(int moduleIndex) const;

    // The standard library's lock and not Qt's: Qt's recursive mutex is locked inside a Qt the
    // race detector cannot see into, so every access it guards would be reported as unguarded.
    mutable std::recursive_mutex mMutex;
    QList<std::shared_ptr<Slot>> mSlots;
    QList<int> mPorts;  // module index per port (last query)
    int mOpen = -1;  // module index of the open port
    bool mOpenDead = false;  // the open port's module went away
    QByteArray mPending;  // module output not yet read by the host
    QString mError;
    std::unique_ptr<SimTrace> mTrace;
    QElapsedTimer mClock;
};

#endif
