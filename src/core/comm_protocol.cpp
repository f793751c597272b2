/*
 * Carries bulk data over the serial link in blocks and reads the module's answers. Sending and
 * requesting work in lockstep: one frame goes out, ReadResponse waits for its answer, and the next
 * follows only if that was good; TransferComplete closes the exchange. ReadResponse takes just the
 * four header bytes of a finished answer, so its caller must read any payload before the next
 * command. Failures while reading an answer discard pending input, lest stale bytes be taken for
 * the next answer. The abort flag and progress counts are shared by all transfers of one object.
 */
#include "comm_protocol.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include <QElapsedTimer>

#include "comm_protocol_bytes.h"
#include "progress_if.h"
#include "serial_if.h"

namespace {

const unsigned char kStatusDone = 0x00;
const unsigned char kStatusNotDoneYet = 0x02;
const unsigned char kModuleErrorCode = 0xFF;
const unsigned int kHeaderSize = 4;
// One command byte, two bytes of frame length and two of data count precede the data.
const unsigned int kDataBlockOverhead = 5;

using comm_bytes::Get16;
using comm_bytes::Put16;

}  // namespace

// Only references to the serial port and the progress sink are kept, so both must outlive this
// object.
CCommProtocol::CCommProtocol(CSerialIF& serial, CProgressIF& progress)
    : mSerial(serial),
      mProgress(progress),
      mAbortRequest(false),
      mNotDoneYetCount(0),
      mRegularCount(0),
      mExpectedCount(0),
      mBusyWaitLimitMs(kBusyWaitLimitMs)
{}

CCommProtocol::~CCommProtocol() {}

void CCommProtocol::DiscardInput() const
{
    mSerial.FlushInput();
}

int CCommProtocol::ReadPayload(unsigned char* data, unsigned int count) const
{
    if (mSerial.StreamIn(data, count) != static_cast<int>(count)) {
        DiscardInput();
        return kCommTimeout;
    }
    return kCommOk;
}

void CCommProtocol::DiscardPayload(unsigned int count) const
{
    // A not-done-yet answer may announce up to 64 KiB; read it in pieces rather than
    // trusting the module with the size of a buffer.
    unsigned char scratch[256];
    while (count > 0) {
        // A payload of 600 bytes is read as 256, 256 and 88. Short reads are fine, as only what
        // arrived is subtracted, and a read that brings nothing ends the loop.
        const unsigned int want = count < sizeof(scratch) ? count : sizeof(scratch);
        const int got = mSerial.StreamIn(scratch, want);
        if (got <= 0)
            return;
        count -= static_cast<unsigned int>(got);
    }
}

int CCommProtocol::TranslateResponseCode(unsigned char status)
{
    switch (status) {
    case 0x00:
        return kCommOk;
    case 0xF8:
        return kCommStatusF8;
    case 0xF9:
        return kCommStatusF9;
    case 0xFA:
        return kCommStatusFA;
    case 0xFB:
        return kCommStatusFB;
    case 0xFC:
        return kCommStatusFC;
    case 0xFD:
        return kCommBadResponse;
    case 0xFE:
        return kCommTimeout;
    case 0xFF:
        return kCommModuleError;
    default:
        return kCommUnknownStatus;
    }
}

// Waits through not-done-yet answers until a final one arrives. On kCommOk the payload, if there
// is one, is still unread.
int CCommProtocol::ReadResponse(unsigned char* header, CmdResponseByteCode expected) const
{
    // Started once, outside the loop, so the limit covers the whole run of not-done-yet answers.
    // It is tested only after such an answer; a silent module is caught by the short header read
    // instead.
    QElapsedTimer busy;
    busy.start();
    for (;;) {
        if (mSerial.StreamIn(header, kHeaderSize) != static_cast<int>(kHeaderSize)) {
            DiscardInput();
            return kCommTimeout;
        }
        // Checked before the expected code: a module may answer any command with 0xFF.
        if (header[0] == kModuleErrorCode) {
            DiscardInput();
            return kCommModuleError;
        }
        if (header[0] != static_cast<unsigned char>(expected)) {
            DiscardInput();
            return kCommWrongResponse;
        }
        const unsigned char status = header[3];
        if (status == kStatusDone)
            return kCommOk;
        if (status != kStatusNotDoneYet) {
            DiscardInput();
            return TranslateResponseCode(status);
        }

        const unsigned int length = comm_bytes::ResponseLength(header);
        if (length < kHeaderSize) {
            // The length counts the header itself; less cannot be framed.
            DiscardInput();
            return kCommBadResponse;
        }
        // The payload must be consumed, or its bytes would be read as the next header. A length of
        // 10 leaves 6 bytes to drop.
        DiscardPayload(length - kHeaderSize);
        AdvanceNotDoneYetCount();
        if (busy.elapsed() >= mBusyWaitLimitMs) {
            DiscardInput();
            return kCommTimeout;
        }
    }
}

int CCommProtocol::SendData(const unsigned char* data, unsigned int count, unsigned short blockSize)
{
    return SendDataBlocks(data, nullptr, count, blockSize);
}

int CCommProtocol::SendData(std::istream& stream, unsigned int count, unsigned short blockSize)
{
    return SendDataBlocks(nullptr, &stream, count, blockSize);
}

// Exactly one of data and stream is used: a non-null stream wins, otherwise data must hold count
// bytes.
int CCommProtocol::SendDataBlocks(const unsigned char* data, std::istream* stream, unsigned int count,
                                  unsigned short blockSize)
{
    // Leftover input would otherwise be taken for the answer to the first block.
    DiscardInput();
    // Callers refuse a zero block size from the module; here it would divide by zero.
    if (blockSize == 0 && count > 0)
        return kCommNoBlockSize;
    // An announced 65535 is cut to 65530, so that the data plus its 5 header bytes still fits the
    // 16-bit length.
    const unsigned int block = blockSize > kMaxDataBlockSize ? kMaxDataBlockSize : blockSize;

    // The frame is freed at whichever exit the transfer takes.
    const std::unique_ptr<unsigned char[]> owner(new (std::nothrow) unsigned char[block + kDataBlockOverhead]);
    if (!owner)
        return kCommNoMemory;
    unsigned char* const frame = owner.get();
    frame[0] = kCmdSendData;

    // Rounds up without adding to count, which could overflow near the 32-bit limit: 1000 bytes in
    // blocks of 256 give 3 + 1 = 4 blocks, the last of 232. A count of 0 must not reach the
    // division, since the block may then be 0 too; only TransferComplete is sent.
    const unsigned int blocks = count == 0 ? 0 : count / block + (count % block != 0 ? 1 : 0);
    unsigned int remaining = count;
    for (unsigned int i = 0; i < blocks; ++i) {
        // Tested between blocks, when no answer is outstanding. The flag is cleared so that it
        // does not stop the next transfer too, and the outcome is kCommAborted however the module
        // answers the abort.
        if (mAbortRequest) {
            SendAbort();
            mAbortRequest = false;
            return kCommAborted;
        }

        const unsigned int n = remaining < block ? remaining : block;
        // The length counts the whole frame and the second field only the data: for 256 bytes they
        // are 261 and 256.
        Put16(frame + 1, n + kDataBlockOverhead);
        Put16(frame + 3, n);
        if (stream != nullptr) {
            stream->read(reinterpret_cast<char*>(frame + kDataBlockOverhead), n);
            const std::streamsize got = stream->gcount();
            if (stream->fail() || stream->bad())
                return kCommStreamError;
            if (got < static_cast<std::streamsize>(n))
                return kCommStreamShort;
        } else {
            // count - remaining is the number of bytes already sent, and so the offset of this
            // block.
            std::copy(data + (count - remaining), data + (count - remaining) + n, frame + kDataBlockOverhead);
        }

        mSerial.StreamOut(frame, n + kDataBlockOverhead);
        unsigned char header[kHeaderSize];
        // On an error the transfer ends here, without TransferComplete.
        const int result = ReadResponse(header, kRspSendData);
        if (result != kCommOk)
            return result;
        AdvanceRegularCount();
        remaining -= n;
    }

    return TransferComplete();
}

int CCommProtocol::RequestData(unsigned char* data, unsigned int count, unsigned short blockSize) const
{
    DiscardInput();
    if (blockSize == 0 && count > 0)
        return kCommNoBlockSize;

    unsigned char request[5] = {kCmdRequestData, 0x00, 0x05, 0x00, 0x00};
    unsigned int remaining = count;
    int emptyAnswers = 0;
    while (remaining > 0) {
        const unsigned int wanted = remaining < blockSize ? remaining : blockSize;
        // The last two bytes of the request carry the size wanted and are rewritten each round,
        // since the final request is usually smaller.
        Put16(request + 3, wanted);
        mSerial.StreamOut(request, sizeof(request));

        unsigned char header[kHeaderSize];
        const int result = ReadResponse(header, kRspRequestData);
        if (result != kCommOk)
            return result;

        unsigned char countField[2];
        if (ReadPayload(countField, 2) != kCommOk)
            return kCommTimeout;
        const unsigned int m = Get16(countField);
        // The bound is the room left in the caller's buffer, not the size asked for; with 10 bytes
        // left, an answer of 11 is refused before anything is stored.
        if (m > remaining) {
            DiscardInput();
            return kCommTooMuchData;
        }
        if (m == 0) {
            // A module that keeps sending nothing would keep this loop asking for ever.
            if (++emptyAnswers >= kMaxEmptyDataAnswers) {
                DiscardInput();
                return kCommTimeout;
            }
            continue;
        }
        // Only consecutive empty answers count towards the limit, so a slow module that still
        // delivers data is not cut off.
        emptyAnswers = 0;
        if (ReadPayload(data, m) != kCommOk)
            return kCommTimeout;
        data += m;
        remaining -= m;
    }
    return TransferComplete();
}

int CCommProtocol::TransferComplete() const
{
    // No flush first: the module may already be answering the last block's acknowledgement.
    static const unsigned char cmd[3] = {kCmdTransferComplete, 0x00, 0x03};
    mSerial.StreamOut(cmd, sizeof(cmd));
    unsigned char header[kHeaderSize];
    return ReadResponse(header, kRspTransferComplete);
}

int CCommProtocol::SendAbort()
{
    static const unsigned char cmd[3] = {kCmdSendAbort, 0x00, 0x03};
    // Clears old input first, so that the next header read belongs to the abort.
    DiscardInput();
    mSerial.StreamOut(cmd, sizeof(cmd));
    unsigned char header[kHeaderSize];
    return ReadResponse(header, kRspSendAbort);
}

void CCommProtocol::SetProgressCounts(unsigned int notDoneYet, unsigned int regular, unsigned int expected)
{
    mNotDoneYetCount = notDoneYet;
    mRegularCount = regular;
    mExpectedCount = expected;
}

void CCommProtocol::AdvanceRegularCount() const
{
    ++mRegularCount;
    ReportProgress();
}

void CCommProtocol::AdvanceNotDoneYetCount() const
{
    // An endless run of not-done-yet answers must not wrap the count back to a small fraction.
    if (mNotDoneYetCount <= kMaxProgressUnits - 2)
        mNotDoneYetCount += 2;
    ReportProgress();
}

void CCommProtocol::ReportProgress() const
{
    // Summed in 64 bits so that no count wraps; a module that acknowledges more blocks than
    // were expected still shows a full bar, never more.
    const std::uint64_t n = mNotDoneYetCount;
    const std::uint64_t denominator = n + mExpectedCount;
    const std::uint64_t done = std::min(n + mRegularCount, denominator);
    // With N = 2, R = 3 and E = 10 the fraction is 5 / 12, about 0.42. Waiting adds to both sides,
    // so the bar creeps forward without filling up while blocks are outstanding. With all counts
    // at 0 it shows 0 instead of dividing by zero.
    const float fraction = denominator == 0 ? 0.0f : static_cast<float>(done) / static_cast<float>(denominator);
    mProgress.SetProgress(fraction);
}
