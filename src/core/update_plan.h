#ifndef UPDATE_PLAN_H
#define UPDATE_PLAN_H

#include <QList>
#include <QString>

#include "version.h"

class CAssembly;
class CModuleType;

// What an update would do to one converter, worked out without writing anything: each part
// of the release with the installed and the new version, the image file it reads, and the
// time its download takes on the line.
class CUpdatePlan
{
public:
    enum PartKind
    {
        kApplication,
        kFPGA,
        kLookupTable
    };

    struct Part
    {
        PartKind kind = kApplication;
        unsigned char fpgaId = 0;
        unsigned char tableId = 0;
        CVersion installed = CVersion::_nullVersion;
        CVersion target = CVersion::_nullVersion;
        bool changed = false;  // the versions differ (or the module has no application)
        bool write = false;  // the update writes it
        QString file;  // full path
        qint64 size = -1;  // -1: no such file
        bool readable = false;
        bool fits = false;  // not empty, and its size can be announced
        qint64 lineBytes = 0;  // both directions, at the announced block size
    };

    // The line of every converter: 38400 baud, 8 data bits, odd parity, one stop bit, plus the
    // start bit: 11 bits a byte.
    static constexpr int kLineBaud = 38400;
    static constexpr int kBitsPerByte = 11;

    // The update error codes of the chain for a plan that cannot be carried out.
    static constexpr int kUpdateNoRelease = -40;
    static constexpr int kUpdateNoFPGADefinition = -42;

    // Every part of the release the update writes: the application, and for a module with a
    // type each FPGA image and lookup table. Like the update, every part is written whatever
    // its version. blockSize 0: not known, no line time. Returns 0 or an update error code.
    int Build(const CModuleType& module, const CAssembly* assembly, const QString& resourcePath,
              unsigned short blockSize);

    const QList<Part>& Parts() const { return mParts; }
    unsigned short BlockSize() const { return mBlockSize; }
    int Result() const { return mResult; }
    // Every file there, readable and announceable.
    bool FilesOk() const;
    qint64 LineBytes() const;
    double LineSeconds() const { return double(LineBytes()) * kBitsPerByte / kLineBaud; }

    // The bytes one download moves: its set-up and answer, every data block and its
    // acknowledgement, and the closing handshake.
    static qint64 DownloadLineBytes(PartKind kind, qint64 size, unsigned short blockSize);
    static QString KindName(PartKind kind);

private:
    Part MakePart(PartKind kind, const QString& resourcePath, const QString& file) const;

    QList<Part> mParts;
    unsigned short mBlockSize = 0;
    int mResult = 0;
};

#endif
