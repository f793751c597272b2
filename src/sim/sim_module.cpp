/*
 * Models a hardware module that a host talks to over a wire, with identity fields, versions, block
 * storage, status registers and faults that can be switched on. The constructor turns a text such
 * as "kov3g,serial=X" into factory state, lays the options over it, then reads or creates the JSON
 * state file. After that, Control changes the running module, Receive passes host bytes on, and
 * Boot plays a restart, in which a pending application takes over. The public methods that touch
 * module state take the mutex and then work on the shared Impl. Impl's own methods take no lock
 * here and call one another, so they need a caller that already holds it.
 */
#include "sim_module.h"
#include "sim_frame.h"
#include "sim_module_impl.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// Identity texts travel as fixed-width fields: UTF-8, cut to the width, padded with zeros.
QByteArray Field(const QString& text, int width)
{
    // The word "unset" gives a field of 0xFF bytes, the same content FactoryState gives the
    // identity of a blank module.
    if (text == QLatin1String("unset"))
        return QByteArray(width, char(0xFF));
    // The cut counts bytes, not characters, and guarantees that the padding length below is never
    // negative. "KOV-3G" at width 8 becomes its six bytes and two zeros.
    QByteArray b = text.toUtf8().left(width);
    b.append(QByteArray(width - b.size(), '\0'));
    return b;
}

// Reads up to the first zero byte. A field filled to its full width has no zero and is taken
// whole, and an unset one comes back as a row of 0xFF characters, not as empty text.
QString FieldText(const QByteArray& field)
{
    const int zero = field.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? field : field.left(zero));
}

// Both limits are inclusive, and on failure the target keeps its old value, which callers use to
// hold on to a default.
bool ParseInt(const QString& text, int low, int high, int* out)
{
    bool ok = false;
    // Base 0 follows the C prefixes, so "0x10" gives 16 and "010" is read as octal and gives 8.
    const int n = text.toInt(&ok, 0);
    if (!ok || n < low || n > high)
        return false;
    *out = n;
    return true;
}

// Factory values of one model, which FactoryState copies into the module. The text pointers refer
// to string literals and stay valid for the whole run.
struct ModelInfo
{
    const char* name;
    SimModule::Model model;
    int type;
    const char* moduleName;
    const char* serialPrefix;
    const char* board;
    const char* header;  // hex
    // The key has the same form as in lutRev: 0x0001 is table 1 of FPGA 0.
    QList<quint16> tables;  // fpga << 8 | table
};

const QList<ModelInfo>& Models()
{
    // The header of kov3g reads: 01 FPGA; id 00, 01 block, interface 01, device 00; then block id
    // 00, start 0000, count 0004. That is 1 + 4 + 5 = 10 bytes, the exact length ParseHeader
    // insists on. The header of kov3d adds a second FPGA, id 01, without blocks, at interface 01,
    // device 01.
    static const QList<ModelInfo> models = {
            {"kov3g", SimModule::kKov3G, 1, "KOV-3G", "3G", "KOV3G-100", "01000101000000000004", {0x0000}},
            {"kov3d",
             SimModule::kKov3D,
             3,
             "KOV-3D",
             "3D",
             "KOV3D-100",
             "0200010100000000000301000101",
             {0x0000, 0x0001}},
            {"tolk", SimModule::kTolk, 2, "TOLK", "TK", "TOLK-100", "01000101000000000004", {}},
            {"blank", SimModule::kBlank, 0xFF, "", "", "", "", {}},
    };
    return models;
}

// The match is case-sensitive, so the constructor lowers the name first. The pointer refers to the
// static list and stays valid, and null means an unknown model.
const ModelInfo* FindModel(const QString& name)
{
    for (const ModelInfo& m : Models())
        if (name == QLatin1String(m.name))
            return &m;
    return nullptr;
}

}  // namespace

bool SimVersion::Parse(const QString& text, SimVersion* out)
{
    // "none" is a valid version text and gives the default value, which also stands for a missing
    // application.
    if (text == QLatin1String("none")) {
        *out = SimVersion();
        return true;
    }
    const QStringList parts = text.split(QLatin1Char('.'));
    int ma = 0, mi = 0;
    // Exactly two numbers are needed, so "1" and "1.2.3" fail and leave the target untouched. The
    // parts go through ParseInt, so a leading zero means octal here too: "1.010" is version 1.8.
    if (parts.size() != 2 || !ParseInt(parts[0], 0, 255, &ma) || !ParseInt(parts[1], 0, 255, &mi))
        return false;
    *out = SimVersion(quint8(ma), quint8(mi));
    return true;
}

// ---- Construction --------------------------------------------------------------------------

SimModule::SimModule(const QString& spec, int instance)
    : d(new Impl)
{
    // Must be set before FactoryState, which builds the serial number from it.
    d->instance = instance;
    const QStringList parts = spec.split(QLatin1Char(','));
    d->modelName = parts.value(0).trimmed().toLower();
    const ModelInfo* info = FindModel(d->modelName);
    if (!info) {
        // A bad spec throws nothing. The object exists but is marked invalid, and the caller has
        // to ask IsValid and ErrorString before using it.
        d->valid = false;
        d->error = QStringLiteral("unknown model '%1' (kov3g, kov3d, tolk, blank)").arg(d->modelName);
        return;
    }
    d->model = info->model;
    // Factory values come first so that the options below overwrite them. The call needs the model
    // and its name to be set already.
    d->FactoryState();
    QList<QPair<QString, QString>> later;
    for (int i = 1; i < parts.size(); ++i) {
        const QString item = parts[i].trimmed();
        // Empty items are skipped, so a doubled or trailing comma does no harm.
        if (item.isEmpty())
            continue;
        const int eq = item.indexOf(QLatin1Char('='));
        // Refuses both a missing equals sign and an empty key: "=5" finds it at 0, "nyd" gives -1.
        if (eq <= 0) {
            d->valid = false;
            d->error = QStringLiteral("'%1' is not KEY=VALUE").arg(item);
            return;
        }
        // Only the first equals sign splits, so a value may contain more of them. It cannot
        // contain a comma, since that has already split the spec.
        const QString key = item.left(eq).toLower(), value = item.mid(eq + 1);
        // Faults and the scenario come after the storage, which may change the module type.
        if (key == QLatin1String("fault") || key == QLatin1String("faults")) {
            later.append({key, value});
            continue;
        }
        if (!d->ApplyOption(key, value, true)) {
            d->valid = false;
            return;
        }
    }
    // An existing state file wins over the options for what it stores, such as identity, versions
    // and storage, because it is read after them. Options it does not store, such as nyd, block or
    // pace, stay in force. If there is no file yet, one is written from the factory values plus
    // the options.
    if (!d->statePath.isEmpty()) {
        if (QFile::exists(d->statePath)) {
            if (!d->LoadState()) {
                d->valid = false;
                return;
            }
        } else if (!d->SaveState()) {
            d->valid = false;
            d->error = QStringLiteral("cannot write the state file %1").arg(d->statePath);
            return;
        }
    }
    // ApplyOption hands these to SetFault and leaves the message in the error text if one is
    // refused.
    for (const auto& kv : later)
        if (!d->ApplyOption(kv.first, kv.second, true)) {
            d->valid = false;
            return;
        }
}

SimModule::~SimModule() = default;

// Needs a known model: except for the blank one, the table entry is used without a null check.
void SimModule::Impl::FactoryState()
{
    const ModelInfo* info = FindModel(modelName);
    if (model == kBlank) {
        name = serial = QByteArray(8, char(0xFF));
        board = QByteArray(9, char(0xFF));
        type = 0xFF;
        release = SimVersion();
        // A blank module still has a safe-boot program, so it can answer, but it has no
        // application and therefore module state 0.
        safeBoot = SimVersion(1, 0);
        application = SimVersion();
        modState = 0;
        header.clear();
        fpgas.clear();
        // Bytes never written read as 0xFF on a blank module and as zero on the others.
        storageFill = char(0xFF);
    } else {
        name = Field(QString::fromLatin1(info->moduleName), 8);
        // A two-letter prefix and six padded digits fill the eight bytes exactly: instance 7 of
        // kov3g gives "3G000007". From 1000000 on, Field cuts the last digits, so different
        // instances can share a serial number.
        serial = Field(
                QStringLiteral("%1%2").arg(QLatin1String(info->serialPrefix)).arg(instance, 6, 10, QLatin1Char('0')),
                8);
        board = Field(QString::fromLatin1(info->board), 9);
        type = quint8(info->type);
        release = safeBoot = application = SimVersion(1, 0);
        modState = 1;
        header = QByteArray::fromHex(info->header);
        // The raw header stays the master copy that is saved. The FPGA list is derived from it and
        // has to be parsed again whenever the header changes.
        ParseHeader(header, &fpgas);
        storageFill = 0;  // every factory setting of the three models packs to zero bytes
        for (const SimFpgaDef& f : fpgas)
            fpgaRev[f.id] = SimVersion(1, 0);
        for (quint16 t : info->tables)
            lutRev[t] = SimVersion(1, 0);
    }
    pendingApplication = SimVersion();
    storage.clear();
    // Comes after the type is set, because the type selects the status registers.
    UpdatePersonality();
}

// Serves the constructor with atStart true and the "set" control line with false. On failure it
// returns false with the reason in the error text. Options applied by earlier calls stay in force.
bool SimModule::Impl::ApplyOption(const QString& key, const QString& value, bool atStart)
{
    int n = 0;
    SimVersion v;
    // Stores the message and returns false, so that each branch can report and leave in one
    // statement.
    auto bad = [&](const QString& what) {
        error = QStringLiteral("%1=%2: %3").arg(key, value, what);
        return false;
    };
    if (key == QLatin1String("link")) {
        if (!atStart)
            return bad(QStringLiteral("only at start"));
        // A slash or a leading dot is refused, so neither "../x" nor "dir/x" can lead out of the
        // directory the link belongs in.
        if (value.isEmpty() || value.contains(QLatin1Char('/')) || value.startsWith(QLatin1Char('.')))
            return bad(QStringLiteral("a plain file name is needed"));
        link = value;
    } else if (key == QLatin1String("name")) {
        name = Field(value, 8);
    } else if (key == QLatin1String("serial")) {
        serial = Field(value, 8);
    } else if (key == QLatin1String("board")) {
        board = Field(value, 9);
    } else if (key == QLatin1String("type")) {
        if (!ParseInt(value, 0, 255, &n))
            return bad(QStringLiteral("0 to 255"));
        type = quint8(n);
        // A new type can bring a new set of status registers, so register keys later in the same
        // spec are checked against that set, and earlier ones are lost with the old one.
        UpdatePersonality();
    } else if (key == QLatin1String("release") || key == QLatin1String("safeboot") || key == QLatin1String("app") ||
               key == QLatin1String("fpga") || key == QLatin1String("lut")) {
        // The five version keys share one parse, so "none" is accepted for each of them. For
        // "fpga" and "lut" the version goes to the entries that already exist and adds none, so a
        // blank module from the factory is not changed by them.
        if (!SimVersion::Parse(value, &v))
            return bad(QStringLiteral("a version X.Y is needed"));
        if (key == QLatin1String("release"))
            release = v;
        else if (key == QLatin1String("safeboot"))
            safeBoot = v;
        else if (key == QLatin1String("app"))
            application = v;
        else if (key == QLatin1String("fpga"))
            for (auto it = fpgaRev.begin(); it != fpgaRev.end(); ++it)
                *it = v;
        else
            for (auto it = lutRev.begin(); it != lutRev.end(); ++it)
                *it = v;
    } else if (key == QLatin1String("modstate")) {
        // Seven bits, the same range LoadState masks to.
        if (!ParseInt(value, 0, 127, &n))
            return bad(QStringLiteral("0 to 127"));
        modState = n;
    } else if (key == QLatin1String("protocol")) {
        if (!ParseInt(value, 0, 255, &n))
            return bad(QStringLiteral("0 to 255"));
        protocol = quint8(n);
    } else if (key == QLatin1String("block")) {
        // A data block frame states its length in 16 bits, header included.
        if (!ParseInt(value, 1, 65530, &n))
            return bad(QStringLiteral("1 to 65530"));
        blockSize = n;
    } else if (key == QLatin1String("nyd")) {
        if (!ParseInt(value, 0, 1000000, &n))
            return bad(QStringLiteral("0 to 1000000"));
        nyd = n;
    } else if (key == QLatin1String("reboot")) {
        if (!ParseInt(value, 0, 600000, &n))
            return bad(QStringLiteral("0 to 600000 ms"));
        rebootMs = n;
    } else if (key == QLatin1String("pace")) {
        const QStringList p = value.split(QLatin1Char('/'));
        int t = 0;
        // "115200/5" sets 115200 baud and 5 ms. Without the slash the turnaround goes back to 0
        // instead of keeping its old value. Both numbers are checked before either is stored, so a
        // bad value leaves the pace as it was.
        if (p.size() > 2 || !ParseInt(p[0], 0, 10000000, &n) || (p.size() == 2 && !ParseInt(p[1], 0, 10000, &t)))
            return bad(QStringLiteral("BAUD or BAUD/MS"));
        paceBaud = n;
        paceTurnaroundMs = t;
    } else if (key == QLatin1String("newlayout")) {
        if (!ParseInt(value, 0, 1, &n))
            return bad(QStringLiteral("0 or 1"));
        newLayout = n == 1;
    } else if (key == QLatin1String("state")) {
        // The constructor reads or creates the file once, after all options, so a path given later
        // would never be loaded.
        if (!atStart)
            return bad(QStringLiteral("only at start"));
        statePath = value;
    } else if (key == QLatin1String("applayout")) {
        if (value == QLatin1String("keep"))
            appLayout = kLayoutKeep;
        else if (value == QLatin1String("factory"))
            appLayout = kLayoutFactory;
        else if (value == QLatin1String("none"))
            appLayout = kLayoutNone;
        else
            return bad(QStringLiteral("keep, factory or none"));
    } else if (key == QLatin1String("fault") || key == QLatin1String("faults")) {
        // Commas already separate options in a spec, so the words of a fault are joined by colons:
        // "unplug-after:3" becomes the two words SetFault expects.
        QString err;
        if (!SetFault(value.split(QLatin1Char(':')), &err))
            return bad(err);
    } else {
        QString err;
        // A key not known above is taken as a status register setting, which needs a module type
        // that has registers.
        if (!regs)
            return bad(QStringLiteral("unknown key (and no status registers for module type %1)").arg(type));
        if (!regs->Set(key, value, &err)) {
            // The register set's message is passed on as it is, without the "key=value:" prefix
            // that bad() adds.
            error = err;
            return false;
        }
    }
    return true;
}

// ---- Storage -------------------------------------------------------------------------------

bool SimModule::Impl::ParseHeader(const QByteArray& h, QList<SimFpgaDef>* out) const
{
    // Fills a local list and hands it over only when the whole header fits, so on failure the
    // caller's list is unchanged. An empty header counts as failure.
    QList<SimFpgaDef> list;
    if (h.isEmpty())
        return false;
    int at = 1;
    const int count = quint8(h[0]);
    for (int i = 0; i < count; ++i) {
        // Checked before every group of four bytes, because the counts come from the data itself
        // and may promise more than is there.
        if (at + 4 > h.size())
            return false;
        SimFpgaDef f;
        f.id = quint8(h[at]);
        const int blocks = quint8(h[at + 1]);
        f.interface = quint8(h[at + 2]);
        f.device = quint8(h[at + 3]);
        at += 4;
        for (int b = 0; b < blocks; ++b) {
            // A block entry takes five bytes: the id, then a 16-bit start and a 16-bit count, both
            // in storage bytes.
            if (at + 5 > h.size())
                return false;
            SimBlockDef def;
            def.id = quint8(h[at]);
            def.start = SimFrame::Be16(h, at + 1);
            def.count = SimFrame::Be16(h, at + 3);
            f.blocks.append(def);
            at += 5;
        }
        list.append(f);
    }
    // Left-over bytes also make the header invalid: the ten-byte kov3g header with one byte more
    // is refused.
    if (at != h.size())
        return false;
    *out = list;
    return true;
}

// The pointer leads into the FPGA list, so it must not be kept once the lock is released or the
// header is parsed again. Null means there is no such block.
const SimBlockDef* SimModule::Impl::FindBlock(quint8 fpga, quint8 block) const
{
    // The host sends FPGAs and blocks in ascending id, a later definition of an id wins.
    const SimBlockDef* found = nullptr;
    for (const SimFpgaDef& f : fpgas)
        if (f.id == fpga)
            for (const SimBlockDef& b : f.blocks)
                if (b.id == block)
                    found = &b;
    return found;
}

QByteArray SimModule::Impl::BlockBytes(const SimBlockDef& b) const
{
    // The result has the full length of the block even when storage is shorter. A fresh kov3g has
    // empty storage, and its four-byte block still reads as four zeros.
    QByteArray out(b.count, storageFill);
    for (int i = 0; i < b.count; ++i)
        if (b.start + i < storage.size())
            out[i] = storage[b.start + i];
    return out;
}

void SimModule::Impl::WriteStorage(int at, const QByteArray& bytes)
{
    // Storage grows only when it is written to, and the gap gets the fill byte so that it reads as
    // before. With 2 bytes stored, writing 3 at offset 5 appends 6 bytes and then replaces offsets
    // 5 to 7.
    if (storage.size() < at + bytes.size())
        storage.append(QByteArray(at + bytes.size() - storage.size(), storageFill));
    storage.replace(at, bytes.size(), bytes);
}

void SimModule::Impl::UpdatePersonality()
{
    // Keeps the present registers if the type is the same, since a new set would drop the scenario
    // made so far. ForType may give null for a type without registers, so users of regs test it
    // first.
    if (regs && regs->TypeId() == type)
        return;
    regs = SimRegisters::ForType(type);
}

QByteArray SimModule::Impl::RegisterImage() const
{
    QByteArray img(SimRegisters::kImageSize, '\0');
    if (regs) {
        // The registers are computed from the configuration in block 0 of FPGA 0, so a
        // configuration write shows in them without an extra step. Without that block, Compute
        // gets empty bytes.
        const SimBlockDef* b = FindBlock(0, 0);
        img = regs->Compute(b ? BlockBytes(*b) : QByteArray());
    }
    // Applied last so that a forced byte wins over the computed one, also on a type without
    // registers. Control limits the keys to the image size, which keeps this index in range.
    for (auto it = regOverride.begin(); it != regOverride.end(); ++it)
        img[it.key()] = char(it.value());
    return img;
}

// The order matters: the broken download is judged while the transfer state is still known, then
// the pending application takes over, then the module state is brought in line with the result,
// and only then is the state saved.
void SimModule::Impl::Boot()
{
    // Power went while a download ran (plug pulled, power cut, reset).
    if (transfer == kHostSends &&
        (transferCommand == SimFrame::kCmdLoadApplication || transferCommand == SimFrame::kCmdLoadFpga ||
         transferCommand == SimFrame::kCmdLoadLookupTable))
        LosePart();
    if (!pendingApplication.IsNone()) {
        application = pendingApplication;
        pendingApplication = SimVersion();
        // The new application brings a different configuration layout, so the old header and the
        // list derived from it go together, before the application starts.
        if (newLayout) {
            header.clear();
            fpgas.clear();
        }
        StartNewApplication();
    }
    // The safe-boot program starts an application whenever there is one; without one it
    // answers alone, as a module without firmware.
    if (application.IsNone())
        modState = 0;
    else if (modState == 0)
        modState = 1;
    in.clear();
    held.clear();
    // Cleared only now, because the test at the top needs to see whether a download was running.
    transfer = kNone;
    SaveState();
    // Comes after the save, so the file already holds the restarted state when the fault takes
    // effect.
    FireArmedFaultAtRestart();
}

bool SimModule::Impl::SaveState() const
{
    // No path means nothing has to be kept, which counts as success and not as an error.
    if (statePath.isEmpty())
        return true;
    QJsonObject o;
    o[QStringLiteral("model")] = modelName;
    // The identity fields can hold zeros and 0xFF bytes, so they are written as hex, which JSON
    // text can carry.
    o[QStringLiteral("name")] = QString::fromLatin1(name.toHex());
    o[QStringLiteral("serial")] = QString::fromLatin1(serial.toHex());
    o[QStringLiteral("board")] = QString::fromLatin1(board.toHex());
    o[QStringLiteral("type")] = int(type);
    o[QStringLiteral("release")] = release.ToString();
    o[QStringLiteral("safeboot")] = safeBoot.ToString();
    o[QStringLiteral("application")] = application.ToString();
    o[QStringLiteral("pendingApplication")] = pendingApplication.ToString();
    o[QStringLiteral("modstate")] = modState;
    o[QStringLiteral("header")] = QString::fromLatin1(header.toHex());
    o[QStringLiteral("storage")] = QString::fromLatin1(storage.toBase64());
    o[QStringLiteral("storageFill")] = int(quint8(storageFill));
    QJsonObject f, l;
    for (auto it = fpgaRev.begin(); it != fpgaRev.end(); ++it)
        f[QString::number(it.key())] = it.value().ToString();
    // The key is split into "fpga.table", so 0x0001 is written as "0.1". LoadState puts it
    // together again.
    for (auto it = lutRev.begin(); it != lutRev.end(); ++it)
        l[QStringLiteral("%1.%2").arg(it.key() >> 8).arg(it.key() & 0xFF)] = it.value().ToString();
    o[QStringLiteral("fpga")] = f;
    o[QStringLiteral("lut")] = l;
    // QSaveFile writes to a temporary file and replaces the old one at commit, so an interrupted
    // save leaves the previous state whole. Commit also fails after a write error, which is why
    // the result of write is not tested.
    QSaveFile file(statePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(o).toJson());
    return file.commit();
}

// All tests that can fail come before the first field is assigned, so a refused file leaves the
// module's state as it was.
bool SimModule::Impl::LoadState()
{
    QFile file(statePath);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read the state file %1").arg(statePath);
        return false;
    }
    QJsonParseError perr;
    const QJsonObject o = QJsonDocument::fromJson(file.readAll(), &perr).object();
    if (perr.error != QJsonParseError::NoError) {
        error = QStringLiteral("state file %1: %2").arg(statePath, perr.errorString());
        return false;
    }
    // The stored header, type and storage belong to one model and would not fit the factory data
    // of another.
    if (o.value(QStringLiteral("model")).toString() != modelName) {
        error = QStringLiteral("state file %1 belongs to a %2 module")
                        .arg(statePath, o.value(QStringLiteral("model")).toString());
        return false;
    }
    // With a width, the bytes are padded with 0xFF or cut to it, so a missing key gives an unset
    // field. Width 0 keeps the length found.
    auto hex = [&](const char* k, int width) {
        QByteArray b = QByteArray::fromHex(o.value(QLatin1String(k)).toString().toLatin1());
        return width ? b.leftJustified(width, char(0xFF), true) : b;
    };
    // A text that cannot be parsed leaves the default version, so a missing entry reads as "none".
    auto version = [&](const QString& text) {
        SimVersion v;
        SimVersion::Parse(text, &v);
        return v;
    };
    name = hex("name", 8);
    serial = hex("serial", 8);
    board = hex("board", 9);
    type = quint8(o.value(QStringLiteral("type")).toInt(0xFF));
    release = version(o.value(QStringLiteral("release")).toString());
    safeBoot = version(o.value(QStringLiteral("safeboot")).toString());
    application = version(o.value(QStringLiteral("application")).toString());
    pendingApplication = version(o.value(QStringLiteral("pendingApplication")).toString());
    modState = o.value(QStringLiteral("modstate")).toInt(0) & 0x7F;
    header = hex("header", 0);
    // Cleared first because ParseHeader leaves its target alone on failure, and a module with an
    // empty header must end up without FPGAs.
    fpgas.clear();
    ParseHeader(header, &fpgas);
    storage = QByteArray::fromBase64(o.value(QStringLiteral("storage")).toString().toLatin1());
    storageFill = char(o.value(QStringLiteral("storageFill")).toInt(0));
    // Emptied so that entries from the factory tables do not survive when the file lacks them.
    fpgaRev.clear();
    lutRev.clear();
    const QJsonObject f = o.value(QStringLiteral("fpga")).toObject();
    for (auto it = f.begin(); it != f.end(); ++it)
        fpgaRev[quint8(it.key().toInt())] = version(it.value().toString());
    const QJsonObject l = o.value(QStringLiteral("lut")).toObject();
    for (auto it = l.begin(); it != l.end(); ++it) {
        const QStringList ids = it.key().split(QLatin1Char('.'));
        lutRev[quint16((ids.value(0).toInt() << 8) | ids.value(1).toInt())] = version(it.value().toString());
    }
    // The type may differ from the one the constructor set up, so the registers are chosen again.
    UpdatePersonality();
    return true;
}

// ---- Faults and control --------------------------------------------------------------------

bool SimModule::Impl::SetFault(const QStringList& w, QString* err)
{
    // Faults add up: setting one leaves the others on, and only "none" clears them, including an
    // armed one. The size tests below make a word too many an error instead of ignoring it.
    const QString what = w.value(0).toLower();
    int a = 0, b = 0;
    if (what == QLatin1String("none")) {
        silent = ff = badlen = garbage = busy = false;
        statusFault.clear();
        unplugAfter = -1;
        armedPoint = kPointNone;
    } else if (what == QLatin1String("at")) {
        return ArmFault(w.mid(1), err);
    } else if (what == QLatin1String("silent") && w.size() == 1) {
        silent = true;
    } else if (what == QLatin1String("ff") && w.size() == 1) {
        ff = true;
    } else if (what == QLatin1String("badlen") && w.size() == 1) {
        badlen = true;
    } else if (what == QLatin1String("garbage") && w.size() == 1) {
        garbage = true;
    } else if (what == QLatin1String("busy") && w.size() == 1) {
        busy = true;
    } else if (what == QLatin1String("status") && w.size() == 3 && ParseInt(w[1], 0, 255, &a) &&
               ParseInt(w[2], 1, 255, &b) && SimFrame::FixedLength(quint8(a)) >= 0) {
        statusFault[quint8(a)] = quint8(b);
    } else if (what == QLatin1String("unplug-after") && w.size() == 2 && ParseInt(w[1], 0, 1 << 30, &a)) {
        // Zero is a real setting here, so -1 is what marks this fault as off. The counter starts
        // again so that the N blocks count from this moment.
        unplugAfter = a;
        blocksSinceFault = 0;
    } else {
        if (err)
            *err = QStringLiteral("unknown fault '%1' (silent, ff, badlen, garbage, busy, "
                                  "status CMD STATUS, unplug-after N, at POINT[:N] FAULT, none)")
                           .arg(w.join(QLatin1Char(' ')));
        return false;
    }
    return true;
}

bool SimModule::Control(const QString& words, QString* error)
{
    // Held for the whole line, so Receive never sees half of a "scenario" or "set" line.
    QMutexLocker lock(&mMutex);
    const QStringList w = words.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    const QString verb = w.value(0).toLower();
    QString err;
    bool ok = true;
    if (verb == QLatin1String("scenario") && w.size() >= 2) {
        if (!d->regs) {
            err = QStringLiteral("no status registers for module type %1").arg(d->type);
            ok = false;
        }
        // Settings are applied from left to right and stop at the first bad one. Those before it
        // stay in force.
        for (int i = 1; ok && i < w.size(); ++i) {
            // Drops the forced register bytes too. As the words are taken in order, "scenario
            // default KEY=VALUE" starts from the defaults and then changes one key.
            if (w[i].toLower() == QLatin1String("default")) {
                d->regs->Reset();
                d->regOverride.clear();
                continue;
            }
            const int eq = w[i].indexOf(QLatin1Char('='));
            ok = eq > 0 && d->regs->Set(w[i].left(eq).toLower(), w[i].mid(eq + 1), &err);
            if (eq <= 0)
                err = QStringLiteral("'%1' is not KEY=VALUE").arg(w[i]);
        }
    } else if (verb == QLatin1String("remote") && w.size() == 2) {
        // The null test comes first, so a type without registers fails here and gets its message
        // below.
        ok = d->regs && d->regs->Set(QStringLiteral("remote"), w[1], &err);
        if (!d->regs)
            err = QStringLiteral("no status registers");
    } else if (verb == QLatin1String("fault") && w.size() >= 2) {
        ok = d->SetFault(w.mid(1), &err);
    } else if (verb == QLatin1String("reg") && w.size() == 2 && w[1].toLower() == QLatin1String("clear")) {
        d->regOverride.clear();
    } else if (verb == QLatin1String("reg") && w.size() == 3) {
        int a = 0, v = 0;
        ok = ParseInt(w[1], 0, SimRegisters::kImageSize - 1, &a) && ParseInt(w[2], 0, 255, &v);
        if (ok)
            d->regOverride[a] = quint8(v);
        else
            err = QStringLiteral("reg ADDR(0-63) VALUE(0-255)");
    } else if (verb == QLatin1String("set") && w.size() >= 2) {
        for (int i = 1; ok && i < w.size(); ++i) {
            const int eq = w[i].indexOf(QLatin1Char('='));
            // Passing false makes ApplyOption refuse the keys that are fixed at start, "link" and
            // "state".
            ok = eq > 0 && d->ApplyOption(w[i].left(eq).toLower(), w[i].mid(eq + 1), false);
            err = eq > 0 ? d->error : QStringLiteral("'%1' is not KEY=VALUE").arg(w[i]);
        }
        // Saved once, after the last key. If a key fails, the earlier ones are in force but reach
        // the file only with the next save.
        if (ok)
            d->SaveState();
    } else {
        ok = false;
        err = QStringLiteral("unknown control line '%1'").arg(words.trimmed());
    }
    // The caller's text is written only on failure, so it keeps its old content after a line that
    // worked.
    if (!ok && error)
        *error = err;
    return ok;
}

// Fixed text that touches no module state, hence no lock. The verbs and ranges in it have to be
// kept in step with Control and SetFault by hand.
QString SimModule::ControlHelp()
{
    return QStringLiteral("  scenario KEY=VALUE ...     change the signal scenario (keys below)\n"
                          "  remote on|off              Kov-3D remote-control switch (off: dipswitch control)\n"
                          "  fault silent               answer nothing\n"
                          "  fault ff                   answer every command with 0xFF\n"
                          "  fault badlen               answer with a wrong length field\n"
                          "  fault garbage              put junk bytes before every answer\n"
                          "  fault busy                 answer not-done-yet without end\n"
                          "  fault status CMD STATUS    answer command CMD with that status (0xF8-0xFE ...)\n"
                          "  fault unplug-after N       pull the plug when data block N+1 arrives\n"
                          "  fault at POINT[:N] FAULT   put FAULT in force once the module reaches POINT (one armed\n"
                          "                             at a time). POINT is what the module is asked to do:\n"
                          "                               application, fpga, table: a download of that kind (its\n"
                          "                               set-up frame; with :N its data block N+1, N taken)\n"
                          "                               header: the configuration header write\n"
                          "                               config: a configuration write (with :N the (N+1)th;\n"
                          "                               in an update, the settings written back)\n"
                          "                               reset: the reset command\n"
                          "                               restart: the module starting again (reset, plug, power)\n"
                          "                             FAULT is silent, ff, badlen, garbage, busy (answers\n"
                          "                             not-done-yet until 'fault none': it holds the update there\n"
                          "                             with the host's exchange alive), unplug (the frame is lost\n"
                          "                             and the module away until 'plug'; at restart it does not\n"
                          "                             come back) or powercut (the frame is lost, the module back\n"
                          "                             after its reboot delay with what it had stored). When it\n"
                          "                             fires, stderr says 'LINK: reached fault at POINT FAULT'\n"
                          "  fault none                 clear every fault\n"
                          "  reg ADDR VALUE | reg clear raw status register byte at interface 1, device 0\n"
                          "  set KEY=VALUE ...          module keys as in --module (nyd, block, reboot, serial ...)\n"
                          "  unplug | plug              take the module away / power it on again\n");
}

void SimModule::ClearFaults()
{
    QMutexLocker lock(&mMutex);
    // Goes through SetFault so that armed faults are cleared as well. The null message pointer is
    // fine because "none" reports nothing. Forced register bytes stay.
    d->SetFault({QStringLiteral("none")}, nullptr);
}

QStringList SimModule::TakeNotes()
{
    QMutexLocker lock(&mMutex);
    QStringList notes;
    // The swap empties the module's list, so each note is handed out once.
    notes.swap(d->notes);
    return notes;
}

// Lists the faults in the wording of the "fault" control line, and an armed fault too, although it
// has not fired yet.
QStringList SimModule::ActiveFaults() const
{
    QMutexLocker lock(&mMutex);
    QStringList f;
    if (d->silent)
        f << QStringLiteral("silent");
    if (d->ff)
        f << QStringLiteral("ff");
    if (d->badlen)
        f << QStringLiteral("badlen");
    if (d->garbage)
        f << QStringLiteral("garbage");
    if (d->busy)
        f << QStringLiteral("busy");
    // The 0x prefix lets these numbers be typed back in, since ParseInt reads them as hex: command
    // 5 with status 248 shows as "status 0x05 0xf8".
    for (auto it = d->statusFault.begin(); it != d->statusFault.end(); ++it)
        f << QStringLiteral("status 0x%1 0x%2")
                        .arg(it.key(), 2, 16, QLatin1Char('0'))
                        .arg(it.value(), 2, 16, QLatin1Char('0'));
    if (d->unplugAfter >= 0)
        f << QStringLiteral("unplug-after %1").arg(d->unplugAfter);
    if (d->armedPoint != kPointNone)
        f << d->ArmedFaultText();
    return f;
}

// ---- Accessors -----------------------------------------------------------------------------

bool SimModule::IsValid() const
{
    QMutexLocker l(&mMutex);
    return d->valid;
}
QString SimModule::ErrorString() const
{
    QMutexLocker l(&mMutex);
    // Also holds the reason for the last refused "set" key. ApplyOption does not clear it on
    // success, so a text here alone does not prove that the module is invalid.
    return d->error;
}
SimModule::Model SimModule::GetModel() const
{
    QMutexLocker l(&mMutex);
    return d->model;
}
QString SimModule::ModelName() const
{
    QMutexLocker l(&mMutex);
    return d->modelName;
}
QString SimModule::Link() const
{
    QMutexLocker l(&mMutex);
    return d->link;
}
int SimModule::RebootDelayMs() const
{
    QMutexLocker l(&mMutex);
    return d->rebootMs;
}
int SimModule::PaceBaud() const
{
    QMutexLocker l(&mMutex);
    return d->paceBaud;
}
int SimModule::PaceTurnaroundMs() const
{
    QMutexLocker l(&mMutex);
    return d->paceTurnaroundMs;
}
QByteArray SimModule::SerialField() const
{
    // The raw bytes with their padding, as opposed to SerialNumber, which stops at the first zero.
    QMutexLocker l(&mMutex);
    return d->serial;
}
QByteArray SimModule::BoardField() const
{
    QMutexLocker l(&mMutex);
    return d->board;
}
QByteArray SimModule::NameField() const
{
    QMutexLocker l(&mMutex);
    return d->name;
}
QString SimModule::SerialNumber() const
{
    QMutexLocker l(&mMutex);
    return FieldText(d->serial);
}
QString SimModule::BoardAssembly() const
{
    QMutexLocker l(&mMutex);
    return FieldText(d->board);
}
QString SimModule::ModuleName() const
{
    QMutexLocker l(&mMutex);
    return FieldText(d->name);
}
quint8 SimModule::ModuleTypeId() const
{
    QMutexLocker l(&mMutex);
    return d->type;
}
SimVersion SimModule::Release() const
{
    QMutexLocker l(&mMutex);
    return d->release;
}
SimVersion SimModule::SafeBoot() const
{
    QMutexLocker l(&mMutex);
    return d->safeBoot;
}
SimVersion SimModule::Application() const
{
    QMutexLocker l(&mMutex);
    return d->application;
}
SimVersion SimModule::PendingApplication() const
{
    QMutexLocker l(&mMutex);
    return d->pendingApplication;
}
int SimModule::ModuleState() const
{
    QMutexLocker l(&mMutex);
    return d->modState;
}
quint8 SimModule::ProtocolVersion() const
{
    QMutexLocker l(&mMutex);
    return d->protocol;
}
int SimModule::BlockSize() const
{
    QMutexLocker l(&mMutex);
    return d->blockSize;
}
QByteArray SimModule::ConfigHeader() const
{
    QMutexLocker l(&mMutex);
    return d->header;
}

bool SimModule::HasBlock(quint8 fpga, quint8 block) const
{
    QMutexLocker l(&mMutex);
    return d->FindBlock(fpga, block) != nullptr;
}

QByteArray SimModule::ConfigBlock(quint8 fpga, quint8 block) const
{
    QMutexLocker l(&mMutex);
    const SimBlockDef* b = d->FindBlock(fpga, block);
    // The copy is made while the lock is held, because the block pointer is good only that long.
    // Empty bytes can mean a missing block or one of length 0, and HasBlock tells the two apart.
    return b ? d->BlockBytes(*b) : QByteArray();
}

bool SimModule::SetConfigBlock(quint8 fpga, quint8 block, const QByteArray& bytes)
{
    QMutexLocker l(&mMutex);
    const SimBlockDef* b = d->FindBlock(fpga, block);
    // Too many bytes are refused, since they would run into whatever lies behind the block in
    // storage. Fewer are accepted and change only its front: 2 bytes into a block of 4 leave the
    // last 2 as they were.
    if (!b || bytes.size() > b->count)
        return false;
    d->WriteStorage(b->start, bytes);
    d->SaveState();
    return true;
}

SimVersion SimModule::FpgaRevision(quint8 fpga) const
{
    QMutexLocker l(&mMutex);
    // An id that is not in the map gives the default version, "none", and adds no entry.
    return d->fpgaRev.value(fpga);
}

SimVersion SimModule::LutRevision(quint8 fpga, quint8 table) const
{
    QMutexLocker l(&mMutex);
    // Built like the table keys of the models: FPGA 1, table 2 is 0x0102.
    return d->lutRev.value(quint16((fpga << 8) | table));
}

QByteArray SimModule::Registers() const
{
    QMutexLocker l(&mMutex);
    return d->RegisterImage();
}

quint8 SimModule::Register(int address) const
{
    QMutexLocker l(&mMutex);
    // An address outside the image gives 0, which looks the same as a register that holds 0. Each
    // call computes the whole image, so reading many addresses is cheaper through Registers.
    return address >= 0 && address < SimRegisters::kImageSize ? quint8(d->RegisterImage()[address]) : 0;
}

QList<SimImage> SimModule::ReceivedImages() const
{
    QMutexLocker l(&mMutex);
    return d->images;
}
QList<quint8> SimModule::ReceivedCommands() const
{
    QMutexLocker l(&mMutex);
    return d->commands;
}

void SimModule::ClearLog()
{
    QMutexLocker l(&mMutex);
    // Empties only the record of what was received. Storage and versions stay as they are.
    d->images.clear();
    d->commands.clear();
}

bool SimModule::SaveState() const
{
    QMutexLocker l(&mMutex);
    return d->SaveState();
}

// ---- The wire, locked ----------------------------------------------------------------------

QByteArray SimModule::Receive(const QByteArray& fromHost)
{
    QMutexLocker l(&mMutex);
    return d->Receive(fromHost);
}

bool SimModule::TakeResetRequest()
{
    QMutexLocker l(&mMutex);
    // Read and cleared under one lock, so a request is reported to one caller, once.
    const bool r = d->resetRequest;
    d->resetRequest = false;
    return r;
}

bool SimModule::TakeUnplugRequest()
{
    QMutexLocker l(&mMutex);
    // Works like the reset request: asking takes it away, so the caller has to act on a true
    // result.
    const bool r = d->unplugRequest;
    d->unplugRequest = false;
    return r;
}

void SimModule::Boot()
{
    // The lock covers the whole restart, so no host bytes are handled between the old and the new
    // application.
    QMutexLocker l(&mMutex);
    d->Boot();
}
