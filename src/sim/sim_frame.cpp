/*
 * Builds the module's answers and holds the length rules a command frame is judged by. The 16-bit
 * length counts the whole frame, code and length bytes included, so a command without arguments is
 * 3 bytes long and a response without payload 4. The Be helpers read and write such numbers high
 * byte first.
 */
#include "sim_frame.h"

namespace SimFrame {

QByteArray Response(quint8 command, quint8 status, const QByteArray& payload)
{
    QByteArray r;
    r.reserve(4 + payload.size());
    // The listed commands have bit 6 clear, so the OR adds 0x40: 0x87 becomes 0xC7. With one
    // payload byte the length is 5, sent as 00 05.
    r.append(char(command | 0x40));
    PutBe16(r, quint16(4 + payload.size()));
    r.append(char(status));
    r.append(payload);
    return r;
}

QByteArray ModuleError()
{
    return QByteArray::fromHex("ff0004ff");
}

int FixedLength(quint8 command)
{
    switch (command) {
    case kCmdProtocolVersion:
    case kCmdModuleInfo:
    case kCmdReadModuleType:
    case kCmdEndTransfer:
    case kCmdAbortTransfer:
    case kCmdReadRelease:
    case kCmdReadName:
    case kCmdReadBoard:
    case kCmdReadSerial:
    case kCmdReset:
        return 3;
    case kCmdWriteType:
        return 4;
    case kCmdLoadSafeBoot:
    case kCmdLoadApplication:
    case kCmdDataRequest:
    case kCmdRefreshFpga:
    case kCmdWriteRelease:
        return 5;
    case kCmdReadFpgaRevision:
    case kCmdStartConfigWrite:
    case kCmdStartConfigRead:
        return 7;
    case kCmdReadConfig:
        return 9;
    case kCmdReadDevice:
    case kCmdReadLookupTableRevision:
        return 10;
    case kCmdWriteName:
    case kCmdWriteSerial:
        return 11;
    case kCmdWriteBoard:
        return 12;
    case kCmdLoadFpga:
    case kCmdStartDeviceWrite:
    case kCmdStartDeviceRead:
        return 13;
    case kCmdLoadLookupTable:
        return 18;
    case kCmdWriteConfigHeader:
    case kCmdDataBlock:
    case kCmdWriteConfig:
    case kCmdWriteDevice:
        return 0;
    default:
        return -1;
    }
}

int MinLength(quint8 command)
{
    switch (command) {
    case kCmdWriteConfigHeader:
        return 4;  // a header of no FPGAs is one byte
    case kCmdDataBlock:
        return 5;
    case kCmdWriteConfig:
        return 9;
    case kCmdWriteDevice:
        return 10;
    default:
        // An unknown code, -1 from FixedLength, falls back to 3: the code and the two length
        // bytes.
        return FixedLength(command) > 0 ? FixedLength(command) : 3;
    }
}

quint16 Be16(const QByteArray& b, int at)
{
    // The quint8 casts prevent sign extension where char is signed: 01 90 gives 0x0190, not
    // 0xFF90. Both at and at + 1 must lie inside b.
    return quint16((quint8(b[at]) << 8) | quint8(b[at + 1]));
}

quint32 Be32(const QByteArray& b, int at)
{
    return (quint32(quint8(b[at])) << 24) | (quint32(quint8(b[at + 1])) << 16) | (quint32(quint8(b[at + 2])) << 8) |
           quint32(quint8(b[at + 3]));
}

void PutBe16(QByteArray& b, quint16 v)
{
    b.append(char(v >> 8));
    b.append(char(v & 0xFF));
}

}  // namespace SimFrame
