// The module's answers on the line: frame parsing, every command, bulk transfers and downloads.
#include "sim_frame.h"
#include "sim_module.h"
#include "sim_module_impl.h"

#include <QMutexLocker>

using namespace SimFrame;

namespace {

QByteArray Ok(quint8 command, const QByteArray& payload = QByteArray())
{
    return Response(command, kDone, payload);
}

QByteArray VersionBytes(const SimVersion& v)
{
    QByteArray b;
    b.append(char(v.major));
    b.append(char(v.minor));
    return b;
}

// Downloads need telling apart from the other host-to-module transfers: cutting one short logs a
// partial image and may cost the module the part being replaced, while a cut configuration or
// device write simply vanishes.
bool IsDownload(quint8 command)
{
    return command == kCmdLoadSafeBoot || command == kCmdLoadApplication || command == kCmdLoadFpga ||
           command == kCmdLoadLookupTable;
}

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
    // A data block frame carries 5 bytes before its data: command, two length bytes and a two-byte
    // count. With blocks of 256 bytes the limit is 4099; with blocks of 5000 it grows to 5005. The
    // largest allowed block, 65530, gives 65535, which still fits the 16-bit length field.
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
    // While the module is silent the held command stays held, so its answer can still come once
    // that fault is lifted.
    if (d->held.isEmpty() || d->silent)
        return QByteArray();
    if (d->busy)
        return Response(quint8(d->held[0]), kNotDoneYet);
    const QByteArray f = d->held;
    // The held frame is released before it is answered, so it is carried out once. It goes
    // straight to Answer and not through Frame, which already logged it when it arrived; counting
    // or firing faults on it again would be wrong.
    d->held.clear();
    return d->Dress(quint8(f[0]), d->Answer(f));
}

QByteArray SimModule::Impl::Receive(const QByteArray& bytes)
{
    in.append(bytes);
    QByteArray out;
    // The host's bytes may arrive in any portions: one call can complete several frames or none,
    // and an unfinished frame waits in the buffer for the next call. A reset or unplug request
    // stops the loop, so frames queued behind it are not carried out.
    while (in.size() >= 3 && !resetRequest && !unplugRequest) {
        const quint8 command = quint8(in[0]);
        // The length counts the whole frame, including the command byte and the two length bytes,
        // hence the minimum of 3.
        const int length = Be16(in, 1);
        const int fixed = FixedLength(command);
        // The length is judged before the rest of the frame has arrived; otherwise a corrupt
        // length would leave the module waiting for bytes that never come. A positive FixedLength
        // must match exactly, zero means only a minimum applies, and a negative one leaves just
        // the general range check.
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
    // Bytes received after the reset or during the unplug belong to a module that is gone; kept,
    // they would be parsed as the start of the first frame after the restart.
    if (resetRequest || unplugRequest)
        in.clear();
    return out;
}

QByteArray SimModule::Impl::Frame(const QByteArray& f)
{
    const quint8 command = quint8(f[0]);
    // Logged before any fault is considered, so the command list also shows frames that got no
    // answer or were never carried out.
    commands.append(command);
    // An armed fault fires before the standing faults are tested, so the frame that reaches the
    // point is already subject to the fault it sets off.
    if (armedPoint != kPointNone && FireArmedFaultAt(command))
        return QByteArray();
    if (silent)
        return QByteArray();
    if (busy) {
        // The command is kept, not carried out; LineIdle answers it after the fault is lifted.
        // Another frame arriving meanwhile takes its place, since only one is held.
        held = f;
        return Response(command, kNotDoneYet);
    }
    if (ff)
        return ModuleError();
    // The command is refused without reaching Answer, so it changes nothing in storage and leaves
    // a running transfer open.
    if (statusFault.contains(command))
        return Dress(command, Response(command, statusFault.value(command)));
    if (command == kCmdDataBlock && unplugAfter >= 0) {
        // With a limit of 2, the first two blocks raise the count to 1 and 2 and are answered; the
        // third finds 2 >= 2 and pulls the plug without being stored. Setting the limit back to -1
        // makes this happen once.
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
    // Only the length field grows, with no byte added: a 5-byte answer claims 6, and the host
    // waits for one more. This must come before the garbage is prepended, because it expects the
    // length at bytes 1 and 2. When several answers are joined, as in a download's start, only the
    // first is altered.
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
    // This runs ahead of the dispatch because a new download or transfer overwrites the command,
    // data and image that the interrupted one still needs for its log entry.
    EndInterruptedTransfer(c);
    switch (c) {
    case kCmdLoadSafeBoot:
    case kCmdLoadApplication:
    case kCmdLoadFpga:
    case kCmdLoadLookupTable:
        return Download(c, f);
    case kCmdDataBlock:
        return DataBlock(f);
    case kCmdDataRequest:
        return DataRequest(f);
    case kCmdEndTransfer:
        return Complete();
    case kCmdAbortTransfer:
        return Abort();
    case kCmdStartConfigWrite:
    case kCmdStartConfigRead:
        return StartConfigTransfer(f);
    case kCmdWriteConfig:
    case kCmdReadConfig:
        return ConfigDirect(f);
    case kCmdRefreshFpga:
        // Nothing is refreshed in the simulation; the answer only depends on whether the
        // configuration header knows the block.
        return FindBlock(quint8(f[3]), quint8(f[4])) ? Ok(c) : Response(c, kFailArgument);
    case kCmdStartDeviceWrite:
    case kCmdStartDeviceRead:
        return StartDeviceTransfer(f);
    case kCmdWriteDevice:
    case kCmdReadDevice:
        return DeviceDirect(f);
    default:
        // Commands not listed here pass through AnswerIdentity and then WriteIdentity, which
        // answers a module error for a code that neither knows.
        return AnswerIdentity(f);
    }
}

// A new command in the middle of a transfer ends it; only its own frames continue it.
void SimModule::Impl::EndInterruptedTransfer(quint8 c)
{
    if (transfer == kNone || c == kCmdDataBlock || c == kCmdDataRequest || c == kCmdEndTransfer ||
        c == kCmdAbortTransfer)
        return;
    // Configuration and device writes need no clean-up: their bytes stay in transferData until
    // Complete stores them, so an interrupted one leaves the old contents as they were.
    if (IsDownload(transferCommand))
        LogPartialImage();
    transfer = kNone;
}

QByteArray SimModule::Impl::Abort()
{
    // With those two writes excluded, a host-to-module transfer can only be a download. An abort
    // with no transfer running is answered as done too.
    if (transfer == kHostSends && transferCommand != kCmdStartConfigWrite && transferCommand != kCmdStartDeviceWrite)
        LogPartialImage();
    transfer = kNone;
    return Ok(kCmdAbortTransfer);
}

// Identity, versions, module type and the configuration header: the module's stored facts.
QByteArray SimModule::Impl::AnswerIdentity(const QByteArray& f)
{
    const quint8 c = quint8(f[0]);
    switch (c) {
    case kCmdProtocolVersion:
        return Ok(c, QByteArray(1, char(protocol)));
    case kCmdModuleInfo: {
        // Five payload bytes: two for the safe boot version, two for the application, one for the
        // state, limited to 7 bits. The application is the running one; a downloaded one waiting
        // for a restart does not show here.
        QByteArray p = VersionBytes(safeBoot) + VersionBytes(application);
        p.append(char(modState & 0x7F));
        return Ok(c, p);
    }
    case kCmdWriteConfigHeader: {
        // Parsed into a separate list first, so a header that is refused leaves both the stored
        // bytes and the understood layout untouched. The two must change together.
        QList<SimFpgaDef> parsed;
        if (!ParseHeader(f.mid(3), &parsed))
            return Response(c, kFailArgument);
        header = f.mid(3);
        fpgas = parsed;
        SaveState();
        return Ok(c);
    }
    case kCmdReadModuleType:
        return Ok(c, QByteArray(1, char(type)));
    case kCmdReadFpgaRevision:
    case kCmdReadLookupTableRevision: {
        const quint8 id = FpgaIdOf(quint8(f[3]), quint8(f[4]));
        if (id == 0xFF)
            return Response(c, kFailArgument);
        if (c == kCmdReadFpgaRevision)
            return Ok(c, VersionBytes(fpgaRev.value(id)));
        // The FPGA id goes in the high byte and the table in the low one: FPGA 2, table 3 gives
        // key 0x0203. LosePart and FinishImage build the same key. A table without an entry yields
        // a default SimVersion, not a failure.
        return Ok(c, VersionBytes(lutRev.value(quint16((id << 8) | quint8(f[5])))));
    }
    case kCmdReadRelease:
        return Ok(c, VersionBytes(release));
    case kCmdReadName:
        return Ok(c, name);
    case kCmdReadBoard:
        return Ok(c, board);
    case kCmdReadSerial:
        return Ok(c, serial);
    case kCmdReset:
        // The answer goes out before the restart.
        resetRequest = true;
        return Ok(c);
    default:
        return WriteIdentity(f);
    }
}

QByteArray SimModule::Impl::WriteIdentity(const QByteArray& f)
{
    const quint8 c = quint8(f[0]);
    switch (c) {
    case kCmdWriteRelease:
        release = SimVersion(quint8(f[3]), quint8(f[4]));
        break;
    case kCmdWriteName:
        name = f.mid(3, 8);
        break;
    case kCmdWriteBoard:
        board = f.mid(3, 9);
        break;
    case kCmdWriteSerial:
        serial = f.mid(3, 8);
        break;
    case kCmdWriteType:
        type = quint8(f[3]);
        UpdatePersonality();
        break;
    default:
        // Returning here skips the save below, which is reached only when a field was changed.
        return ModuleError();
    }
    SaveState();
    return Ok(c);
}

QByteArray SimModule::Impl::StartConfigTransfer(const QByteArray& f)
{
    const quint8 c = quint8(f[0]);
    const SimBlockDef* b = FindBlock(quint8(f[3]), quint8(f[4]));
    const quint16 count = Be16(f, 5);
    // A transfer has no offset and starts at the block's beginning, so the count alone decides
    // whether it fits. A shorter count is allowed and covers only the first part of the block.
    if (!b || count > b->count)
        return Response(c, kFailArgument);
    // The ids are remembered rather than the block pointer; Complete looks the block up again when
    // the bytes are all there.
    tFpga = quint8(f[3]);
    tBlock = quint8(f[4]);
    const bool hostSends = c == kCmdStartConfigWrite;
    return BeginTransfer(c, count, hostSends, hostSends ? QByteArray() : BlockBytes(*b).left(count));
}

QByteArray SimModule::Impl::ConfigDirect(const QByteArray& f)
{
    const quint8 c = quint8(f[0]);
    const SimBlockDef* b = FindBlock(quint8(f[3]), quint8(f[4]));
    const quint16 offset = Be16(f, 5), count = Be16(f, 7);
    // A write has 9 bytes before its data: command, length (2), FPGA, block, offset (2) and count
    // (2). A count that contradicts the frame's size is a malformed frame and gets a module error,
    // not an argument failure.
    if (c == kCmdWriteConfig && f.size() != count + 9)
        return ModuleError();
    // A write must fit the block completely, while a read may run past the end and is shortened
    // below. An offset equal to the block's size is still valid for a read and returns no bytes.
    if (!b || offset > b->count || (c == kCmdWriteConfig && offset + count > b->count))
        return Response(c, kFailArgument);
    if (c == kCmdWriteConfig) {
        WriteStorage(b->start + offset, f.mid(9, count));
        SaveState();
        return Ok(c);
    }
    // For a block of 100 bytes, a read of 20 at offset 90 returns 10; the answer's leading count
    // tells the host how many it got.
    const quint16 m = quint16(qMin<int>(count, b->count - offset));
    return Ok(c, Be16Bytes(m) + BlockBytes(*b).mid(offset, m));
}

QByteArray SimModule::Impl::StartDeviceTransfer(const QByteArray& f)
{
    const quint8 c = quint8(f[0]);
    const quint32 count = Be32(f, 9);
    // Only interfaces 0 to 3 exist. The size limit also matters for reads, which allocate the
    // whole count at once before the first data request.
    if (quint8(f[3]) > 3 || count > kMaxImage)
        return Response(c, kFailArgument);
    tInterface = quint8(f[3]);
    tDevice = quint8(f[4]);
    tAddress = Be32(f, 5);
    const bool hostSends = c == kCmdStartDeviceWrite;
    return BeginTransfer(c, count, hostSends,
                         hostSends ? QByteArray() : ReadDevice(tInterface, tDevice, tAddress, count));
}

// Configuration and device transfers: the host sends its bytes next, or asks for toHost.
QByteArray SimModule::Impl::BeginTransfer(quint8 c, quint32 count, bool hostSends, const QByteArray& toHost)
{
    transferCommand = c;
    transferExpected = count;
    transferOffset = 0;
    transferBlocks = 0;
    transfer = hostSends ? kHostSends : kHostReceives;
    transferData = toHost;
    // The answer announces the block size, which is the most that one data block or data request
    // may then carry.
    return Ok(c, Be16Bytes(quint16(blockSize)));
}

QByteArray SimModule::Impl::DeviceDirect(const QByteArray& f)
{
    const quint8 c = quint8(f[0]);
    const quint8 count = quint8(f[9]);
    // The count is a single byte, so a direct access moves at most 255 bytes. Ten bytes precede
    // the data: command, length (2), interface, device, address (4) and count.
    if (c == kCmdWriteDevice && f.size() != count + 10)
        return ModuleError();
    if (quint8(f[3]) > 3)
        return Response(c, kFailArgument);
    if (c == kCmdWriteDevice) {
        WriteDevice(quint8(f[3]), quint8(f[4]), Be32(f, 5), f.mid(10, count));
        return Ok(c);
    }
    return Ok(c, QByteArray(1, char(count)) + ReadDevice(quint8(f[3]), quint8(f[4]), Be32(f, 5), count));
}

QByteArray SimModule::Impl::Download(quint8 c, const QByteArray& f)
{
    SimImage img;
    img.command = c;
    if (c == kCmdLoadSafeBoot || c == kCmdLoadApplication) {
        // These two commands carry only a 16-bit size, so such an image is at most 65535 bytes;
        // the other two send 32-bit sizes along with their target addresses.
        img.announcedSize = Be16(f, 3);
    } else if (c == kCmdLoadFpga) {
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
    // The download state is replaced only after the size was accepted, so a refused request starts
    // no transfer.
    tImage = img;
    transfer = kHostSends;
    transferCommand = c;
    transferExpected = img.announcedSize;
    transferData.clear();
    transferBlocks = 0;
    // The module erases its flash before it can take the first block; the host waits it out.
    QByteArray out;
    // The not-done-yet answers go out together with the final one in a single reply: with nyd=2
    // the host receives three responses.
    for (int i = 0; i < nyd; ++i)
        out += Response(c, kNotDoneYet);
    return out + Response(c, kDone, Be16Bytes(quint16(blockSize)));
}

QByteArray SimModule::Impl::DataBlock(const QByteArray& f)
{
    if (transfer != kHostSends)
        return Response(kCmdDataBlock, kFailSequence);
    const int n = Be16(f, 3);
    // A refused block is not stored and the transfer stays open. If 600 bytes were announced and
    // 512 have arrived, a block of 88 is taken but one of 100 would make 612 and is refused.
    if (n != f.size() - 5 || n > blockSize || quint32(transferData.size()) + n > transferExpected)
        return Response(kCmdDataBlock, kFailArgument);
    // Appended in place: sharing the buffer with the image log here made every block copy all
    // that came before it.
    transferData.append(f.constData() + 5, n);
    ++transferBlocks;
    return Response(kCmdDataBlock, kDone);
}

void SimModule::Impl::LogPartialImage()
{
    // The bytes come from the transfer that is ending, so this has to run before anything resets
    // transferData or transferCommand.
    tImage.bytes = transferData;
    images.append(tImage);
    LosePart();
}

void SimModule::Impl::LosePart()
{
    if (transferCommand == kCmdLoadApplication) {
        // Both versions go: the running application as well as one already downloaded that was
        // waiting for the restart.
        application = SimVersion();
        pendingApplication = SimVersion();
    } else if ((transferCommand == kCmdLoadFpga || transferCommand == kCmdLoadLookupTable) &&
               transferData.size() >= 8 && transferData.startsWith("BRNL")) {
        // Which part was being replaced the image's own header says; a transfer cut before its
        // first block has erased nothing the module could name.
        const quint8 fpga = quint8(transferData[6]);
        if (transferCommand == kCmdLoadFpga)
            fpgaRev[fpga] = SimVersion();
        else
            lutRev[quint16((fpga << 8) | quint8(transferData[7]))] = SimVersion();
    }
    SaveState();
}

void SimModule::Impl::StartNewApplication()
{
    if (appLayout == kLayoutKeep)
        return;
    // Both remaining modes drop the configuration bytes. The factory mode keeps the header, so the
    // block layout survives; the none mode clears the header and the layout read from it together.
    storage.clear();
    if (appLayout == kLayoutNone) {
        header.clear();
        fpgas.clear();
    }
}

QByteArray SimModule::Impl::DataRequest(const QByteArray& f)
{
    if (transfer != kHostReceives)
        return Response(kCmdDataRequest, kFailSequence);
    const quint32 remaining = quint32(transferData.size()) - transferOffset;
    // The smallest of request, block size and remainder counts. With 600 bytes and blocks of 256,
    // repeated requests for 1000 return 256, 256, 88 and then 0; asking beyond the end gives an
    // empty chunk, not a failure.
    const quint32 m = qMin<quint32>(qMin<quint32>(Be16(f, 3), quint32(blockSize)), remaining);
    const QByteArray chunk = transferData.mid(int(transferOffset), int(m));
    transferOffset += m;
    return Response(kCmdDataRequest, kDone, Be16Bytes(quint16(m)) + chunk);
}

QByteArray SimModule::Impl::Complete()
{
    if (transfer == kNone)
        return Response(kCmdEndTransfer, kFailSequence);
    const Transfer was = transfer;
    // Cleared before the outcome is known, so a failed end also closes the transfer and the host
    // has to start again from the beginning.
    transfer = kNone;
    // Ending a read succeeds even if the host did not fetch everything.
    if (was == kHostReceives)
        return Response(kCmdEndTransfer, kDone);
    const bool whole = quint32(transferData.size()) == transferExpected;
    if (transferCommand == kCmdStartConfigWrite || transferCommand == kCmdStartDeviceWrite) {
        // Writes are all or nothing: if bytes are missing, none of those received reach the
        // storage or the device.
        if (!whole)
            return Response(kCmdEndTransfer, kFailIncomplete);
        if (transferCommand == kCmdStartConfigWrite) {
            if (const SimBlockDef* b = FindBlock(tFpga, tBlock))
                WriteStorage(b->start, transferData);
            SaveState();
        } else {
            WriteDevice(tInterface, tDevice, tAddress, transferData);
        }
        return Response(kCmdEndTransfer, kDone);
    }
    tImage.bytes = transferData;
    // This marks that the end-of-transfer arrived, not that the image is good; an image with
    // missing bytes has it set as well and carries a reject reason.
    tImage.complete = true;
    if (!whole) {
        tImage.rejectReason = QStringLiteral("incomplete");
        images.append(tImage);
        return Response(kCmdEndTransfer, kFailIncomplete);
    }
    // The checks fill in tImage, so they must run before the copy goes into the log.
    FinishImage();
    images.append(tImage);
    return Response(kCmdEndTransfer, tImage.accepted ? kDone : kFailNoImage);
}

// The version the module reports after a download is the one in the image's own header.
void SimModule::Impl::FinishImage()
{
    SimImage& img = tImage;
    const QByteArray& b = img.bytes;
    // The image header takes 16 bytes: the mark in 0-3, kind, module type, FPGA and table ids in
    // 4-7, the version in 8-9 and the payload length in 10-13.
    if (b.size() < 16 || !b.startsWith("BRNL")) {
        img.rejectReason = QStringLiteral("no image header");
        return;
    }
    // The fields are taken over before the checks below, so the log shows what a rejected image
    // claimed to be.
    img.kind = quint8(b[4]);
    img.moduleType = quint8(b[5]);
    img.fpgaId = quint8(b[6]);
    img.tableId = quint8(b[7]);
    img.version = SimVersion(quint8(b[8]), quint8(b[9]));
    const quint8 wanted = img.command == kCmdLoadSafeBoot      ? kSimImageSafeBoot
                          : img.command == kCmdLoadApplication ? kSimImageApplication
                          : img.command == kCmdLoadFpga        ? kSimImageFPGA
                                                               : kSimImageLookupTable;
    if (img.kind != wanted) {
        img.rejectReason = QStringLiteral("image of kind %1 sent as kind %2").arg(img.kind).arg(wanted);
        return;
    }
    // The length in the header excludes the header itself: an image of 1040 bytes must state 1024.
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
        // Unlike the other kinds, whose versions change at once, an application only becomes the
        // running one at the next restart.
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
    // 0xFF stands for no match; AnswerIdentity turns it into an argument failure.
    return 0xFF;
}

QByteArray SimModule::Impl::ReadDevice(quint8 iface, quint8 dev, quint32 address, quint32 count) const
{
    QByteArray out(int(count), '\0');
    // The register image is built once, so all bytes of one read show the same moment. For other
    // devices it stays empty, and every address then falls through to the device memory.
    const QByteArray statusImage = iface == 1 && dev == 0 ? RegisterImage() : QByteArray();
    for (quint32 i = 0; i < count; ++i) {
        // The sum is kept in 64 bits, so a range running past 0xFFFFFFFF is not mistaken for the
        // registers at address 0. The memory key takes only the low 32 bits: interface 2, device
        // 5, address 0x10 gives 0x020500000010. Bytes never written read as 0.
        const quint64 a = quint64(address) + i;
        if (a < quint64(statusImage.size()))
            out[int(i)] = statusImage[int(a)];
        else
            out[int(i)] = char(deviceMemory.value((quint64(iface) << 40) | (quint64(dev) << 32) | (a & 0xFFFFFFFFu)));
    }
    return out;
}

void SimModule::Impl::WriteDevice(quint8 iface, quint8 dev, quint32 address, const QByteArray& bytes)
{
    for (int i = 0; i < bytes.size(); ++i) {
        const quint64 a = quint64(address) + quint64(i);
        // Writes to the status registers become overrides, like the control channel's reg command,
        // because the register image is computed and has no memory of its own to write to.
        if (iface == 1 && dev == 0 && a < quint64(SimRegisters::kImageSize))
            regOverride[int(a)] = quint8(bytes[i]);
        else
            deviceMemory[(quint64(iface) << 40) | (quint64(dev) << 32) | (a & 0xFFFFFFFFu)] = quint8(bytes[i]);
    }
}
