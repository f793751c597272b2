#include "sim_frame.h"

namespace SimFrame {

QByteArray Response(quint8 command, quint8 status, const QByteArray& payload)
{
    QByteArray r;
    r.reserve(4 + payload.size());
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
    case 0x80:
    case 0x81:
    case 0x83:
    case 0x8A:
    case 0x91:
    case 0x95:
    case 0x97:
    case 0x99:
    case 0x9B:
    case 0xA0:
        return 3;
    case 0x9F:
        return 4;
    case 0x85:
    case 0x86:
    case 0x89:
    case 0x92:
    case 0x96:
        return 5;
    case 0x84:
    case 0x8B:
    case 0x8C:
        return 7;
    case 0x8E:
        return 9;
    case 0x9E:
    case 0xA2:
        return 10;
    case 0x98:
    case 0x9C:
        return 11;
    case 0x9A:
        return 12;
    case 0x87:
    case 0x93:
    case 0x94:
        return 13;
    case 0xA1:
        return 18;
    case 0x82:
    case 0x88:
    case 0x8D:
    case 0x9D:
        return 0;
    default:
        return -1;
    }
}

int MinLength(quint8 command)
{
    switch (command) {
    case 0x82:
        return 4;  // a header of no FPGAs is one byte
    case 0x88:
        return 5;
    case 0x8D:
        return 9;
    case 0x9D:
        return 10;
    default:
        return FixedLength(command) > 0 ? FixedLength(command) : 3;
    }
}

quint16 Be16(const QByteArray& b, int at)
{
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
