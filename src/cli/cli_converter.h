#ifndef CLI_CONVERTER_H
#define CLI_CONVERTER_H

#include <functional>

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include "assembly.h"
#include "cli_app_if.h"
#include "cmd_engine.h"
#include "error_report_if.h"
#include "module_types.h"

class CConfigBlockIF;

// One spelling for a version that is not known, or not there: null.
QJsonValue VersionValue(const CVersion& version);

// One converter as the command line talks to it: its own serial link, engine, configuration
// block and release selection, so that several can run on threads of their own.
class CliConverter : public CErrorReportIF
{
public:
    explicit CliConverter(CTraceLog* trace);
    ~CliConverter() override;
    CliConverter(const CliConverter&) = delete;
    CliConverter& operator=(const CliConverter&) = delete;

    // Opens the port (an index of the port list) and identifies the module; the result is the
    // engine's, the message the window's status line. The port is closed again after the
    // results the window closes it for. False when the port does not open ("No Device").
    bool Connect(int port, const QString& expectedSerial = QString());
    int ConnectResult() const { return mConnectResult; }
    QString ConnectMessage() const { return mConnectMessage; }
    // Usable: connected, and the configuration (if the module has one) was read.
    bool IsConnected() const { return mEngine.IsConnected() && mApp.GetSerialIF().IsOpen(); }
    void Disconnect();

    QStringList PortPaths();  // the port list, as the link queries it
    QString ListedPort(int port) { return mApp.Device().PortPaths().value(port); }  // of the last query
    QString PortPath() const { return mPortPath; }
    CCmdEngine& Engine() { return mEngine; }
    const CCmdEngine& Engine() const { return mEngine; }
    CSerialIF& Serial() { return mApp.GetSerialIF(); }
    CConfigBlockIF* Block() const { return mBlock; }
    CAssemblies& Assemblies() { return mAssemblies; }
    // A catalogue of its own for an update sequence, which reloads it on every type change.
    CAssemblies& UpdateAssemblies() { return mUpdateAssemblies; }
    // Called after the converter's own handling of every module type change.
    void SetTypeChangeHook(std::function<void()> hook) { mTypeChangeHook = std::move(hook); }
    const CAssembly* SelectedAssembly() const { return mSelected; }
    QString TypeName() const;
    QString ResourcePath() const { return mApp.GetResourcePath(); }
    const CModuleTypes& Types() const { return mTypes; }

    // Port, name, serial number, type, board, installed release, its check, newest release.
    QJsonObject Identity() const;
    // Identity, and every firmware version the module reports.
    QJsonObject Details() const;

    void PostUserMessage(QString) override {}

private:
    void ModuleTypeChanged();

    CliAppIF mApp;
    CModuleTypes mTypes;
    CCmdEngine mEngine;
    CConfigBlockIF* mBlock = nullptr;
    CAssemblies mAssemblies;
    CAssemblies mUpdateAssemblies;
    std::function<void()> mTypeChangeHook;
    const CAssembly* mSelected = nullptr;
    QString mPortPath;
    int mConnectResult = CCmdEngine::kResultNotConnected;
    QString mConnectMessage;
};

#endif
