/*
 * Carries out the configuration and device-data commands of the protocol over the serial link.
 * Bulk commands run in two phases: a set-up frame is answered with a header and a 16-bit block
 * size, and only after that succeeds does RequestData or SendData move the payload. Parameter and
 * immediate commands carry their data inside a single frame or answer instead. Each step returns a
 * kComm code, and the first one that is not kCommOk ends the command.
 */
#include "comm_protocol.h"

#include <cstring>
#include <vector>

#include "comm_protocol_bytes.h"
#include "serial_if.h"

namespace {
using comm_bytes::Get16;
using comm_bytes::Put16;
using comm_bytes::Put32;
using comm_bytes::ResponseLength;

// Only the upper bound is tested, so an interface numbered above kInterfaceJTAG is refused until
// this bound is moved.
bool IsValidInterface(InterfaceDefinition interfaceId)
{
    return interfaceId <= kInterfaceJTAG;
}
}  // namespace

// Each command below reads as its frame, its answer, the count check and the payload, one after
// the other. Commands whose frames happen to align (a read and a write of the same block, a
// count field of one byte or two) keep that flat sequence each: what they really share (the
// bulk set-up, the response header, reading a payload) is in the helpers they call.

// Sends a bulk set-up frame and reads the block size the module chose for the transfer.
int CCommProtocol::SetUpBulkTransfer(const unsigned char* frame, unsigned int frameLength, CmdResponseByteCode expected,
                                     bool flush, bool anyLengthAbove5, unsigned short& blockSize) const
{
    unsigned short length = 0;
    // The -1 lets every length through SimpleCommand, because the length rule differs between
    // callers and is applied below.
    const int result = SimpleCommand(frame, frameLength, expected, flush, -1, &length);
    if (result != kCommOk)
        return result;
    // The length counts the four header bytes, so 6 means a header plus the two size bytes. With
    // anyLengthAbove5 an answer of 8 also passes, though only its first two payload bytes are read
    // here.
    if (anyLengthAbove5 ? length <= 5 : length != 6) {
        mSerial.FlushInput();
        return kCommBadResponse;
    }
    unsigned char size[2];
    if (ReadPayload(size, 2) != kCommOk)
        return kCommTimeout;
    blockSize = Get16(size);
    // Download divides by the block size, so zero has to end here as an error and never reach a
    // caller as a success.
    if (blockSize == 0) {
        mSerial.FlushInput();
        return kCommNoBlockSize;
    }
    // Stored only once the size has passed every check; a failed set-up leaves the value of the
    // last good one.
    mLastBlockSize = blockSize;
    return kCommOk;
}

int CCommProtocol::ReadConfigData(FpgaId fpgaId, BlockId blockId, unsigned char* data, unsigned short count)
{
    // The length bytes count the whole frame, command included: 1 + 2 + 1 + 1 + 2 = 7. The last
    // two bytes start as zero and are filled with the count.
    unsigned char frame[7] = {kCmdReadConfigData, 0x00, 0x07, Byte(fpgaId), Byte(blockId)};
    Put16(frame + 5, count);
    unsigned short blockSize = 0;
    // Unlike the write below, this neither flushes old input first nor insists on an answer of
    // exactly 6 bytes.
    int result = SetUpBulkTransfer(frame, sizeof frame, kRspReadConfigData, false, true, blockSize);
    if (result != kCommOk)
        return result;
    return RequestData(data, count, blockSize);
}

int CCommProtocol::WriteConfigData(FpgaId fpgaId, BlockId blockId, const unsigned char* data, unsigned short count)
{
    unsigned char frame[7] = {kCmdWriteConfigData, 0x00, 0x07, Byte(fpgaId), Byte(blockId)};
    Put16(frame + 5, count);
    unsigned short blockSize = 0;
    int result = SetUpBulkTransfer(frame, sizeof frame, kRspWriteConfigData, true, false, blockSize);
    if (result != kCommOk)
        return result;
    // Runs only after the module has accepted the set-up, since the block size that cuts up the
    // data comes from that answer.
    return SendData(data, count, blockSize);
}

// Reads a parameter in one exchange without a block size. The answer is a header, a 16-bit count
// and then that many bytes, so the three reads must keep this order.
int CCommProtocol::ReadConfigParameter(FpgaId fpgaId, BlockId blockId, unsigned short offset, unsigned char* data,
                                       unsigned short count) const
{
    unsigned char frame[9] = {kCmdReadConfigParameter, 0x00, 0x09, Byte(fpgaId), Byte(blockId)};
    Put16(frame + 5, offset);
    Put16(frame + 7, count);
    mSerial.StreamOut(frame, sizeof frame);

    unsigned char header[4];
    int result = ReadResponse(header, kRspReadConfigParameter);
    if (result != kCommOk)
        return result;
    unsigned char countField[2];
    if (ReadPayload(countField, 2) != kCommOk)
        return kCommTimeout;
    const unsigned short returned = Get16(countField);
    // Checked before any data is read, because the caller's buffer is only promised to hold count
    // bytes. For a request of 8, an answer of 5 fills five bytes and succeeds, while 9 is flushed
    // and refused.
    if (returned > count) {
        mSerial.FlushInput();
        return kCommCountMismatch;
    }
    // Fewer bytes than asked are accepted; the rest of the caller's buffer stays as it was.
    if (returned > 0 && ReadPayload(data, returned) != kCommOk)
        return kCommTimeout;
    return kCommOk;
}

int CCommProtocol::WriteConfigParameter(FpgaId fpgaId, BlockId blockId, unsigned short offset,
                                        const unsigned char* data, unsigned short count)
{
    // The frame length field is 16 bits; a longer frame could not describe itself.
    if (count > 0xFFFF - 9)
        return kCommCountMismatch;
    // Nine bytes precede the data: command, two of length, the two ids, two of offset and two of
    // count. A count of 4 gives a 13-byte frame with length bytes 00 0D; the largest allowed
    // count, 65526, gives exactly 65535.
    std::vector<unsigned char> frame(count + 9u);
    frame[0] = kCmdWriteConfigParameter;
    Put16(&frame[1], count + 9u);
    frame[3] = Byte(fpgaId);
    frame[4] = Byte(blockId);
    Put16(&frame[5], offset);
    Put16(&frame[7], count);
    if (count > 0)
        std::memcpy(&frame[9], data, count);
    mSerial.StreamOut(frame.data(), static_cast<unsigned int>(frame.size()));

    unsigned char header[4];
    return ReadResponse(header, kRspWriteConfigParameter);
}

// Sends nothing and leaves the buffer alone; callers get kCommNotImplemented for all arguments.
int CCommProtocol::ReadConfigSubblock(FpgaId, BlockId, unsigned short, unsigned char*, unsigned short)
{
    return kCommNotImplemented;
}

int CCommProtocol::WriteConfigSubblock(FpgaId, BlockId, unsigned short, const unsigned char*, unsigned short)
{
    return kCommNotImplemented;
}

int CCommProtocol::ReadDeviceDataImmediate(InterfaceDefinition interfaceId, unsigned char deviceId,
                                           unsigned int address, unsigned char* data, unsigned char count) const
{
    // The flush comes before the interface check, so pending input is dropped even when the call
    // is then refused and nothing is sent.
    mSerial.FlushInput();
    if (!IsValidInterface(interfaceId))
        return kCommBadInterface;
    unsigned char frame[10] = {kCmdReadDeviceDataImmediate, 0x00, 0x0A, static_cast<unsigned char>(interfaceId),
                               deviceId};
    Put32(frame + 5, address);
    frame[9] = count;
    mSerial.StreamOut(frame, sizeof frame);

    unsigned char header[4];
    int result = ReadResponse(header, kRspReadDeviceDataImmediate);
    if (result != kCommOk)
        return result;
    unsigned char returned = 0;
    if (ReadPayload(&returned, 1) != kCommOk)
        return kCommTimeout;
    // The count must match exactly here, whereas ReadConfigParameter accepts a shorter answer. On
    // a mismatch the data bytes may still be arriving, so the input is flushed before returning.
    if (returned != count) {
        mSerial.FlushInput();
        return kCommCountMismatch;
    }
    if (count > 0 && ReadPayload(data, count) != kCommOk)
        return kCommTimeout;
    return kCommOk;
}

int CCommProtocol::WriteDeviceDataImmediate(InterfaceDefinition interfaceId, unsigned char deviceId,
                                            unsigned int address, const unsigned char* data, unsigned char count)
{
    mSerial.FlushInput();
    if (!IsValidInterface(interfaceId))
        return kCommBadInterface;
    // Sized for the largest value the one-byte count can hold, so the copy below needs no range
    // check.
    unsigned char frame[10 + 255];
    frame[0] = kCmdWriteDeviceDataImmediate;
    // The length spans the ten fixed bytes and the data: a count of 255 gives 265, sent as 01 09.
    Put16(frame + 1, count + 10u);
    frame[3] = static_cast<unsigned char>(interfaceId);
    frame[4] = deviceId;
    Put32(frame + 5, address);
    frame[9] = count;
    if (count > 0)
        std::memcpy(frame + 10, data, count);
    mSerial.StreamOut(frame, count + 10u);

    unsigned char header[4];
    return ReadResponse(header, kRspWriteDeviceDataImmediate);
}

// The device bulk commands discard stale input and check the interface before anything is sent.
int CCommProtocol::SetUpDeviceBulkTransfer(unsigned char command, CmdResponseByteCode expected,
                                           InterfaceDefinition interfaceId, unsigned char deviceId,
                                           unsigned int address, unsigned int count, unsigned short& blockSize) const
{
    // Flushing is done here, which is why SetUpBulkTransfer is called below with flush set to
    // false.
    mSerial.FlushInput();
    if (!IsValidInterface(interfaceId))
        return kCommBadInterface;
    // Five leading bytes, a 32-bit address and a 32-bit count make 13, or 0x0D. The wide count
    // lets one transfer exceed the 65535 bytes that limit the configuration commands.
    unsigned char frame[13] = {command, 0x00, 0x0D, static_cast<unsigned char>(interfaceId), deviceId};
    Put32(frame + 5, address);
    Put32(frame + 9, count);
    return SetUpBulkTransfer(frame, sizeof frame, expected, false, false, blockSize);
}

int CCommProtocol::ReadDeviceData(InterfaceDefinition interfaceId, unsigned char deviceId, unsigned int address,
                                  unsigned char* data, unsigned int count) const
{
    unsigned short blockSize = 0;
    int result = SetUpDeviceBulkTransfer(kCmdReadDeviceData, kRspReadDeviceData, interfaceId, deviceId, address, count,
                                         blockSize);
    if (result != kCommOk)
        return result;
    // The buffer must hold count bytes; it is not touched when the set-up fails.
    return RequestData(data, count, blockSize);
}

int CCommProtocol::WriteDeviceData(InterfaceDefinition interfaceId, unsigned char deviceId, unsigned int address,
                                   const unsigned char* data, unsigned int count)
{
    unsigned short blockSize = 0;
    int result = SetUpDeviceBulkTransfer(kCmdWriteDeviceData, kRspWriteDeviceData, interfaceId, deviceId, address,
                                         count, blockSize);
    if (result != kCommOk)
        return result;
    return SendData(data, count, blockSize);
}

// Same exchange as the overload above, but the payload comes from a stream. The stream is handed
// over only after a successful set-up, so a refused command leaves its position unchanged.
int CCommProtocol::WriteDeviceData(InterfaceDefinition interfaceId, unsigned char deviceId, unsigned int address,
                                   std::istream& stream, unsigned int count)
{
    unsigned short blockSize = 0;
    int result = SetUpDeviceBulkTransfer(kCmdWriteDeviceData, kRspWriteDeviceData, interfaceId, deviceId, address,
                                         count, blockSize);
    if (result != kCommOk)
        return result;
    return SendData(stream, count, blockSize);
}
