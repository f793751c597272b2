// identity: what the manufacturing run mode allows in the window's information pane.
#include "cli_commands.h"
#include "cli_context.h"
#include "cli_converter.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>

#include "app_if.h"
#include "identity_text.h"
#include "linux_app_services.h"
#include "module_type.h"
#include "module_types.h"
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
        // Checked before anything was written (CheckIdentityArguments).
        const int typeId = StrictModuleTypeIdFromText(context.Value("type"), converter.Types());
        if (typeId < 0)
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

// Every text must read back from its field as it stands, and the type must be one the release
// data names; otherwise nothing at all is written. Returns an exit status, kExitOk to go on.
CliExit CheckIdentityArguments(CliContext& context)
{
    const struct
    {
        const char* option;
        IdentityField field;
    } texts[] = {{"name", IdentityField::kModuleName},
                 {"assembly", IdentityField::kBoardAssembly},
                 {"serial", IdentityField::kSerialNumber}};
    for (const auto& text : texts) {
        if (!context.Has(text.option))
            continue;
        const QString problem = IdentityTextProblem(context.Value(text.option), text.field);
        if (!problem.isEmpty()) {
            CliOutput::Error(QStringLiteral("--%1: %2").arg(QLatin1String(text.option), problem));
            return kExitUsage;
        }
    }
    if (context.Has("type")) {
        CModuleTypes types(LinuxAppServices::DefaultResourcePath());
        types.FindTypes();
        if (StrictModuleTypeIdFromText(context.Value("type"), types) < 0) {
            QStringList names;
            for (int id = kModuleTypeUnknown; id <= kModuleTypeKov3D; ++id)
                if (types.IsModuleTypeIDInList(id))
                    names << CModuleType::GetModuleTypeIDName(id) << QDir(types.GetPath(id)).dirName();
            CliOutput::Error(QStringLiteral("--type %1: not a module type; use one of %2 (any case) or a number "
                                            "0 to %3")
                                     .arg(context.Value("type"), names.join(QStringLiteral(", ")))
                                     .arg(kMaxModuleTypeId));
            return kExitUsage;
        }
    }
    return kExitOk;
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
    const CliExit checked = CheckIdentityArguments(context);
    if (checked != kExitOk)
        return checked;
    return context.ForNamed(
            context.arguments, QStringLiteral("identity"),
            [&](CliConverter& converter, QJsonObject& entry) { return WriteIdentity(context, converter, entry); });
}
