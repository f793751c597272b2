/*
 * Turns codes into text for the user and protocol codes into engine codes. The reset, register and
 * module type mappings pick out the one code that matters to them and leave the rest to
 * MapIdentityResult, while downloads have a fuller table of their own. Protocol codes that a
 * mapping does not list end up as kResultCommFailure.
 */
#include "cmd_engine.h"

#include <QCoreApplication>

// Returns the untranslated literal, since QT_TRANSLATE_NOOP only marks it for the translation
// tools. A code without a text gives null, which the caller must handle.
const char* CCmdEngine::GetResultText(int code)
{
    switch (code) {
    case kResultOk:
        return QT_TRANSLATE_NOOP("MainWindow", "Ok");
    case kResultUnknownDevice:
        return QT_TRANSLATE_NOOP("MainWindow", "Unknown device");
    case kResultProtocolMismatch:
        return QT_TRANSLATE_NOOP("MainWindow", "Protocol mismatch");
    case kResultBadModuleTypeIDRead:
        return QT_TRANSLATE_NOOP("MainWindow", "Bad read of Module Type ID");
    case kResultNoModuleType:
        return QT_TRANSLATE_NOOP("MainWindow", "No Module Type");
    case kResultBadModuleType:
        return QT_TRANSLATE_NOOP("MainWindow", "Bad Module Type");
    case kResultNoModuleInfo:
        return QT_TRANSLATE_NOOP("MainWindow", "No module information");
    case kResultNotConnected:
        return QT_TRANSLATE_NOOP("MainWindow", "Not connected");
    case kResultBadFPGAVersion:
        return QT_TRANSLATE_NOOP("MainWindow", "Bad FPGA version");
    case kResultDataConfigDisabled:
        return QT_TRANSLATE_NOOP("MainWindow", "Data config disabled");
    case kResultTypeSupportNotInstalled:
        return QT_TRANSLATE_NOOP("MainWindow", "Type Support Not Installed");
    case kResultWrongModule:
        return QT_TRANSLATE_NOOP("MainWindow", "Wrong module");
    default:
        return nullptr;
    }
}

QString CCmdEngine::GetResultString(int code)
{
    const char* text = GetResultText(code);
    // The context has to be the same "MainWindow" under which the literals were marked; otherwise
    // the lookup finds nothing and the source text is shown.
    return QCoreApplication::translate("MainWindow",
                                       text ? text : QT_TRANSLATE_NOOP("MainWindow", "Unknown error code"));
}

// Chooses the message and tells the caller through closePort whether to give up the port. The
// pointer is written unconditionally, so it must not be null.
QString CCmdEngine::GetConnectMessage(int result, bool* closePort)
{
    *closePort = false;
    switch (result) {
    case kResultOk:
        return QCoreApplication::translate("MainWindow", "Connected to module");
    case kResultBadModuleTypeIDRead:
    case kResultNoModuleType:
    case kResultBadModuleType:
    case kResultNoModuleInfo:
    case kResultBadFPGAVersion:
    case kResultDataConfigDisabled:
        // These results still count as connected: the reason is shown in brackets and closePort
        // stays false.
        return QCoreApplication::translate("MainWindow", "Connected to module: (") + GetResultString(result) + ")";
    case kResultUnknownDevice:
    case kResultProtocolMismatch:
    case kResultNotConnected:
    case kResultTypeSupportNotInstalled:
    case kResultWrongModule:
        *closePort = true;
        return QCoreApplication::translate("MainWindow", "Connection to module failed: (") + GetResultString(result) +
               ")";
    // A code outside both groups also leaves closePort false.
    default:
        return QCoreApplication::translate("MainWindow", "Unknown connection error");
    }
}

int CCmdEngine::MapIdentityResult(int comm)
{
    switch (comm) {
    case kCommOk:
        return kResultOk;
    case kCommTimeout:
        return kResultTimeout;
    // A refusal, a malformed answer and an answer to another command all mean that the module did
    // reply, but not usefully, so they share one result.
    case kCommModuleError:
    case kCommBadResponse:
    case kCommWrongResponse:
        return kResultBadResponse;
    default:
        return kResultCommFailure;
    }
}

int CCmdEngine::MapResetResult(int comm)
{
    // A module that answers the reset with 0xFF refuses it; that is worth telling apart.
    if (comm == kCommModuleError)
        return kResultResetRefused;
    return MapIdentityResult(comm);
}

int CCmdEngine::MapRegisterResult(int comm)
{
    if (comm == kCommBadInterface)
        return kResultBadInterface;
    return MapIdentityResult(comm);
}

int CCmdEngine::MapModuleTypeReadResult(int comm)
{
    if (comm == kCommNoMemory)
        return kResultNoMemory;
    return MapIdentityResult(comm);
}

// The flag says whether statuses F8 to FA get their FPGA-specific results. For example,
// kCommStatusF9 gives kResultFPGAStatusF9 when it is true and kResultCommFailure when it is false.
int CCmdEngine::MapDownloadResult(int comm, bool fpgaDownload)
{
    switch (comm) {
    case kCommOk:
        return kResultOk;
    case kCommAborted:
        return kResultAborted;
    case kCommStreamError:
    // An image stream that fails and one that ends early are both reported as a file problem, not
    // a communication one.
    case kCommStreamShort:
        return kResultFileReadError;
    case kCommNoMemory:
        return kResultNoMemory;
    case kCommNoBlockSize:
    case kCommWrongResponse:
    case kCommBadResponse:
    case kCommModuleError:
        return kResultBadResponse;
    case kCommTimeout:
        return kResultTimeout;
    case kCommStatusF8:
        return fpgaDownload ? kResultFPGAStatusF8 : kResultCommFailure;
    case kCommStatusF9:
        return fpgaDownload ? kResultFPGAStatusF9 : kResultCommFailure;
    case kCommStatusFA:
        return fpgaDownload ? kResultFPGAStatusFA : kResultCommFailure;
    default:
        return kResultCommFailure;
    }
}
