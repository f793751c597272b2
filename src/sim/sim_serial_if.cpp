/*
 * Presents simulated modules to the host as serial ports. Modules sit in slots with fixed indexes,
 * QuerySerialPorts maps the attached ones to port numbers, and one port at a time can be open.
 * StreamOut hands bytes to the open module and queues its answer in mPending, where StreamIn reads
 * it; the module's reset and unplug requests are handled after that. CheckReboots brings modules
 * back when they are due, from a timer or when the host calls in. mMutex guards this state and has
 * to be recursive, since locked methods call one another.
 */
#include "sim_serial_if.h"

#include <QMutexLocker>
#include <QTimer>

#include <cstring>

// A slot is attached only while none of the three flags is set. They are independent, so a module
// can be unplugged during its reboot, and backAt counts only while rebooting is set.
struct SimSerialIF::Slot
{
    std::unique_ptr<SimModule> module;
    QString name;  // as a port link would be called
    bool removed = false;
    bool unplugged = false;
    bool rebooting = false;
    qint64 backAt = 0;  // on mClock
};

SimSerialIF::SimSerialIF(QObject* parent)
    : QObject(parent)
{
    // backAt is measured on this clock, so it has to run before the first reset.
    mClock.start();
}

SimSerialIF::~SimSerialIF() = default;

int SimSerialIF::AddModule(const QString& spec)
{
    QMutexLocker lock(&mMutex);
    const QString model = spec.section(QLatin1Char(','), 0, 0).trimmed().toLower();
    // Removed slots still count, so numbers keep rising: without link names, two modules of model
    // abc become abc and abc-2.
    int instance = 1;
    for (const auto& s : mSlots)
        if (s->module->ModelName() == model)
            ++instance;
    auto slot = std::make_shared<Slot>();
    slot->module = std::make_unique<SimModule>(spec, instance);
    if (!slot->module->IsValid()) {
        mError = slot->module->ErrorString();
        return -1;
    }
    slot->name = slot->module->Link();
    if (slot->name.isEmpty())
        slot->name = instance == 1 ? model : QStringLiteral("%1-%2").arg(model).arg(instance);
    mSlots.append(slot);
    const int index = mSlots.size() - 1;
    emit ModuleAttached(index);
    return index;
}

QString SimSerialIF::ErrorString() const
{
    QMutexLocker lock(&mMutex);
    return mError;
}

int SimSerialIF::ModuleCount() const
{
    QMutexLocker lock(&mMutex);
    return mSlots.size();
}

SimModule& SimSerialIF::Module(int moduleIndex)
{
    // The lock covers only the lookup and the reference outlives it; RemoveModule merely marks a
    // slot, so the module behind the reference stays.
    QMutexLocker lock(&mMutex);
    return *mSlots.at(moduleIndex)->module;
}

const SimModule& SimSerialIF::Module(int moduleIndex) const
{
    QMutexLocker lock(&mMutex);
    return *mSlots.at(moduleIndex)->module;
}

bool SimSerialIF::Attached(int i) const
{
    const Slot& s = *mSlots.at(i);
    return !s.removed && !s.unplugged && !s.rebooting;
}

QString SimSerialIF::PortName(int i) const
{
    return mSlots.at(i)->name;
}

void SimSerialIF::Detach(int i, bool reboot)
{
    Slot& s = *mSlots.at(i);
    // Taken before the flags change, so that the signal goes out only when the module really
    // leaves, not on a second unplug.
    const bool was = Attached(i);
    if (reboot && !s.removed && !s.unplugged) {
        s.rebooting = true;
        const int delay = s.module->RebootDelayMs();
        // Another reset while the module is away moves this later; the earlier timer then finds it
        // not yet due and changes nothing.
        s.backAt = mClock.elapsed() + delay;
        // Bring it back from this object's thread even when nobody calls in meanwhile. A coarse
        // timer may fire up to 5 % early, before the module is due, and nothing would look again.
        QMetaObject::invokeMethod(
                this,
                [this, delay] {
                    QTimer::singleShot(delay + 1, Qt::PreciseTimer, this, [this] {
                        QMutexLocker lock(&mMutex);
                        CheckReboots();
                    });
                },
                Qt::QueuedConnection);
    } else if (!reboot) {
        s.unplugged = true;
    }
    // The open port stays dead even after the module is back, until the host closes it or opens a
    // port again.
    if (mOpen == i)
        mOpenDead = true;
    if (mTrace)
        mTrace->Note(s.name, reboot ? QStringLiteral("reset: away for %1 ms").arg(s.module->RebootDelayMs())
                                    : QStringLiteral("unplugged"));
    if (was)
        emit ModuleDetached(i);
}

void SimSerialIF::CheckReboots()
{
    const qint64 now = mClock.elapsed();
    for (int i = 0; i < mSlots.size(); ++i) {
        Slot& s = *mSlots[i];
        if (s.rebooting && now >= s.backAt) {
            s.rebooting = false;
            s.module->Boot();
            // Pulled again as it came up (a fault armed at its restart).
            if (s.module->TakeUnplugRequest()) {
                s.unplugged = true;
                continue;
            }
            if (mTrace)
                mTrace->Note(s.name, QStringLiteral("back"));
            // A module unplugged during its reboot is still detached here and must not be
            // announced.
            if (Attached(i))
                emit ModuleAttached(i);
        }
    }
}

void SimSerialIF::TakeEvents(int i)
{
    SimModule& m = *mSlots.at(i)->module;
    if (m.TakeResetRequest())
        Detach(i, true);
    if (m.TakeUnplugRequest())
        Detach(i, false);
}

void SimSerialIF::RemoveModule(int moduleIndex)
{
    QMutexLocker lock(&mMutex);
    Slot& s = *mSlots.at(moduleIndex);
    const bool was = Attached(moduleIndex);
    // This is final, as Plug refuses a removed slot. The slot stays in the list so that other
    // indexes do not shift.
    s.removed = true;
    if (mOpen == moduleIndex)
        mOpenDead = true;
    if (was)
        emit ModuleDetached(moduleIndex);
}

void SimSerialIF::Unplug(int moduleIndex)
{
    QMutexLocker lock(&mMutex);
    Detach(moduleIndex, false);
}

void SimSerialIF::Plug(int moduleIndex)
{
    QMutexLocker lock(&mMutex);
    Slot& s = *mSlots.at(moduleIndex);
    if (s.removed || !s.unplugged)
        return;
    s.unplugged = false;
    s.rebooting = false;
    s.module->Boot();
    // Booting can raise an unplug request at once; the module then never counted as attached, so
    // neither signal is sent.
    if (s.module->TakeUnplugRequest()) {
        s.unplugged = true;
        return;
    }
    if (mTrace)
        mTrace->Note(s.name, QStringLiteral("plugged in"));
    emit ModuleAttached(moduleIndex);
}

bool SimSerialIF::IsAttached(int moduleIndex) const
{
    QMutexLocker lock(&mMutex);
    // A module that is due has to come back before the question is answered, so even this const
    // query can emit ModuleAttached.
    const_cast<SimSerialIF*>(this)->CheckReboots();
    return moduleIndex >= 0 && moduleIndex < mSlots.size() && Attached(moduleIndex);
}

bool SimSerialIF::Control(int moduleIndex, const QString& words, QString* error)
{
    QMutexLocker lock(&mMutex);
    const QString w = words.trimmed().toLower();
    if (w == QLatin1String("unplug")) {
        Unplug(moduleIndex);
        return true;
    }
    if (w == QLatin1String("plug")) {
        Plug(moduleIndex);
        return true;
    }
    return mSlots.at(moduleIndex)->module->Control(words, error);
}

int SimSerialIF::PortOfModule(int moduleIndex) const
{
    QMutexLocker lock(&mMutex);
    return mPorts.indexOf(moduleIndex);
}

int SimSerialIF::ModuleOfPort(int port) const
{
    QMutexLocker lock(&mMutex);
    return mPorts.value(port, -1);
}

int SimSerialIF::OpenModule() const
{
    QMutexLocker lock(&mMutex);
    return mOpen;
}

void SimSerialIF::SetTraceFile(const QString& path)
{
    QMutexLocker lock(&mMutex);
    mTrace = std::make_unique<SimTrace>();
    // A null mTrace means tracing is off, so a file that cannot be opened also ends an earlier
    // trace.
    if (!mTrace->Open(path))
        mTrace.reset();
}

// ---- CSerialIF -----------------------------------------------------------------------------

void SimSerialIF::QuerySerialPorts()
{
    QMutexLocker lock(&mMutex);
    CheckReboots();
    // Port numbers are positions in this snapshot: with modules 0 and 2 attached, port 1 is module
    // 2. They hold until the next query, even if a module leaves meanwhile.
    mPorts.clear();
    for (int i = 0; i < mSlots.size(); ++i)
        if (Attached(i))
            mPorts.append(i);
}

bool SimSerialIF::OpenSerialPort(int index)
{
    QMutexLocker lock(&mMutex);
    CheckReboots();
    if (index < 0 || index >= mPorts.size())
        return false;
    // A bad index has left the current port open; from here on it is closed, even if the new
    // module turns out to be away.
    CloseSerialPort();
    const int m = mPorts[index];
    if (!Attached(m))
        return false;
    mOpen = m;
    mOpenDead = false;
    mPending.clear();
    return true;
}

int SimSerialIF::CloseSerialPort()
{
    QMutexLocker lock(&mMutex);
    if (mOpen < 0)
        return -1;
    mOpen = -1;
    mOpenDead = false;
    mPending.clear();
    return 0;
}

bool SimSerialIF::IsOpen() const
{
    QMutexLocker lock(&mMutex);
    return mOpen >= 0;
}

int SimSerialIF::GetSerialPortCount() const
{
    QMutexLocker lock(&mMutex);
    return mPorts.size();
}

int SimSerialIF::StreamIn(unsigned char* buffer, unsigned int count)
{
    QMutexLocker lock(&mMutex);
    CheckReboots();
    if (mOpen < 0)
        return 0;
    if (mPending.isEmpty() && !mOpenDead) {
        // Nothing to read: on a real line the host would now sit out its time-out.
        const QByteArray more = mSlots.at(mOpen)->module->LineIdle();
        if (mTrace)
            mTrace->ToHost(PortName(mOpen), more);
        mPending += more;
    }
    // Answers queued before the module went away are still delivered; -1 comes only once the queue
    // is empty.
    if (mPending.isEmpty())
        return mOpenDead ? -1 : 0;
    const int n = qMin<int>(int(count), mPending.size());
    std::memcpy(buffer, mPending.constData(), size_t(n));
    mPending.remove(0, n);
    return n;
}

int SimSerialIF::StreamOut(const unsigned char* buffer, unsigned int count)
{
    QMutexLocker lock(&mMutex);
    CheckReboots();
    if (mOpen < 0)
        return 0;
    if (mOpenDead)
        return -1;
    const QByteArray bytes(reinterpret_cast<const char*>(buffer), int(count));
    const QByteArray answer = mSlots.at(mOpen)->module->Receive(bytes);
    if (mTrace) {
        mTrace->FromHost(PortName(mOpen), bytes);
        mTrace->ToHost(PortName(mOpen), answer);
    }
    mPending += answer;
    // This comes last so that the answer to a reset is traced and queued before the detach is
    // announced.
    TakeEvents(mOpen);
    return int(count);
}

int SimSerialIF::FlushInput()
{
    QMutexLocker lock(&mMutex);
    mPending.clear();
    return 0;
}
