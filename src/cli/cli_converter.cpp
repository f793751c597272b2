/*
 * Drives one converter over a serial link of its own and describes it as JSON. Connect opens a
 * port and lets the engine identify the module; the result and message stay in members that
 * Identity reads later, even once the port is closed. Whenever mApp reports a module type change,
 * ModuleTypeChanged replaces the configuration block and reloads the assembly catalogue, so that
 * both fit the engine's current type. The block is owned here but registered with the engine, so
 * it is removed there before it is deleted.
 */
#include "cli_converter.h"

#include <QJsonArray>
#include <QCoreApplication>

#include "config_block_if.h"
#include "config_blocks.h"
#include "module_type.h"

// A null value, unlike an undefined one, keeps its key in a QJsonObject, so the key is there
// whether or not the version is known.
QJsonValue VersionValue(const CVersion& version)
{
    return version.IsNone() ? QJsonValue() : QJsonValue(version.GetVersionStr());
}

CliConverter::CliConverter(CTraceLog* trace)
    : mApp(trace),
      mTypes(mApp.GetResourcePath()),
      mEngine(mApp.GetSerialIF(), *this, mApp, mTypes, kModuleTypeUnknown)
{
    mApp.SetModuleTypeChanged([this] { ModuleTypeChanged(); });
    // Run once by hand, so that the block and the selection for the unknown type are set up before
    // the first connection.
    ModuleTypeChanged();
}

CliConverter::~CliConverter()
{
    Disconnect();
    // The block has to leave the engine here, while mEngine still exists: members are destroyed
    // after this body.
    if (mBlock)
        mEngine.RemoveConfigBlock(*mBlock);
    delete mBlock;
}

QStringList CliConverter::PortPaths()
{
    // Each call queries again, which can change the port that an index passed to Connect stands
    // for.
    mApp.GetSerialIF().QuerySerialPorts();
    return mApp.Device().PortPaths();
}

void CliConverter::ModuleTypeChanged()
{
    // As the window does on every type change: the block of the new model, and the release
    // the module would be brought to.
    if (mBlock) {
        mEngine.RemoveConfigBlock(*mBlock);
        delete mBlock;
    }
    // The result may be null; then nothing is registered and Block() returns null.
    mBlock = NewConfigBlock(mEngine, mEngine.GetModuleType().mModuleTypeID);
    if (mBlock)
        mEngine.AddConfigBlock(*mBlock);
    const CModuleType& module = mEngine.GetModuleType();
    mEngine.LoadAssemblyDefinitions(module.mModuleTypeID, mAssemblies);
    // Looked up anew after the reload, so that the selection comes from the catalogue of the
    // current type. When it is null, Identity gives "newest" as null.
    mSelected = mAssemblies.GetAssembly(CVersion::_nullVersion, module.mBoardAssemblyNumber);
    if (mTypeChangeHook)
        mTypeChangeHook();
}

bool CliConverter::Connect(int port, const QString& expectedSerial)
{
    Disconnect();
    CSerialIF& serial = mApp.GetSerialIF();
    // Queried only when the list is empty, so an index taken from an earlier query keeps its
    // meaning.
    if (mApp.Device().PortPaths().isEmpty())
        serial.QuerySerialPorts();
    // An index outside the list gives an empty path: with three ports, 3 or -1 does so.
    mPortPath = mApp.Device().PortPaths().value(port);
    serial.OpenSerialPort(port);
    if (!serial.IsOpen()) {
        mConnectResult = CCmdEngine::kResultNotConnected;
        mConnectMessage = QCoreApplication::translate("MainWindow", "No Device");
        return false;
    }
    mConnectResult = mEngine.Connect(expectedSerial);
    bool closePort = false;
    mConnectMessage = CCmdEngine::GetConnectMessage(mConnectResult, &closePort);
    // Disconnect leaves mConnectResult and mConnectMessage alone, and true is still returned: only
    // ConnectResult() tells whether the module was identified.
    if (closePort)
        Disconnect();
    return true;
}

void CliConverter::Disconnect()
{
    mEngine.SetConnected(false);
    mApp.GetSerialIF().CloseSerialPort();
}

QString CliConverter::TypeName() const
{
    return CModuleType::GetModuleTypeIDName(mEngine.GetModuleType().mModuleTypeID);
}

QJsonObject CliConverter::Identity() const
{
    const CModuleType& module = mEngine.GetModuleType();
    const CVersion checked = mAssemblies.ValidateReleaseVersion(module);
    QJsonObject identity{{"port", mPortPath},
                         // An erased name reads as 0xFF bytes: no name, as the window shows it.
                         {"name", CCmdEngine::IsNameUnset(module.mModuleName) ? QString() : module.mModuleName},
                         {"serial", module.mSerialNumber},
                         {"type", TypeName()},
                         {"board", module.mBoardAssemblyNumber},
                         {"release", VersionValue(module.mReleaseVersion)},
                         // The window's release check: the installed release only when the
                         // firmware in the module matches it.
                         {"releaseCheck", VersionValue(checked)},
                         {"newest", mSelected ? VersionValue(mSelected->GetReleaseVersion()) : QJsonValue()}};
    // Before the first Connect the result is kResultNotConnected, so the key is then present with
    // an empty message.
    if (mConnectResult != CCmdEngine::kResultOk)
        identity["connection"] = mConnectMessage;
    return identity;
}

QJsonObject CliConverter::Details() const
{
    const CModuleType& module = mEngine.GetModuleType();
    QJsonObject details = Identity();
    details["moduleState"] = module.mModuleState;
    details["safeBoot"] = VersionValue(module.mSafeBoot.mVersion);
    details["application"] = VersionValue(module.mCNCApp.mVersion);
    details["configValid"] = mEngine.IsConfigValid();
    QJsonArray fpgas;
    std::vector<unsigned char> fpgaIds;
    module.GetFPGAIDList(fpgaIds);
    for (unsigned char fpgaId : fpgaIds) {
        const CFPGAInfo* fpga = module.GetFPGAInfo(fpgaId);
        QJsonArray tables;
        for (const auto& table : fpga->mLUTs)
            tables.append(QJsonObject{{"id", table.first},
                                      {"name", table.second.mName},
                                      {"revision", VersionValue(table.second.mRevision)}});
        fpgas.append(QJsonObject{{"id", fpgaId},
                                 {"name", fpga->mName},
                                 {"revision", VersionValue(fpga->mFirmware.mRevision)},
                                 {"tables", tables}});
    }
    details["fpgas"] = fpgas;
    return details;
}
