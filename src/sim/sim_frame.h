#ifndef SIM_FRAME_H
#define SIM_FRAME_H

#include <QByteArray>
#include <QtGlobal>

// The module's side of the frame format: every frame starts with a code and its own total length
// (big-endian), a response adds a status byte. No checksum, no sync byte: a frame whose length
// cannot be right is answered with 0xFF and the input is dropped, so the next command starts clean.
namespace SimFrame {

// Command codes as the module knows them; a response carries the code + 0x40. Written again
// from the module's side and never taken from the host's protocol class, so that a wrong code
// cannot hide on both sides.
enum Command : quint8
{
    kCmdProtocolVersion = 0x80,
    kCmdModuleInfo = 0x81,
    kCmdWriteConfigHeader = 0x82,
    kCmdReadModuleType = 0x83,
    kCmdReadFpgaRevision = 0x84,
    kCmdLoadSafeBoot = 0x85,
    kCmdLoadApplication = 0x86,
    kCmdLoadFpga = 0x87,
    kCmdDataBlock = 0x88,
    kCmdDataRequest = 0x89,
    kCmdEndTransfer = 0x8A,
    kCmdStartConfigWrite = 0x8B,
    kCmdStartConfigRead = 0x8C,
    kCmdWriteConfig = 0x8D,
    kCmdReadConfig = 0x8E,
    kCmdAbortTransfer = 0x91,
    kCmdRefreshFpga = 0x92,
    kCmdStartDeviceWrite = 0x93,
    kCmdStartDeviceRead = 0x94,
    kCmdReadRelease = 0x95,
    kCmdWriteRelease = 0x96,
    kCmdReadName = 0x97,
    kCmdWriteName = 0x98,
    kCmdReadBoard = 0x99,
    kCmdWriteBoard = 0x9A,
    kCmdReadSerial = 0x9B,
    kCmdWriteSerial = 0x9C,
    kCmdWriteDevice = 0x9D,
    kCmdReadDevice = 0x9E,
    kCmdWriteType = 0x9F,
    kCmdReset = 0xA0,
    kCmdLoadLookupTable = 0xA1,
    kCmdReadLookupTableRevision = 0xA2
};

enum Status : quint8
{
    kDone = 0x00,
    kNotDoneYet = 0x02,
    // The module's own failure statuses.
    kFailNoImage = 0xFA,  // image refused at the end of a download (bad header, wrong kind)
    kFailIncomplete = 0xF9,  // transfer closed before every announced byte arrived
    kFailSequence = 0xFC,  // data, request or end of transfer with no transfer running
    kFailArgument = 0xFD,  // unknown FPGA/block, count or address out of range
    kFailUnknown = 0xFF
};

// Response to a command: code + 0x40, total length, status, payload.
QByteArray Response(quint8 command, quint8 status, const QByteArray& payload = QByteArray());
// The answer to what the module cannot make sense of: code 0xFF, whatever was asked.
QByteArray ModuleError();
// Total length a command's frame must have; 0 for the variable-length ones (then MinLength
// holds); -1 for a code the module does not know.
int FixedLength(quint8 command);
int MinLength(quint8 command);

quint16 Be16(const QByteArray& b, int at);
quint32 Be32(const QByteArray& b, int at);
void PutBe16(QByteArray& b, quint16 v);

}  // namespace SimFrame

#endif
