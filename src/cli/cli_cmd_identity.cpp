// identity: what the manufacturing run mode allows in the window's information pane.
#include "cli_commands.h"
#include "cli_context.h"
#include "cli_converter.h"

#include <QCoreApplication>
#include <QJsonArray>

#include "app_if.h"
#include "module_type_text.h"
#include "run_mode.h"

namespace {

CliExit Refuse(const QString& why)
{
    CliOutput::Error(why);
    return kExitRefused;
}

// One identity field written as the window's information pane writes it, with its words.
bool Write(const QString& what, int result, QJsonObject& entry)
{
    if (result == CCmdEngine::kResultOk)
        return true;
    const QString message = QStringLiteral("Set %1 failed with error %2").arg(what).arg(result);
    CliOutput::Error(message, QStringLiteral("write-failed"));
    entry["error"] = CliOutput::EntryError(QStringLiteral("write-failed"), message);
    return false;
}

CliExit WriteIdentity(CliContext& context, CliConverter& converter, QJsonObject& entry)
{
    CCmdEngine& engine = converter.Engine();
    bool ok = true;
    if (context.Has("name"))
        ok = Write("Module Name", engine.SetModuleName(context.Value("name")), entry) && ok;
    if (context.Has("assembly"))
        ok = Write("Assembly ID", engine.SetBoardAssemblyID(context.Value("assembly")), entry) && ok;
    if (context.Has("serial"))
        ok = Write("Serial ID", engine.SetSerialID(context.Value("serial")), entry) && ok;
    if (context.Has("type")) {
        const int typeId = ModuleTypeIdFromText(context.Value("type"));
        if (typeId < 0 || typeId > kMaxModuleTypeId)
            return Refuse(QStringLiteral("Invalid value for module type ID (%1)").arg(context.Value("type")));
        if (!converter.SelectedAssembly())
            return Refuse(QCoreApplication::translate(
                    "MainWindow", "No release assembly is available for the selected module type."));
        ok = Write("Module Type ID command",
                   engine.SetModuleType(ModuleTypeID(typeId), converter.SelectedAssembly()->GetReleaseVersion()),
                   entry) &&
             ok;
    }
    // The module answers under its new identity only on a fresh connection.
    const int port = converter.Engine().IsConnected() ? converter.PortPaths().indexOf(converter.PortPath()) : -1;
    if (port >= 0 && converter.Connect(port))
        entry = QJsonObject(converter.Identity());
    context.out.Line(QStringLiteral("%1: %2 %3 %4 %5")
                             .arg(converter.PortPath(), entry.value("name").toString(),
                                  entry.value("serial").toString(), entry.value("type").toString(),
                                  entry.value("board").toString()));
    return ok ? kExitOk : kExitFailed;
}

}  // namespace

int RunIdentity(CliContext& context)
{
    if (sUserRunMode < kRunModeManufacturing)
        return Refuse(QStringLiteral("identity writes need --mode manufacturing or --mode developer"));
    if (!context.Has("name") && !context.Has("type") && !context.Has("assembly") && !context.Has("serial")) {
        CliOutput::Error(QStringLiteral("identity PORT with --name, --type, --assembly or --serial"));
        return kExitUsage;
    }
    // Here --serial is the serial number to write: the converter is named by its port alone,
    // and one at a time, since an identity belongs to one converter.
    context.serialNamesConverter = false;
    if (context.arguments.size() != 1) {
        CliOutput::Error(QStringLiteral("identity takes one PORT"));
        return kExitUsage;
    }
    return context.ForNamed(
            context.arguments, QStringLiteral("identity"),
            [&](CliConverter& converter, QJsonObject& entry) { return WriteIdentity(context, converter, entry); });
}
