#ifndef COMM_PROTOCOL_H
#define COMM_PROTOCOL_H

#include <atomic>
#include <istream>

#include <QString>
#include <QtGlobal>

#include "config_block_address.h"
#include "module_type_ids.h"
#include "version.h"

class CSerialIF;
class CProgressIF;

// Protocol error codes: 0 or negative, returned by every operation. The engine's result codes
// (CCmdEngine::ResultCode) and the update's (update_codes.h) are numbered alike but are other
// codes: each layer reports its own failures, and the engine translates these into its own.
enum CommError
{
    kCommOk = 0,
    kCommUnknownStatus = -1,
    kCommModuleError = -2,
    kCommNotImplemented = -3,
    kCommTimeout = -4,
    kCommBadResponse = -5,
    kCommWrongResponse = -6,
    kCommNoBlockSize = -7,
    kCommCountMismatch = -8,
    kCommNoMemory = -9,
    kCommStreamError = -10,
    kCommStreamShort = -11,
    kCommTooMuchData = -14,
    kCommAborted = -15,
    kCommBadInterface = -16,
    kCommStatusFC = -17,
    kCommStatusFB = -18,
    kCommStatusFA = -19,
    kCommStatusF9 = -20,
    kCommStatusF8 = -21
};

// The safe-boot and application downloads announce the image size in 16 bits, FPGA images and
// lookup tables in 32: a larger image cannot be announced.
constexpr unsigned int kMaxProgramImageSize = 0xFFFF;
constexpr qint64 kMaxDeviceImageSize = 0xFFFFFFFFLL;

class CCommProtocol
{
public:
    enum CmdByteCode
    {
        kCmdReadProtocolVersion = 0x80,
        kCmdReadModuleInfo = 0x81,
        kCmdWriteModuleInfo = 0x82,
        kCmdReadModuleTypeID = 0x83,
        kCmdReadFPGAFirmwareRevision = 0x84,
        kCmdSafeBootFirmwareUpdate = 0x85,
        kCmdCNCAppFirmwareUpdate = 0x86,
        kCmdFPGAFirmwareUpdate = 0x87,
        kCmdSendData = 0x88,
        kCmdRequestData = 0x89,
        kCmdTransferComplete = 0x8A,
        kCmdWriteConfigData = 0x8B,
        kCmdReadConfigData = 0x8C,
        kCmdWriteConfigParameter = 0x8D,
        kCmdReadConfigParameter = 0x8E,
        kCmdSendAbort = 0x91,
        kCmdRefreshFPGA = 0x92,
        kCmdWriteDeviceData = 0x93,
        kCmdReadDeviceData = 0x94,
        kCmdReadReleaseVersion = 0x95,
        kCmdWriteReleaseVersion = 0x96,
        kCmdReadModuleName = 0x97,
        kCmdWriteModuleName = 0x98,
        kCmdReadBoardAssemblyID = 0x99,
        kCmdWriteBoardAssemblyID = 0x9A,
        kCmdReadSerialID = 0x9B,
        kCmdWriteSerialID = 0x9C,
        kCmdWriteDeviceDataImmediate = 0x9D,
        kCmdReadDeviceDataImmediate = 0x9E,
        kCmdWriteModuleTypeID = 0x9F,
        kCmdResetModule = 0xA0,
        kCmdLUTFirmwareUpdate = 0xA1,
        kCmdReadLUTFirmwareRevision = 0xA2
    };

    // Every response code is its command code with bit 6 set.
    enum CmdResponseByteCode
    {
        kRspReadProtocolVersion = 0xC0,
        kRspReadModuleInfo = 0xC1,
        kRspWriteModuleInfo = 0xC2,
        kRspReadModuleTypeID = 0xC3,
        kRspReadFPGAFirmwareRevision = 0xC4,
        kRspSafeBootFirmwareUpdate = 0xC5,
        kRspCNCAppFirmwareUpdate = 0xC6,
        kRspFPGAFirmwareUpdate = 0xC7,
        kRspSendData = 0xC8,
        kRspRequestData = 0xC9,
        kRspTransferComplete = 0xCA,
        kRspWriteConfigData = 0xCB,
        kRspReadConfigData = 0xCC,
        kRspWriteConfigParameter = 0xCD,
        kRspReadConfigParameter = 0xCE,
        kRspSendAbort = 0xD1,
        kRspRefreshFPGA = 0xD2,
        kRspWriteDeviceData = 0xD3,
        kRspReadDeviceData = 0xD4,
        kRspReadReleaseVersion = 0xD5,
        kRspWriteReleaseVersion = 0xD6,
        kRspReadModuleName = 0xD7,
        kRspWriteModuleName = 0xD8,
        kRspReadBoardAssemblyID = 0xD9,
        kRspWriteBoardAssemblyID = 0xDA,
        kRspReadSerialID = 0xDB,
        kRspWriteSerialID = 0xDC,
        kRspWriteDeviceDataImmediate = 0xDD,
        kRspReadDeviceDataImmediate = 0xDE,
        kRspWriteModuleTypeID = 0xDF,
        kRspResetModule = 0xE0,
        kRspLUTFirmwareUpdate = 0xE1,
        kRspReadLUTFirmwareRevision = 0xE2
    };

    CCommProtocol(CSerialIF& serial, CProgressIF& progress);
    ~CCommProtocol();

    // ---- frames, responses and bulk transfers (comm_protocol.cpp) ----
    int ReadResponse(unsigned char* header, CmdResponseByteCode expected) const;
    static int TranslateResponseCode(unsigned char status);
    int SendData(const unsigned char* data, unsigned int count, unsigned short blockSize);
    int SendData(std::istream& stream, unsigned int count, unsigned short blockSize);
    int RequestData(unsigned char* data, unsigned int count, unsigned short blockSize) const;
    int TransferComplete() const;
    int SendAbort();
    // Both are const so that a response read can credit the wait; the counts are atomic
    // because the fraction is read on another thread while a transfer runs.
    void AdvanceRegularCount() const;
    void AdvanceNotDoneYetCount() const;

    // Honoured at the next block boundary of a bulk send, then cleared.
    void RequestAbort() { mAbortRequest = true; }
    bool IsAbortRequested() const { return mAbortRequest; }

    // Progress counts: not-done-yet credit N, acknowledged blocks R, expected blocks E.
    // Only the firmware downloads set them; the fraction reported is (N + R) / (N + E).
    void SetProgressCounts(unsigned int notDoneYet, unsigned int regular, unsigned int expected);
    unsigned int NotDoneYetCount() const { return mNotDoneYetCount; }
    unsigned int RegularCount() const { return mRegularCount; }
    unsigned int ExpectedCount() const { return mExpectedCount; }
    // The most any progress count holds; the counts stop there rather than wrap.
    static constexpr unsigned int kMaxProgressUnits = 0xFFFFFFFFu;

    // A module that answers not-done-yet for longer than this is taken as hung: the wait
    // ends with kCommTimeout instead of holding a worker (and the program's exit) for ever.
    static constexpr qint64 kBusyWaitLimitMs = 10 * 60 * 1000;
    // Tests shorten the limit; the program keeps kBusyWaitLimitMs.
    void SetBusyWaitLimit(qint64 ms) { mBusyWaitLimitMs = ms; }

    // The 16-bit frame length must hold the data plus the 5 bytes of a data block header.
    static constexpr unsigned short kMaxDataBlockSize = 65530;
    // The block size the module announced for the last bulk transfer set up; 0 before any.
    unsigned short LastBlockSize() const { return mLastBlockSize; }

    // A bulk receive answered this many times in a row with no data makes no progress.
    static constexpr int kMaxEmptyDataAnswers = 100;

    // ---- identity and version commands (comm_protocol_identity.cpp) ----
    int ReadProtocolVersion(unsigned char& version) const;
    int ReadModuleInfo(class CModuleType& module);
    int WriteModuleInfo(const class CModuleType& module);
    int ReadModuleTypeID(ModuleTypeID& typeId);
    int WriteModuleTypeID(ModuleTypeID typeId);
    int ReadReleaseVersion(unsigned char& major, unsigned char& minor) const;
    int WriteReleaseVersion(unsigned char major, unsigned char minor);
    int ReadSerialID(QString& serial) const;
    int WriteSerialID(QString serial);
    int ReadBoardAssemblyID(QString& board) const;
    int WriteBoardAssemblyID(QString board);
    int ReadModuleName(QString& name) const;
    int WriteModuleName(QString name);
    int ReadFPGAFirmwareRevision(InterfaceDefinition interfaceId, unsigned char deviceId, unsigned short address,
                                 unsigned char& major, unsigned char& minor);
    int ReadLUTFirmwareRevision(InterfaceDefinition interfaceId, unsigned char deviceId, unsigned char tableId,
                                unsigned int address, unsigned char& major, unsigned char& minor);
    int ResetModule();
    int RefreshFPGA(FpgaId fpgaId, BlockId blockId);

    // ---- configuration and device-data commands (comm_protocol_config.cpp) ----
    int ReadConfigData(FpgaId fpgaId, BlockId blockId, unsigned char* data, unsigned short count);
    int WriteConfigData(FpgaId fpgaId, BlockId blockId, const unsigned char* data, unsigned short count);
    int ReadConfigParameter(FpgaId fpgaId, BlockId blockId, unsigned short offset, unsigned char* data,
                            unsigned short count) const;
    int WriteConfigParameter(FpgaId fpgaId, BlockId blockId, unsigned short offset, const unsigned char* data,
                             unsigned short count);
    int ReadConfigSubblock(FpgaId fpgaId, BlockId blockId, unsigned short offset, unsigned char* data,
                           unsigned short count);
    int WriteConfigSubblock(FpgaId fpgaId, BlockId blockId, unsigned short offset, const unsigned char* data,
                            unsigned short count);
    int ReadDeviceDataImmediate(InterfaceDefinition interfaceId, unsigned char deviceId, unsigned int address,
                                unsigned char* data, unsigned char count) const;
    int WriteDeviceDataImmediate(InterfaceDefinition interfaceId, unsigned char deviceId, unsigned int address,
                                 const unsigned char* data, unsigned char count);
    int ReadDeviceData(InterfaceDefinition interfaceId, unsigned char deviceId, unsigned int address,
                       unsigned char* data, unsigned int count) const;
    int WriteDeviceData(InterfaceDefinition interfaceId, unsigned char deviceId, unsigned int address,
                        const unsigned char* data, unsigned int count);
    int WriteDeviceData(InterfaceDefinition interfaceId, unsigned char deviceId, unsigned int address,
                        std::istream& stream, unsigned int count);

    // ---- firmware download commands (comm_protocol_firmware.cpp) ----
    int SafeBootFirmwareUpdate(std::istream& image, unsigned short size);
    int CNCAppFirmwareUpdate(std::istream& image, unsigned short size);
    int FPGAFirmwareUpdate(InterfaceDefinition interfaceId, unsigned char deviceId, unsigned int startAddress,
                           std::istream& image, unsigned int size);
    int LUTFirmwareUpdate(InterfaceDefinition interfaceId, unsigned char fpgaDeviceId, unsigned char tableDeviceId,
                          unsigned int registerAddress, unsigned int startAddress, std::istream& image,
                          unsigned int size);

private:
    // Shared by the commands above; the frame layouts they use are in the sources.
    int ReadTextField(const unsigned char* frame, CmdResponseByteCode expected, unsigned int width,
                      QString& text) const;
    int WriteTextField(unsigned char command, CmdResponseByteCode expected, unsigned int width, const QString& text);
    int ReadVersionPair(const unsigned char* frame, unsigned int frameLength, CmdResponseByteCode expected,
                        unsigned char& major, unsigned char& minor) const;
    int SimpleCommand(const unsigned char* frame, unsigned int frameLength, CmdResponseByteCode expected, bool flush,
                      int expectedLength, unsigned short* responseLength = nullptr) const;
    int SetUpBulkTransfer(const unsigned char* frame, unsigned int frameLength, CmdResponseByteCode expected,
                          bool flush, bool anyLengthAbove5, unsigned short& blockSize) const;
    int SetUpDeviceBulkTransfer(unsigned char command, CmdResponseByteCode expected, InterfaceDefinition interfaceId,
                                unsigned char deviceId, unsigned int address, unsigned int count,
                                unsigned short& blockSize) const;
    int Download(const unsigned char* frame, unsigned int frameLength, CmdResponseByteCode expected, bool flush,
                 std::istream& image, unsigned int size, bool applicationImage);

    void ReportProgress() const;
    void DiscardInput() const;
    // The next count bytes of an answer; a short read is a time-out and drops the rest of it.
    int ReadPayload(unsigned char* data, unsigned int count) const;
    void DiscardPayload(unsigned int count) const;
    int SendDataBlocks(const unsigned char* data, std::istream* stream, unsigned int count, unsigned short blockSize);

    CSerialIF& mSerial;
    CProgressIF& mProgress;
    std::atomic<bool> mAbortRequest;
    mutable std::atomic<unsigned int> mNotDoneYetCount;
    mutable std::atomic<unsigned int> mRegularCount;
    std::atomic<unsigned int> mExpectedCount;
    qint64 mBusyWaitLimitMs;
    mutable std::atomic<unsigned short> mLastBlockSize{0};
};

#endif
