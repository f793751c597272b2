#ifndef SIM_MODULE_IMPL_H
#define SIM_MODULE_IMPL_H

// Private to the simulated module's sources.
#include "sim_module.h"
#include "sim_registers.h"

#include <QMap>

struct SimBlockDef
{
    quint8 id = 0;
    quint16 start = 0;
    quint16 count = 0;
};

// Where an armed fault waits: a download (its set-up, or one of its data blocks), the
// configuration header write, a configuration write, the reset command, the restart.
enum SimFaultPoint
{
    kPointNone,
    kPointApplication,
    kPointFpga,
    kPointTable,
    kPointHeader,
    kPointConfig,
    kPointReset,
    kPointRestart
};

struct SimFpgaDef
{
    quint8 id = 0;
    quint8 interface = 0;
    quint8 device = 0;
    QList<SimBlockDef> blocks;
};

struct SimModule::Impl
{
    // Construction
    bool valid = true;
    QString error;
    Model model = kBlank;
    QString modelName;
    int instance = 1;
    QString link;
    QString statePath;

    // Storage (what the module keeps over a power cycle)
    QByteArray name, serial, board;  // 8, 8, 9 bytes; 0xFF bytes when unset
    quint8 type = 0xFF;
    SimVersion release, safeBoot, application, pendingApplication;
    int modState = 0;
    QByteArray header;  // configuration header as written
    QList<SimFpgaDef> fpgas;  // ... and as understood
    QByteArray storage;  // configuration storage
    char storageFill = 0;
    QMap<quint8, SimVersion> fpgaRev;
    QMap<quint16, SimVersion> lutRev;  // key fpga << 8 | table
    QMap<quint64, quint8> deviceMemory;  // key interface << 40 | device << 32 | address

    // Behaviour
    quint8 protocol = 1;
    int blockSize = 256;
    int nyd = 0;
    int rebootMs = 1500;
    int paceBaud = 0;
    int paceTurnaroundMs = 0;
    // What a newly downloaded application finds when it first runs (applayout=).
    enum AppLayout
    {
        kLayoutKeep,
        kLayoutFactory,
        kLayoutNone
    } appLayout = kLayoutKeep;

    // Signal and registers
    std::unique_ptr<SimRegisters> regs;
    QMap<int, quint8> regOverride;

    // The line
    QByteArray in;
    enum Transfer
    {
        kNone,
        kHostSends,
        kHostReceives
    } transfer = kNone;
    quint8 transferCommand = 0;
    QByteArray transferData;
    quint32 transferExpected = 0;
    quint32 transferOffset = 0;
    quint8 tFpga = 0, tBlock = 0, tInterface = 0, tDevice = 0;
    quint32 tAddress = 0;
    SimImage tImage;

    // Faults
    bool silent = false, ff = false, badlen = false, garbage = false, busy = false;
    QMap<quint8, quint8> statusFault;
    int unplugAfter = -1;
    int blocksSinceFault = 0;
    QByteArray held;  // command held by the busy fault
    bool resetRequest = false, unplugRequest = false;
    // A new application starts without a configuration header, as after a layout change.
    bool newLayout = false;
    // One fault armed at a point of the module's work (fault at POINT[:N] WORDS), fired once.
    SimFaultPoint armedPoint = kPointNone;
    int armedAt = -1;  // the data block (downloads) or configuration write (config); -1: the first frame
    QString armedFault;  // unplug, powercut, silent, ff, badlen, garbage or busy
    int configWritesSeen = 0;  // since the fault was armed
    int transferBlocks = 0;  // data blocks the current transfer has taken
    QStringList notes;  // for the transport to report: an armed fault reached

    // Log
    QList<SimImage> images;
    QList<quint8> commands;

    // sim_module.cpp
    bool ApplyOption(const QString& key, const QString& value, bool atStart);
    void FactoryState();
    bool ParseHeader(const QByteArray& header, QList<SimFpgaDef>* out) const;
    const SimBlockDef* FindBlock(quint8 fpga, quint8 block) const;
    QByteArray BlockBytes(const SimBlockDef& b) const;
    void WriteStorage(int at, const QByteArray& bytes);
    void UpdatePersonality();
    QByteArray RegisterImage() const;
    bool SetFault(const QStringList& words, QString* error);
    bool LoadState();
    bool SaveState() const;
    void Boot();

    // sim_fault_points.cpp
    bool ArmFault(const QStringList& words, QString* err);
    QString ArmedFaultText() const;
    // The frame with this command reaches the armed point: the fault is put in force. True when
    // the frame is lost with the module (plug pulled, power cut) and is not to be answered.
    bool FireArmedFaultAt(quint8 command);
    void FireArmedFaultAtRestart();

    // sim_module_wire.cpp
    QByteArray Receive(const QByteArray& bytes);
    QByteArray Frame(const QByteArray& frame);
    QByteArray Answer(const QByteArray& frame);
    void EndInterruptedTransfer(quint8 command);
    QByteArray Abort();
    QByteArray AnswerIdentity(const QByteArray& frame);
    QByteArray WriteIdentity(const QByteArray& frame);
    QByteArray StartConfigTransfer(const QByteArray& frame);
    QByteArray ConfigDirect(const QByteArray& frame);
    QByteArray StartDeviceTransfer(const QByteArray& frame);
    QByteArray BeginTransfer(quint8 command, quint32 count, bool hostSends, const QByteArray& toHost);
    QByteArray DeviceDirect(const QByteArray& frame);
    QByteArray Dress(quint8 command, QByteArray response);
    QByteArray Download(quint8 command, const QByteArray& f);
    QByteArray DataBlock(const QByteArray& f);
    QByteArray DataRequest(const QByteArray& f);
    QByteArray Complete();
    void FinishImage();
    void LogPartialImage();  // a download ended before its end-of-transfer
    // A download cut short: the part it was replacing is erased (application none, FPGA or
    // table revision unset).
    void LosePart();
    // A new application's first run, as applayout= says.
    void StartNewApplication();
    QByteArray ReadDevice(quint8 iface, quint8 dev, quint32 address, quint32 count) const;
    void WriteDevice(quint8 iface, quint8 dev, quint32 address, const QByteArray& bytes);
    quint8 FpgaIdOf(quint8 iface, quint8 dev) const;
};

#endif
