/*
 * Reads and writes the module's identity fields, type and version numbers, and sends the reset and
 * refresh commands. Nearly all the work goes through SimpleCommand, which sends a frame and checks
 * the answer's header but leaves the payload waiting in the serial input. A reading method must
 * therefore fetch that payload right after it, before another command is sent. ReadVersionPair,
 * ReadTextField and WriteTextField build on it for the layouts that several commands share.
 * Lengths in both directions count the whole message, so a bare header is 4.
 */
#include "comm_protocol.h"

#include <cstring>
#include <new>
#include <string>

#include "comm_protocol_bytes.h"
#include "identity_text.h"
#include "module_type.h"
#include "serial_if.h"

namespace {
using comm_bytes::ResponseLength;

// Each frame is a command byte and a big-endian 16-bit length that counts the whole frame, hence 3
// where there are no arguments.
const unsigned char kReadProtocolVersionCmd[] = {0x80, 0x00, 0x03};
const unsigned char kReadModuleInfoCmd[] = {0x81, 0x00, 0x03};
const unsigned char kReadModuleTypeIDCmd[] = {0x83, 0x00, 0x03};
const unsigned char kReadReleaseVersionCmd[] = {0x95, 0x00, 0x03};
const unsigned char kReadModuleNameCmd[] = {0x97, 0x00, 0x03};
const unsigned char kReadBoardAssemblyIDCmd[] = {0x99, 0x00, 0x03};
const unsigned char kReadSerialIDCmd[] = {0x9B, 0x00, 0x03};
const unsigned char kResetModuleCmd[] = {0xA0, 0x00, 0x03};

// Reading and writing share these widths, so a field keeps one size both ways. ReadTextField puts
// a terminating zero after the field in a 16-byte buffer, so no width may exceed 15 unless that
// buffer grows.
const unsigned int kSerialWidth = IdentityFieldWidth(IdentityField::kSerialNumber);
const unsigned int kBoardAssemblyWidth = IdentityFieldWidth(IdentityField::kBoardAssembly);
const unsigned int kModuleNameWidth = IdentityFieldWidth(IdentityField::kModuleName);
}  // namespace

// Sends a frame and checks the response header; expectedLength < 0 accepts any length, which
// responseLength then returns.
int CCommProtocol::SimpleCommand(const unsigned char* frame, unsigned int frameLength, CmdResponseByteCode expected,
                                 bool flush, int expectedLength, unsigned short* responseLength) const
{
    // Drops leftovers of an earlier exchange, which would otherwise be read as the header of this
    // answer.
    if (flush)
        mSerial.FlushInput();
    mSerial.StreamOut(frame, frameLength);

    unsigned char header[4];
    int result = ReadResponse(header, expected);
    if (result != kCommOk)
        return result;
    // Handed out before the length check, so a caller that passes a pointer gets the length even
    // when the check then fails.
    if (responseLength)
        *responseLength = ResponseLength(header);
    // On a mismatch the payload has an unexpected size, so it is discarded and cannot run into the
    // next answer. On a match the payload stays in the input for the caller.
    if (expectedLength >= 0 && ResponseLength(header) != expectedLength) {
        mSerial.FlushInput();
        return kCommBadResponse;
    }
    return kCommOk;
}

int CCommProtocol::ReadVersionPair(const unsigned char* frame, unsigned int frameLength, CmdResponseByteCode expected,
                                   unsigned char& major, unsigned char& minor) const
{
    // 6 is the four-byte header plus one byte each for major and minor.
    int result = SimpleCommand(frame, frameLength, expected, true, 6);
    if (result != kCommOk)
        return result;
    unsigned char payload[2];
    if (ReadPayload(payload, 2) != kCommOk)
        return kCommTimeout;
    // Assigned only after both bytes have arrived, so a failure leaves the caller's two values
    // unchanged.
    major = payload[0];
    minor = payload[1];
    return kCommOk;
}

// A field of w bytes reads as Latin-1 up to the first zero, so an erased field of 0xFF bytes
// comes back as w characters U+00FF, which the engine recognises as unset.
int CCommProtocol::ReadTextField(const unsigned char* frame, CmdResponseByteCode expected, unsigned int width,
                                 QString& text) const
{
    // The answer must announce the full field width: a field of 10 characters needs a length of
    // 14.
    int result = SimpleCommand(frame, 3, expected, true, static_cast<int>(width + 4));
    if (result != kCommOk)
        return result;
    unsigned char field[16] = {};
    // A short field is accepted; the bytes that did not arrive stay zero.
    mSerial.StreamIn(field, width);
    field[width] = 0;
    text.clear();
    // The text ends at the first zero or at the full width, whichever comes first. The bytes 41 42
    // 00 43 give "AB", and a field without a zero gives all width characters.
    text = QString::fromLatin1(reinterpret_cast<const char*>(field),
                               static_cast<int>(strnlen(reinterpret_cast<const char*>(field), width)));
    return kCommOk;
}

int CCommProtocol::WriteTextField(unsigned char command, CmdResponseByteCode expected, unsigned int width,
                                  const QString& text)
{
    // Zeroed first, so field bytes that the copy below does not reach are sent as zeros. There is
    // room for 16 field bytes after the three leading ones, and width must stay within that.
    unsigned char frame[3 + 16] = {};
    frame[0] = command;
    frame[1] = 0x00;
    frame[2] = static_cast<unsigned char>(3 + width);
    // One byte a character, as the field is read back.
    const QByteArray field = IdentityFieldBytes(text, width);
    std::memcpy(frame + 3, field.constData(), static_cast<size_t>(field.size()));
    // Always sends the full width, however short the text is. The module answers with a bare
    // header, hence 4.
    return SimpleCommand(frame, 3 + width, expected, false, 4);
}

int CCommProtocol::ReadProtocolVersion(unsigned char& version) const
{
    // 5 is the header plus the single version byte.
    int result = SimpleCommand(kReadProtocolVersionCmd, 3, kRspReadProtocolVersion, true, 5);
    if (result != kCommOk)
        return result;
    unsigned char payload = 0;
    mSerial.StreamIn(&payload, 1);
    version = payload;
    return kCommOk;
}

int CCommProtocol::ReadModuleInfo(CModuleType& module)
{
    // The header and five information bytes make 9, the same five that are read and passed on
    // below.
    int result = SimpleCommand(kReadModuleInfoCmd, 3, kRspReadModuleInfo, false, 9);
    if (result != kCommOk)
        return result;
    unsigned char* info = new (std::nothrow) unsigned char[5];
    if (!info) {
        // The five payload bytes are still waiting in the input at this point; without the flush
        // the next command would find them ahead of its own header.
        mSerial.FlushInput();
        return kCommNoMemory;
    }
    // Bytes that do not arrive reach the module object as zeros, not as whatever the memory held.
    std::memset(info, 0, 5);
    mSerial.StreamIn(info, 5);
    module.StreamIn(info, 5);
    // The buffer is gone after this, so CModuleType::StreamIn must not keep a pointer into it.
    delete[] info;
    return kCommOk;
}

int CCommProtocol::WriteModuleInfo(const CModuleType& module)
{
    // The string serves as a byte buffer; zero bytes inside it are fine because the frame is sent
    // by size and not up to a terminator.
    std::string frame;
    frame.push_back(static_cast<char>(kCmdWriteModuleInfo));
    frame.push_back(0);
    frame.push_back(0);
    module.StreamOut(frame);
    // The two length bytes were pushed as placeholders and can be filled only now that the module
    // has added its part. If it adds 5 bytes, the frame is 8 long and these become 00 08. This
    // relies on StreamOut appending and leaving the first three bytes in place.
    frame[1] = static_cast<char>((frame.size() >> 8) & 0xFF);
    frame[2] = static_cast<char>(frame.size() & 0xFF);
    return SimpleCommand(reinterpret_cast<const unsigned char*>(frame.data()), static_cast<unsigned int>(frame.size()),
                         kRspWriteModuleInfo, false, -1);
}

int CCommProtocol::ReadModuleTypeID(ModuleTypeID& typeId)
{
    int result = SimpleCommand(kReadModuleTypeIDCmd, 3, kRspReadModuleTypeID, true, 5);
    if (result != kCommOk)
        return result;
    unsigned char id = 0;
    // The caller's typeId is assigned only after this byte has arrived.
    if (ReadPayload(&id, 1) != kCommOk)
        return kCommTimeout;
    // An erased module reports 0xFF, which means it has no type yet.
    typeId = (id == 0xFF) ? kModuleTypeUnknown : static_cast<ModuleTypeID>(id);
    return kCommOk;
}

int CCommProtocol::WriteModuleTypeID(ModuleTypeID typeId)
{
    // The type is cut to one byte. A value that goes out as 0xFF would read back through
    // ReadModuleTypeID as kModuleTypeUnknown.
    const unsigned char frame[] = {kCmdWriteModuleTypeID, 0x00, 0x04, static_cast<unsigned char>(typeId)};
    return SimpleCommand(frame, sizeof frame, kRspWriteModuleTypeID, true, 4);
}

int CCommProtocol::ReadReleaseVersion(unsigned char& major, unsigned char& minor) const
{
    return ReadVersionPair(kReadReleaseVersionCmd, 3, kRspReadReleaseVersion, major, minor);
}

int CCommProtocol::WriteReleaseVersion(unsigned char major, unsigned char minor)
{
    // Two payload bytes make the length 5; the answer is a bare header of 4.
    const unsigned char frame[] = {kCmdWriteReleaseVersion, 0x00, 0x05, major, minor};
    return SimpleCommand(frame, sizeof frame, kRspWriteReleaseVersion, true, 4);
}

int CCommProtocol::ReadSerialID(QString& serial) const
{
    return ReadTextField(kReadSerialIDCmd, kRspReadSerialID, kSerialWidth, serial);
}

int CCommProtocol::WriteSerialID(QString serial)
{
    return WriteTextField(kCmdWriteSerialID, kRspWriteSerialID, kSerialWidth, serial);
}

int CCommProtocol::ReadBoardAssemblyID(QString& board) const
{
    return ReadTextField(kReadBoardAssemblyIDCmd, kRspReadBoardAssemblyID, kBoardAssemblyWidth, board);
}

int CCommProtocol::WriteBoardAssemblyID(QString board)
{
    return WriteTextField(kCmdWriteBoardAssemblyID, kRspWriteBoardAssemblyID, kBoardAssemblyWidth, board);
}

int CCommProtocol::ReadModuleName(QString& name) const
{
    return ReadTextField(kReadModuleNameCmd, kRspReadModuleName, kModuleNameWidth, name);
}

int CCommProtocol::WriteModuleName(QString name)
{
    return WriteTextField(kCmdWriteModuleName, kRspWriteModuleName, kModuleNameWidth, name);
}

int CCommProtocol::ReadFPGAFirmwareRevision(InterfaceDefinition interfaceId, unsigned char deviceId,
                                            unsigned short address, unsigned char& major, unsigned char& minor)
{
    // The register address goes out high byte first in two bytes, so 0x1234 is sent as 12 34.
    const unsigned char frame[] = {kCmdReadFPGAFirmwareRevision,
                                   0x00,
                                   0x07,
                                   static_cast<unsigned char>(interfaceId),
                                   deviceId,
                                   static_cast<unsigned char>(address >> 8),
                                   static_cast<unsigned char>(address)};
    return ReadVersionPair(frame, sizeof frame, kRspReadFPGAFirmwareRevision, major, minor);
}

int CCommProtocol::ReadLUTFirmwareRevision(InterfaceDefinition interfaceId, unsigned char deviceId,
                                           unsigned char tableId, unsigned int address, unsigned char& major,
                                           unsigned char& minor)
{
    // A table id and a four-byte address make this frame 10 bytes, or 0x0A. The answer has the
    // same two-byte version layout as the FPGA command, so ReadVersionPair handles both.
    const unsigned char frame[] = {kCmdReadLUTFirmwareRevision,
                                   0x00,
                                   0x0A,
                                   static_cast<unsigned char>(interfaceId),
                                   deviceId,
                                   tableId,
                                   static_cast<unsigned char>(address >> 24),
                                   static_cast<unsigned char>(address >> 16),
                                   static_cast<unsigned char>(address >> 8),
                                   static_cast<unsigned char>(address)};
    return ReadVersionPair(frame, sizeof frame, kRspReadLUTFirmwareRevision, major, minor);
}

int CCommProtocol::ResetModule()
{
    // Success means only that the answer's header was accepted; the -1 leaves its length
    // unchecked, and nothing here waits for the module to finish.
    return SimpleCommand(kResetModuleCmd, 3, kRspResetModule, true, -1);
}

int CCommProtocol::RefreshFPGA(FpgaId fpgaId, BlockId blockId)
{
    const unsigned char frame[] = {kCmdRefreshFPGA, 0x00, 0x05, Byte(fpgaId), Byte(blockId)};
    // As with the reset, any answer length is accepted and no payload is read.
    return SimpleCommand(frame, sizeof frame, kRspRefreshFPGA, true, -1);
}
