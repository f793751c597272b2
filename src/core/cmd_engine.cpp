#include "cmd_engine.h"

#include <cmath>

#include <QDebug>

#include "app_if.h"
#include "assembly.h"
#include "assembly_xml_if.h"
#include "error_report_if.h"
#include "module_type.h"
#include "module_type_xml_if.h"
#include "module_types.h"
#include "serial_if.h"

CCmdEngine::CCmdEngine(CSerialIF& serial, CErrorReportIF& errorReport, CAppIF& app, CModuleTypes& types,
                       ModuleTypeID initialType)
    : mSerial(serial),
      mErrorReport(errorReport),
      mApp(app),
      mProtocol(serial, *this),
      mModule(new CModuleType),
      mTypes(types),
      mConnected(false),
      mConfigValid(false),
      mProgress(0.0f)
{
    mTypes.FindTypes();
    ChangeModuleType(initialType, CVersion::_nullVersion);
}

CCmdEngine::~CCmdEngine() = default;

void CCmdEngine::SetProgress(float progress)
{
    // The update timer turns this into a bar position; a fraction with a zero denominator
    // must not reach it as NaN.
    mProgress.store(std::isfinite(progress) ? progress : 0.0f);
    if (CProgressIF* listener = mProgressListener.load())
        listener->SetProgress(mProgress.load());
}

float CCmdEngine::GetProgress() const
{
    return mProgress.load();
}

bool CCmdEngine::IsUnset(QString const& serial)
{
    // What an erased 8-byte field of 0xFF bytes reads as.
    static const QString unsetStr(8, QChar(0xFF));
    return serial == unsetStr;
}

bool CCmdEngine::IsNameUnset(QString const& name)
{
    return !name.isEmpty() && name.at(0) == QChar(0xFF);
}

int CCmdEngine::CheckModule() const
{
    unsigned char version = 0;
    if (mProtocol.ReadProtocolVersion(version) != kCommOk)
        return kResultUnknownDevice;
    return version == kSupportedProtocolVersion ? kResultOk : kResultProtocolMismatch;
}

int CCmdEngine::Connect(QString expectedSerial)
{
    const int probe = CheckModule();
    if (probe != kResultOk)
        return probe;

    if (mProtocol.ReadModuleInfo(*mModule) != kCommOk)
        return kResultNoModuleInfo;

    mConfigValid = false;
    mConnected = true;

    // Only a module whose application runs has an identity worth reading.
    if (mModule->mModuleState != CModuleType::kModuleStateRunning) {
        ConnectUnidentified();
        return kResultOk;
    }

    mModule->mSerialNumber = ReadTextOrEmpty(&CCommProtocol::ReadSerialID);
    // An erased serial number cannot prove the module is the wrong one.
    const QString& serial = mModule->mSerialNumber;
    if (!expectedSerial.isEmpty() && expectedSerial != serial && !IsUnset(serial))
        return kResultWrongModule;

    const CVersion release = ReadReleaseAndBoard();

    ModuleTypeID typeId = kModuleTypeUnknown;
    const int typeResult = ReadSupportedModuleType(typeId);
    if (typeResult != kResultOk)
        return typeResult;
    ChangeModuleType(typeId, release);

    return FinishConnect();
}

void CCmdEngine::ConnectUnidentified()
{
    mModule->mModuleTypeID = kModuleTypeUnknown;
    mModule->mBoardAssemblyNumber.clear();
    mModule->mModuleName.clear();
    mModule->mSerialNumber.clear();
    mModule->mReleaseVersion = CVersion(0, 0);
    ChangeModuleType(kModuleTypeUnknown, CVersion::_nullVersion);
    mApp.NewConnection();
}

QString CCmdEngine::ReadTextOrEmpty(int (CCommProtocol::*read)(QString&) const)
{
    QString text;
    if ((mProtocol.*read)(text) != kCommOk)
        text.clear();
    return text;
}

// Both are best effort: an unreadable release is the unknown version, an unreadable board empty.
CVersion CCmdEngine::ReadReleaseAndBoard()
{
    unsigned char releaseMajor = 0xFF;
    unsigned char releaseMinor = 0xFF;
    if (mProtocol.ReadReleaseVersion(releaseMajor, releaseMinor) != kCommOk) {
        releaseMajor = 0xFF;
        releaseMinor = 0xFF;
    }
    const CVersion release(releaseMajor, releaseMinor);
    mModule->mReleaseVersion = release;
    mModule->mBoardAssemblyNumber = ReadTextOrEmpty(&CCommProtocol::ReadBoardAssemblyID);
    return release;
}

// The type the module reports, refused when this installation cannot serve it in the user run mode.
int CCmdEngine::ReadSupportedModuleType(ModuleTypeID& typeId)
{
    typeId = kModuleTypeUnknown;
    const int typeRead = mProtocol.ReadModuleTypeID(typeId);
    if (typeRead != kCommOk) {
        // Going on would read and write this module with the previous module's definition
        // and configuration block.
        mConnected = false;
        return MapModuleTypeReadResult(typeRead);
    }

    if (typeId != kModuleTypeUnknown && !mTypes.IsModuleTypeIDInList(typeId)) {
        if (!mApp.IsManufacturingMode()) {
            mConnected = false;
            return typeId > kModuleTypeKov3D ? kResultBadModuleType : kResultTypeSupportNotInstalled;
        }
        // Manufacturing and developer modes carry the module on without a type, so that one
        // can be written into it.
        typeId = kModuleTypeUnknown;
        mModule->mModuleTypeID = typeId;
    } else if (typeId != kModuleTypeUnknown) {
        mModule->mModuleTypeID = typeId;
    }
    return kResultOk;
}

int CCmdEngine::FinishConnect()
{
    mModule->mModuleName = ReadTextOrEmpty(&CCommProtocol::ReadModuleName);
    ReadFPGAAndLUTVersions();

    int result = kResultOk;
    if (mModule->GetConfigDataFromModule(mProtocol)) {
        mConfigValid = true;
    } else {
        mConfigValid = false;
        result = kResultDataConfigDisabled;
    }

    mApp.NewConnection();
    return result;
}

void CCmdEngine::ChangeModuleType(ModuleTypeID typeId, const CVersion& release)
{
    if (!mTypes.IsModuleTypeIDInList(typeId))
        return;

    CAssemblies assemblies;
    LoadAssemblyDefinitions(typeId, assemblies);
    const CAssembly* assembly = assemblies.GetAssembly(release);
    if (assembly) {
        CModuleTypeXMLIF* reader = mApp.GetModuleTypeXMLObject();
        if (reader) {
            const QString path = QString("%1/%2").arg(mApp.GetResourcePath(), assembly->GetModuleTypeFilename());
            mModule->LoadModuleTypeDefinition(*reader, path, mApp.GetResourcePath());
            delete reader;
        }
    }
    mModule->mModuleTypeID = typeId;

    // The application replaces its configuration block on this notice and deletes the old
    // one. Without an assembly the definitions above stay loaded, and with them the old
    // block's attachment; let go of it here so that a deleted block is never reached.
    mModule->DetachConfigBlocks();
    mApp.ChangeModuleType();
}

int CCmdEngine::SetModuleType(ModuleTypeID typeId, const CVersion& release)
{
    if (mModule->mModuleState != CModuleType::kModuleStateRunning)
        return kResultNotConfigured;

    const int typeWrite = mProtocol.WriteModuleTypeID(typeId);
    if (typeWrite != kCommOk)
        return MapIdentityResult(typeWrite);

    if (mProtocol.WriteReleaseVersion(release.major, release.minor) == kCommOk)
        mModule->mReleaseVersion = release;

    mModule->mModuleTypeID = typeId;
    ChangeModuleType(typeId, release);

    if (mProtocol.ReadModuleInfo(*mModule) != kCommOk)
        return kResultNoModuleInfo;

    // A module without a valid configuration header cannot place its configuration blocks;
    // reporting success would hide that. The remaining steps still run as they always do.
    const int headerResult = mProtocol.WriteModuleInfo(*mModule);

    ReadFPGAAndLUTVersions();
    mModule->PutConfigDataToModule(mProtocol);
    return MapIdentityResult(headerResult);
}

void CCmdEngine::LoadAssemblyDefinitions(ModuleTypeID typeId, CAssemblies& assemblies)
{
    if (!mTypes.IsModuleTypeIDInList(typeId))
        return;

    const QString path = mTypes.GetPath(typeId) + "assembly.xml";
    CAssembliesXMLIF* reader = mApp.GetAssembliesXMLObject();
    if (!reader)
        return;
    if (!reader->load(mApp.GetResourcePath(), path))
        qDebug().noquote() << reader->getErrorStr();
    assemblies.LoadDefinitions(*reader);
    delete reader;
}
