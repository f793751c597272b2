#ifndef SIM_MODULE_H
#define SIM_MODULE_H

#include "sim_peer.h"
#include "sim_types.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

class SimRegisters;

// One simulated converter module, seen from the module's side of the line: its storage (identity,
// module type, release, firmware versions, configuration header and configuration bytes), its
// status registers, its firmware downloads and the faults it can be told to show. It knows nothing
// of ports or time; the transports (a pseudo-terminal in calvane-sim, SimSerialIF in process) feed
// it the host's bytes and send back what it answers.
//
// Construction takes the same text as the simulator's --module argument:
//     MODEL[,key=value...]     MODEL: kov3g, kov3d, tolk, blank
// Keys (all optional):
//     link=NAME        name of the port link (the transport numbers repeated models when unset)
//     name=TEXT        module name (8 bytes on the wire)
//     serial=TEXT      serial number (8 bytes)
//     board=TEXT       board assembly number (9 bytes)
//     type=N           module type id (0-255; 255 reads as no type)
//     release=X.Y      release version        safeboot=X.Y, app=X.Y   firmware versions
//     fpga=X.Y         image revision of every FPGA      lut=X.Y   revision of every lookup table
//     modstate=N       module state (0-127) reported in the module information
//     protocol=N       protocol version answered (1 for every real module)
//     block=N          transfer block size announced (1-65530, default 256)
//     nyd=N            not-done-yet answers before a download announces its block size (default 0)
//     reboot=MS        how long a reset keeps the module away (default 1500)
//     pace=BAUD[/MS]   line pacing of this module (bits per second at 11 bits a byte, turnaround)
//     state=PATH       keep the storage in this file: what was written survives a restart
//     applayout=MODE   keep, factory or none: what a new application finds at its first run
//     fault=WORDS      a fault, words separated by ':' (fault=status:0x87:0xFA); may repeat
//     scenario words   input=, output=, led=, ... (see Control) set the initial signal scenario
// Unset identity fields are all 0xFF bytes. A factory module of a converter model starts on
// release 1.0 with its model's configuration header and factory configuration bytes; a blank one
// has no identity, no type, no application and no configuration header.
//
// All public operations lock the module, so a test thread may inspect or steer a module that a
// host thread is talking to.
class SimModule : public SimPeer
{
public:
    enum Model
    {
        kKov3G,
        kKov3D,
        kTolk,
        kBlank
    };

    // instance numbers repeated models (1, 2, ...) and goes into the default serial number.
    explicit SimModule(const QString& spec, int instance = 1);
    ~SimModule() override;
    SimModule(const SimModule&) = delete;
    SimModule& operator=(const SimModule&) = delete;

    bool IsValid() const;  // false when the spec could not be used
    QString ErrorString() const;  // why
    Model GetModel() const;
    QString ModelName() const;  // "kov3g", "kov3d", "tolk", "blank"
    QString Link() const;  // link= key, empty when unset
    int RebootDelayMs() const override;
    int PaceBaud() const override;  // 0: unpaced
    int PaceTurnaroundMs() const override;

    // ---- The wire -------------------------------------------------------------------------
    // Bytes from the host; returns what the module answers at once (possibly nothing).
    QByteArray Receive(const QByteArray& fromHost) override;
    // The line has been quiet for a while (a real module's receive time-out; in process: the host
    // found nothing to read). Drops a half-received frame; while the busy fault holds a command,
    // returns one more not-done-yet answer; once the fault is lifted, the held command's answer.
    QByteArray LineIdle() override;
    // True once after the module answered a reset: the transport takes it away for the reboot
    // delay, then calls Boot() and brings it back.
    bool TakeResetRequest() override;
    // True once when a fault (unplug-after) pulled the plug: the transport takes it away until
    // it is plugged in again (Boot() then).
    bool TakeUnplugRequest() override;
    // Power-on: a downloaded application becomes the running one, a half-done transfer is lost.
    void Boot() override;

    // ---- Control (the control channel's words after the module name) ------------------------
    //   scenario KEY=VALUE ...   signal state; "scenario default" restores the model's default
    //   remote on|off            Kov-3D remote-control switch
    //   fault silent|ff|badlen|garbage|busy|none
    //   fault status CMD STATUS  e.g. fault status 0x87 0xFA
    //   fault unplug-after N     pull the plug when data block N+1 arrives
    //   fault at POINT[:N] FAULT a fault put in force once the module reaches a point of its work
    //   reg ADDR VALUE           raw status register byte (kept until "reg clear" or a scenario)
    //   reg clear
    //   set KEY=VALUE ...        module keys as at construction (name, serial, nyd, block, ...)
    // Returns false with a message for a line it does not understand.
    bool Control(const QString& words, QString* error = nullptr) override;
    static QString ControlHelp();  // the vocabulary, for --help
    void ClearFaults();
    QStringList ActiveFaults() const;  // e.g. "silent", "status 0x87 0xfa"
    // What happened that the transport should report, since the last call: an armed fault
    // reached ("reached fault at fpga:3 busy").
    QStringList TakeNotes() override;

    // ---- Storage, for assertions ----------------------------------------------------------
    QByteArray SerialField() const;  // raw 8 bytes
    QByteArray BoardField() const;  // raw 9 bytes
    QByteArray NameField() const;  // raw 8 bytes
    QString SerialNumber() const;  // text up to the first zero byte, one character a byte
    QString BoardAssembly() const;
    QString ModuleName() const;
    quint8 ModuleTypeId() const;
    SimVersion Release() const;
    SimVersion SafeBoot() const;
    SimVersion Application() const;  // the running application
    SimVersion PendingApplication() const;  // downloaded, runs after the next reset; none if none
    int ModuleState() const;
    quint8 ProtocolVersion() const;
    int BlockSize() const;
    QByteArray ConfigHeader() const;  // as last written (the factory header initially)
    bool HasBlock(quint8 fpga, quint8 block) const;
    QByteArray ConfigBlock(quint8 fpga, quint8 block) const;  // empty when the header lacks it
    bool SetConfigBlock(quint8 fpga, quint8 block, const QByteArray& bytes);
    SimVersion FpgaRevision(quint8 fpga) const;
    SimVersion LutRevision(quint8 fpga, quint8 table) const;
    QByteArray Registers() const;  // 64 bytes at interface 1, device 0, addresses 0-63
    quint8 Register(int address) const;
    QList<SimImage> ReceivedImages() const;
    QList<quint8> ReceivedCommands() const;  // command code of every complete frame, in order
    void ClearLog();  // empties both lists above
    bool SaveState() const;  // to the state= file; true when there is none

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    // The standard library's lock and not Qt's: Qt's recursive mutex is locked inside a Qt the
    // race detector cannot see into, so every access it guards would be reported as unguarded.
    mutable std::recursive_mutex mMutex;
};

#endif
