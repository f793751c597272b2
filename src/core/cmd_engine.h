#ifndef CMD_ENGINE_H
#define CMD_ENGINE_H

#include <atomic>
#include <istream>
#include <memory>

#include <QString>

#include "comm_protocol.h"
#include "module_type_ids.h"
#include "progress_if.h"
#include "version.h"

class CSerialIF;
class CErrorReportIF;
class CAppIF;
class CModuleType;
class CModuleTypes;
class CAssemblies;
class CConfigBlockIF;

// The one object through which the application talks to a converter: identifies it, keeps its
// model, and turns protocol error codes into the result codes the window shows.
class CCmdEngine : public CProgressIF
{
public:
    enum ResultCode
    {
        kResultOk = 0,
        kResultUnknownDevice = -1,
        kResultProtocolMismatch = -2,
        kResultBadModuleTypeIDRead = -3,
        kResultNoModuleType = -4,
        kResultBadModuleType = -5,
        kResultNoModuleInfo = -6,
        kResultNotConnected = -7,
        kResultBadFPGAVersion = -8,
        kResultDataConfigDisabled = -9,
        kResultTimeout = -10,
        kResultCommFailure = -11,
        kResultFileReadError = -12,
        kResultBadResponse = -13,
        kResultNoMemory = -14,
        kResultAborted = -17,
        kResultBadInterface = -18,
        kResultFPGAStatusFA = -19,
        kResultParseError = -20,
        kResultTypeSupportNotInstalled = -21,
        kResultNotConfigured = -22,
        kResultWrongModule = -23,
        kResultResetRefused = -24,
        kResultFPGAStatusF9 = -25,
        kResultFPGAStatusF8 = -26
    };

    // Untranslated user text of a result code (marked for the "MainWindow" translation context),
    // or null for a code that has none.
    static const char* GetResultText(int code);
    // The text translated in the "MainWindow" context, or "Unknown error code".
    static QString GetResultString(int code);
    // The status line of a connection attempt in the window's words; closePort is set for the
    // results after which the port is closed again.
    static QString GetConnectMessage(int result, bool* closePort);

    CCmdEngine(CSerialIF& serial, CErrorReportIF& errorReport, CAppIF& app, CModuleTypes& types,
               ModuleTypeID initialType);
    ~CCmdEngine() override;

    CCmdEngine(const CCmdEngine&) = delete;
    CCmdEngine& operator=(const CCmdEngine&) = delete;

    // ---- connection and identification (cmd_engine.cpp) ----
    int Connect(QString expectedSerial);
    int CheckModule() const;
    void ChangeModuleType(ModuleTypeID typeId, const CVersion& release);
    int SetModuleType(ModuleTypeID typeId, const CVersion& release);
    void LoadAssemblyDefinitions(ModuleTypeID typeId, CAssemblies& assemblies);
    static bool IsUnset(QString const& serial);
    // A module name whose first byte is 0xFF was never written (an erased field); an empty
    // name is one that was set empty.
    static bool IsNameUnset(QString const& name);

    bool IsConnected() const { return mConnected; }
    // The window's disconnect clears the flag; nothing else outside the engine sets it.
    void SetConnected(bool connected) { mConnected = connected; }
    bool IsConfigValid() const { return mConfigValid; }

    CModuleType& GetModuleType() { return *mModule; }
    const CModuleType& GetModuleType() const { return *mModule; }
    CCommProtocol& GetProtocol() { return mProtocol; }
    CAppIF& GetAppIF() const { return mApp; }
    CErrorReportIF& GetErrorReportIF() const { return mErrorReport; }

    // ---- progress of a firmware download, written by the worker, read by the UI timer ----
    void SetProgress(float progress) override;
    float GetProgress() const override;
    // Also told every progress value the downloads report (on the downloading thread), for a
    // host that follows a download without polling; null for none. Not owned.
    void SetProgressListener(CProgressIF* listener) { mProgressListener = listener; }

    // ---- configuration storage and identity writes (cmd_engine_config.cpp) ----
    void AddConfigBlock(CConfigBlockIF& block);
    // Detaches the block wherever it is attached; its owner calls this before deleting it.
    void RemoveConfigBlock(CConfigBlockIF& block);
    int GetConfigData();
    int Set(unsigned char parameter, FpgaId fpgaId, BlockId blockId);
    int Flush(FpgaId fpgaId, BlockId blockId);
    int InitConfigStorage();

    unsigned char Get(unsigned char parameter, FpgaId fpgaId, BlockId blockId, unsigned char width) const;
    unsigned short Get(unsigned char parameter, FpgaId fpgaId, BlockId blockId, unsigned short width) const;
    unsigned int Get(unsigned char parameter, FpgaId fpgaId, BlockId blockId, unsigned int width) const;
    int Set(unsigned char parameter, FpgaId fpgaId, BlockId blockId, unsigned char value);
    int Set(unsigned char parameter, FpgaId fpgaId, BlockId blockId, unsigned short value);
    int Set(unsigned char parameter, FpgaId fpgaId, BlockId blockId, unsigned int value);

    int SetSerialID(QString serial);
    int SetModuleName(QString name);
    int SetBoardAssemblyID(QString board);
    int GetSerialID(QString& serial) const;
    int GetModuleName(QString& name) const;
    int SetReleaseVersion(unsigned char major, unsigned char minor);
    void ReadFPGAAndLUTVersions();
    int ResetModule();

    // ---- register access (cmd_engine_registers.cpp) ----
    int PeekData(InterfaceDefinition interfaceId, unsigned char deviceId, unsigned int address, unsigned char& value);
    int PokeData(InterfaceDefinition interfaceId, unsigned char deviceId, unsigned int address, unsigned char value);
    int PeekDataBuffer(InterfaceDefinition interfaceId, unsigned char deviceId, unsigned int address,
                       unsigned char* buffer, unsigned char count);
    int PokeDataBuffer(InterfaceDefinition interfaceId, unsigned char deviceId, unsigned int address,
                       unsigned char* buffer, unsigned char count);

    // ---- firmware downloads (cmd_engine_firmware.cpp) ----
    int CNCAppFirmwareUpdate(std::istream& image, unsigned int size);
    int SafeBootFirmwareUpdate(std::istream& image, unsigned int size);
    int FPGAFirmwareUpdate(unsigned char fpgaId, std::istream& image, unsigned int size);
    int LookupTableUpdate(unsigned char fpgaId, unsigned char tableId, std::istream& image, unsigned int size);

    // ---- protocol-to-result mappings, one per operation family (cmd_engine_results.cpp) ----
    static int MapIdentityResult(int comm);
    static int MapResetResult(int comm);
    static int MapRegisterResult(int comm);
    static int MapModuleTypeReadResult(int comm);
    static int MapDownloadResult(int comm, bool fpgaDownload);

private:
    // The one protocol version this host speaks.
    static const unsigned char kSupportedProtocolVersion = 1;

    void ConnectUnidentified();
    QString ReadTextOrEmpty(int (CCommProtocol::*read)(QString&) const);
    CVersion ReadReleaseAndBoard();
    int ReadSupportedModuleType(ModuleTypeID& typeId);
    int FinishConnect();

    CSerialIF& mSerial;
    CErrorReportIF& mErrorReport;
    CAppIF& mApp;
    mutable CCommProtocol mProtocol;
    std::unique_ptr<CModuleType> mModule;
    CModuleTypes& mTypes;
    // Read by the interface thread while an update worker drives the engine.
    std::atomic<bool> mConnected;
    std::atomic<bool> mConfigValid;
    std::atomic<float> mProgress;
    std::atomic<CProgressIF*> mProgressListener{nullptr};
};

#endif
