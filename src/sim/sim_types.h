#ifndef SIM_TYPES_H
#define SIM_TYPES_H

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Small value types shared by the simulated module and its transports. The simulator keeps its
// own version type on purpose: it must not share a single line with the host's classes.
struct SimVersion
{
    quint8 major = 0xFF;
    quint8 minor = 0xFF;

    SimVersion() = default;
    SimVersion(quint8 ma, quint8 mi)
        : major(ma),
          minor(mi)
    {}
    bool IsNone() const { return (major == 0 && minor == 0) || (major == 0xFF && minor == 0xFF); }
    bool operator==(const SimVersion& o) const { return major == o.major && minor == o.minor; }
    bool operator!=(const SimVersion& o) const { return !(*this == o); }
    QString ToString() const { return QStringLiteral("%1.%2").arg(major).arg(minor); }
    // "1.2" -> 1.2; false for anything else (each part 0 to 255).
    static bool Parse(const QString& text, SimVersion* out);
};

// Firmware image kinds as the image header names them.
enum SimImageKind : quint8
{
    kSimImageSafeBoot = 1,
    kSimImageApplication = 2,
    kSimImageFPGA = 3,
    kSimImageLookupTable = 4
};

// One firmware download as the module received it: the set-up arguments, the bytes and what the
// module made of the 16-byte image header.
struct SimImage
{
    quint8 command = 0;  // set-up command: 0x85, 0x86, 0x87 or 0xA1
    quint8 interface = 0;  // FPGA and lookup table downloads: target interface
    quint8 device = 0;  // ... and device id
    quint8 tableDevice = 0;  // lookup table downloads: the table's device id
    quint32 start = 0;  // FPGA and lookup table downloads: start address
    quint32 lutRegister = 0;  // lookup table downloads: the lookup table register address
    quint32 announcedSize = 0;  // size from the set-up frame
    QByteArray bytes;  // everything received in data blocks
    bool complete = false;  // closed with the end-of-transfer handshake
    bool accepted = false;  // header valid and fitting the command; versions were taken
    QString rejectReason;  // why not accepted
    // From the image header (valid when the header could be read):
    quint8 kind = 0;
    quint8 moduleType = 0;
    quint8 fpgaId = 0;
    quint8 tableId = 0;
    SimVersion version;
};

#endif
