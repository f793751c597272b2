// The module's answers on the line: frame parsing, every command, bulk transfers and downloads.
#include "sim_frame.h"
#include "sim_module.h"
#include "sim_module_impl.h"

#include <QMutexLocker>

using namespace SimFrame;

namespace {

QByteArray Be16Bytes(quint16 v)
{
    QByteArray b;
    PutBe16(b, v);
    return b;
}

// Junk that no response starts with, for the garbage fault.
const char kGarbage[] = "\x5A\xA5\x13\x37\x00\x42\x99";

// The largest command frame the module takes in; anything longer cannot be a command.
int MaxFrame(int blockSize)
{
    return qMax(blockSize + 5, 4096 + 3);
}

// Downloads the module refuses to prepare for: more than it could store.
const quint32 kMaxImage = 64u * 1024 * 1024;

}  // namespace

QByteArray SimModule::LineIdle()
{
    QMutexLocker l(&mMutex);
    // A real module gives up on a frame whose rest never comes.
    d->in.clear();
    if (d->held.isEmpty() || d->silent)
        return QByteArray();
    if (d->busy)
        return Response(quint8(d->held[0]), kNotDoneYet);
    const QByteArray f = d->held;
    d->held.clear();
    return d->Dress(quint8(f[0]), d->Answer(f));
}

QByteArray SimModule::Impl::Receive(const QByteArray& bytes)
{
    in.append(bytes);
    QByteArray out;
    while (in.size() >= 3 && !resetRequest && !unplugRequest) {
        const quint8 command = quint8(in[0]);
        const int length = Be16(in, 1);
        const int fixed = FixedLength(command);
        const bool impossible = length < 3 || length > MaxFrame(blockSize) || (fixed > 0 && length != fixed) ||
                                (fixed == 0 && length < MinLength(command));
        if (impossible) {
            // Nothing after a broken length can be trusted: drop everything received so far.
            in.clear();
            if (!silent)
                out += ModuleError();
            break;
        }
        if (in.size() < length)
            break;
        const QByteArray frame = in.left(length);
        in.remove(0, length);
        out += Frame(frame);
    }
    if (resetRequest || unplugRequest)
        in.clear();
    return out;
}

QByteArray SimModule::Impl::Frame(const QByteArray& f)
{
    const quint8 command = quint8(f[0]);
    commands.append(command);
    if (silent)
        return QByteArray();
    if (busy) {
        held = f;
        return Response(command, kNotDoneYet);
    }
    if (ff)
        return ModuleError();
    if (statusFault.contains(command))
        return Dress(command, Response(command, statusFault.value(command)));
    if (command == 0x88 && unplugAfter >= 0) {
        if (blocksSinceFault >= unplugAfter) {
            unplugAfter = -1;
            unplugRequest = true;
            return QByteArray();
        }
        ++blocksSinceFault;
    }
    return Dress(command, Answer(f));
}

// Faults that spoil an answer on its way out (the command itself was carried out).
QByteArray SimModule::Impl::Dress(quint8 command, QByteArray r)
{
    Q_UNUSED(command);
    if (r.isEmpty())
        return r;
    if (badlen && r.size() >= 3) {
        const quint16 len = quint16(Be16(r, 1) + 1);
        r[1] = char(len >> 8);
        r[2] = char(len & 0xFF);
    }
    if (garbage)
        r.prepend(QByteArray(kGarbage, sizeof kGarbage - 1));
    return r;
}

QByteArray SimModule::Impl::Answer(const QByteArray& f)
{
    const quint8 c = quint8(f[0]);
    auto ok = [c](const QByteArray& payload = QByteArray()) { return Response(c, kDone, payload); };
    auto fail = [c](quint8 status) { return Response(c, status); };
    auto version = [](const SimVersion& v) {
        QByteArray b;
        b.append(char(v.major));
        b.append(char(v.minor));
        return b;
    };

    // A new command in the middle of a transfer ends it; only its own frames continue it.
    if (transfer != kNone && c != 0x88 && c != 0x89 && c != 0x8A && c != 0x91) {
        if (transferCommand == 0x85 || transferCommand == 0x86 || transferCommand == 0x87 || transferCommand == 0xA1)
            LogPartialImage();
        transfer = kNone;
    }

    switch (c) {
    case 0x80:
        return ok(QByteArray(1, char(protocol)));
    case 0x81: {
        QByteArray p = version(safeBoot) + version(application);
        p.append(char(modState & 0x7F));
        return ok(p);
    }
    case 0x82: {
        QList<SimFpgaDef> parsed;
        if (!ParseHeader(f.mid(3), &parsed))
            return fail(kFailArgument);
        header = f.mid(3);
        fpgas = parsed;
        SaveState();
        return ok();
    }
    case 0x83:
        return ok(QByteArray(1, char(type)));
    case 0x84: {
        const quint8 id = FpgaIdOf(quint8(f[3]), quint8(f[4]));
        if (id == 0xFF)
            return fail(kFailArgument);
        return ok(version(fpgaRev.value(id)));
    }
    case 0xA2: {
        const quint8 id = FpgaIdOf(quint8(f[3]), quint8(f[4]));
        if (id == 0xFF)
            return fail(kFailArgument);
        return ok(version(lutRev.value(quint16((id << 8) | quint8(f[5])))));
    }
    case 0x85:
    case 0x86:
    case 0x87:
    case 0xA1:
        return Download(c, f);
    case 0x88:
        return DataBlock(f);
    case 0x89:
        return DataRequest(f);
    case 0x8A:
        return Complete();
    case 0x91:
        if (transfer == kHostSends && transferCommand != 0x8B && transferCommand != 0x93)
            LogPartialImage();
        transfer = kNone;
        return ok();
    case 0x8B:
    case 0x8C: {
        const SimBlockDef* b = FindBlock(quint8(f[3]), quint8(f[4]));
        const quint16 count = Be16(f, 5);
        if (!b || count > b->count)
            return fail(kFailArgument);
        transferCommand = c;
        tFpga = quint8(f[3]);
        tBlock = quint8(f[4]);
        transferExpected = count;
        transferOffset = 0;
        if (c == 0x8B) {
            transfer = kHostSends;
            transferData.clear();
        } else {
            transfer = kHostReceives;
            transferData = BlockBytes(*b).left(count);
        }
        return ok(Be16Bytes(quint16(blockSize)));
    }
    case 0x8D:
    case 0x8E: {
        const SimBlockDef* b = FindBlock(quint8(f[3]), quint8(f[4]));
        const quint16 offset = Be16(f, 5), count = Be16(f, 7);
        if (c == 0x8D && f.size() != count + 9)
            return ModuleError();
        if (!b || offset > b->count || (c == 0x8D && offset + count > b->count))
            return fail(kFailArgument);
        if (c == 0x8D) {
            WriteStorage(b->start + offset, f.mid(9, count));
            SaveState();
            return ok();
        }
        const quint16 m = quint16(qMin<int>(count, b->count - offset));
        return ok(Be16Bytes(m) + BlockBytes(*b).mid(offset, m));
    }
    case 0x92:
        return FindBlock(quint8(f[3]), quint8(f[4])) ? ok() : fail(kFailArgument);
    case 0x93:
    case 0x94: {
        const quint32 count = Be32(f, 9);
        if (quint8(f[3]) > 3 || count > kMaxImage)
            return fail(kFailArgument);
        transferCommand = c;
        tInterface = quint8(f[3]);
        tDevice = quint8(f[4]);
        tAddress = Be32(f, 5);
        transferExpected = count;
        transferOffset = 0;
        if (c == 0x93) {
            transfer = kHostSends;
            transferData.clear();
        } else {
            transfer = kHostReceives;
            transferData = ReadDevice(tInterface, tDevice, tAddress, count);
        }
        return ok(Be16Bytes(quint16(blockSize)));
    }
    case 0x9D:
    case 0x9E: {
        const quint8 count = quint8(f[9]);
        if (c == 0x9D && f.size() != count + 10)
            return ModuleError();
        if (quint8(f[3]) > 3)
            return fail(kFailArgument);
        if (c == 0x9D) {
            WriteDevice(quint8(f[3]), quint8(f[4]), Be32(f, 5), f.mid(10, count));
            return ok();
        }
        return ok(QByteArray(1, char(count)) + ReadDevice(quint8(f[3]), quint8(f[4]), Be32(f, 5), count));
    }
    case 0x95:
        return ok(version(release));
    case 0x96:
        release = SimVersion(quint8(f[3]), quint8(f[4]));
        SaveState();
        return ok();
    case 0x97:
        return ok(name);
    case 0x99:
        return ok(board);
    case 0x9B:
        return ok(serial);
    case 0x98:
        name = f.mid(3, 8);
        SaveState();
        return ok();
    case 0x9A:
        board = f.mid(3, 9);
        SaveState();
        return ok();
    case 0x9C:
        serial = f.mid(3, 8);
        SaveState();
        return ok();
    case 0x9F:
        type = quint8(f[3]);
        UpdatePersonality();
        SaveState();
        return ok();
    case 0xA0:
        // The answer goes out before the restart.
        resetRequest = true;
        return ok();
    default:
        return ModuleError();
    }
}

QByteArray SimModule::Impl::Download(quint8 c, const QByteArray& f)
{
    SimImage img;
    img.command = c;
    if (c == 0x85 || c == 0x86) {
        img.announcedSize = Be16(f, 3);
    } else if (c == 0x87) {
        img.interface = quint8(f[3]);
        img.device = quint8(f[4]);
        img.start = Be32(f, 5);
        img.announcedSize = Be32(f, 9);
    } else {
        img.interface = quint8(f[3]);
        img.device = quint8(f[4]);
        img.tableDevice = quint8(f[5]);
        img.start = Be32(f, 6);
        img.announcedSize = Be32(f, 10);
        img.lutRegister = Be32(f, 14);
    }
    if (img.announcedSize > kMaxImage)
        return Response(c, kFailArgument);
    tImage = img;
    transfer = kHostSends;
    transferCommand = c;
    transferExpected = img.announcedSize;
    transferData.clear();
    // The module erases its flash before it can take the first block; the host waits it out.
    QByteArray out;
    for (int i = 0; i < nyd; ++i)
        out += Response(c, kNotDoneYet);
    return out + Response(c, kDone, Be16Bytes(quint16(blockSize)));
}

QByteArray SimModule::Impl::DataBlock(const QByteArray& f)
{
    if (transfer != kHostSends)
        return Response(0x88, kFailSequence);
    const int n = Be16(f, 3);
    if (n != f.size() - 5 || n > blockSize || quint32(transferData.size()) + n > transferExpected)
        return Response(0x88, kFailArgument);
    // Appended in place: sharing the buffer with the image log here made every block copy all
    // that came before it.
    transferData.append(f.constData() + 5, n);
    return Response(0x88, kDone);
}

void SimModule::Impl::LogPartialImage()
{
    tImage.bytes = transferData;
    images.append(tImage);
}

QByteArray SimModule::Impl::DataRequest(const QByteArray& f)
{
    if (transfer != kHostReceives)
        return Response(0x89, kFailSequence);
    const quint32 remaining = quint32(transferData.size()) - transferOffset;
    const quint32 m = qMin<quint32>(qMin<quint32>(Be16(f, 3), quint32(blockSize)), remaining);
    const QByteArray chunk = transferData.mid(int(transferOffset), int(m));
    transferOffset += m;
    return Response(0x89, kDone, Be16Bytes(quint16(m)) + chunk);
}

QByteArray SimModule::Impl::Complete()
{
    if (transfer == kNone)
        return Response(0x8A, kFailSequence);
    const Transfer was = transfer;
    transfer = kNone;
    if (was == kHostReceives)
        return Response(0x8A, kDone);
    const bool whole = quint32(transferData.size()) == transferExpected;
    if (transferCommand == 0x8B || transferCommand == 0x93) {
        if (!whole)
            return Response(0x8A, kFailIncomplete);
        if (transferCommand == 0x8B) {
            if (const SimBlockDef* b = FindBlock(tFpga, tBlock))
                WriteStorage(b->start, transferData);
            SaveState();
        } else {
            WriteDevice(tInterface, tDevice, tAddress, transferData);
        }
        return Response(0x8A, kDone);
    }
    tImage.bytes = transferData;
    tImage.complete = true;
    if (!whole) {
        tImage.rejectReason = QStringLiteral("incomplete");
        images.append(tImage);
        return Response(0x8A, kFailIncomplete);
    }
    FinishImage();
    images.append(tImage);
    return Response(0x8A, tImage.accepted ? kDone : kFailNoImage);
}

// The version the module reports after a download is the one in the image's own header.
void SimModule::Impl::FinishImage()
{
    SimImage& img = tImage;
    const QByteArray& b = img.bytes;
    if (b.size() < 16 || !b.startsWith("BRNL")) {
        img.rejectReason = QStringLiteral("no image header");
        return;
    }
    img.kind = quint8(b[4]);
    img.moduleType = quint8(b[5]);
    img.fpgaId = quint8(b[6]);
    img.tableId = quint8(b[7]);
    img.version = SimVersion(quint8(b[8]), quint8(b[9]));
    const quint8 wanted = img.command == 0x85   ? kSimImageSafeBoot
                          : img.command == 0x86 ? kSimImageApplication
                          : img.command == 0x87 ? kSimImageFPGA
                                                : kSimImageLookupTable;
    if (img.kind != wanted) {
        img.rejectReason = QStringLiteral("image of kind %1 sent as kind %2").arg(img.kind).arg(wanted);
        return;
    }
    if (Be32(b, 10) != quint32(b.size() - 16)) {
        img.rejectReason = QStringLiteral("payload length %1, received %2").arg(Be32(b, 10)).arg(b.size() - 16);
        return;
    }
    // Images of no type (the blank set) fit every module; a module without a type takes any.
    if (img.moduleType != 0 && type != 0 && type != 0xFF && img.moduleType != type) {
        img.rejectReason = QStringLiteral("image for module type %1, module is type %2").arg(img.moduleType).arg(type);
        return;
    }
    img.accepted = true;
    switch (img.kind) {
    case kSimImageSafeBoot:
        safeBoot = img.version;
        break;
    case kSimImageApplication:
        pendingApplication = img.version;
        break;
    case kSimImageFPGA:
        fpgaRev[img.fpgaId] = img.version;
        break;
    default:
        lutRev[quint16((img.fpgaId << 8) | img.tableId)] = img.version;
        break;
    }
    SaveState();
}

quint8 SimModule::Impl::FpgaIdOf(quint8 iface, quint8 dev) const
{
    for (const SimFpgaDef& f : fpgas)
        if (f.interface == iface && f.device == dev)
            return f.id;
    return 0xFF;
}

QByteArray SimModule::Impl::ReadDevice(quint8 iface, quint8 dev, quint32 address, quint32 count) const
{
    QByteArray out(int(count), '\0');
    const QByteArray regs = iface == 1 && dev == 0 ? RegisterImage() : QByteArray();
    for (quint32 i = 0; i < count; ++i) {
        const quint64 a = quint64(address) + i;
        if (a < quint64(regs.size()))
            out[int(i)] = regs[int(a)];
        else
            out[int(i)] = char(deviceMemory.value((quint64(iface) << 40) | (quint64(dev) << 32) | (a & 0xFFFFFFFFu)));
    }
    return out;
}

void SimModule::Impl::WriteDevice(quint8 iface, quint8 dev, quint32 address, const QByteArray& bytes)
{
    for (int i = 0; i < bytes.size(); ++i) {
        const quint64 a = quint64(address) + quint64(i);
        if (iface == 1 && dev == 0 && a < quint64(SimRegisters::kImageSize))
            regOverride[int(a)] = quint8(bytes[i]);
        else
            deviceMemory[(quint64(iface) << 40) | (quint64(dev) << 32) | (a & 0xFFFFFFFFu)] = quint8(bytes[i]);
    }
}
