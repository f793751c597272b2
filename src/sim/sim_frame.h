#ifndef SIM_FRAME_H
#define SIM_FRAME_H

#include <QByteArray>
#include <QtGlobal>

// The module's side of the frame format: every frame starts with a code and its own total length
// (big-endian), a response adds a status byte. No checksum, no sync byte: a frame whose length
// cannot be right is answered with 0xFF and the input is dropped, so the next command starts clean.
namespace SimFrame {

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
