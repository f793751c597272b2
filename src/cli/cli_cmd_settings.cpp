// settings save|load|revert: the window's device settings files, from a script.
#include "cli_commands.h"
#include "cli_context.h"
#include "cli_converter.h"

#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QTemporaryDir>
#include <QVariant>

#include "config_block_if.h"
#include "settings_file.h"

namespace {

// Every setting of the block as the window's settings file holds it. The file is never
// written: the values are read back from the settings object's own store.
QMap<QString, QVariant> Values(const CConfigBlockIF& block)
{
    QTemporaryDir dir;
    QSettings ini(dir.filePath(QStringLiteral("block.ini")), QSettings::IniFormat);
    block.Save(ini);
    QMap<QString, QVariant> values;
    for (const QString& key : ini.allKeys())
        values.insert(key, ini.value(key));
    return values;
}

// The write reports only whether the block is defined; whether the module took it shows in
// reading it back, as the window's refresh does. A module that refused the write answers the
// read with what it held before, so what it holds is compared with what was written.
CliExit WriteBlock(CliConverter& converter, QJsonObject& entry)
{
    CConfigBlockIF& block = *converter.Block();
    const QMap<QString, QVariant> written = Values(block);
    converter.Engine().Flush(block.GetFPGAID(), block.GetBlockID());
    const int readBack = converter.Engine().GetConfigData();
    QString code;
    QString message;
    if (readBack != CCmdEngine::kResultOk) {
        code = QStringLiteral("read-back-failed");
        message = QStringLiteral("the settings could not be read back: %1").arg(CCmdEngine::GetResultString(readBack));
    } else {
        const QMap<QString, QVariant> held = Values(block);
        QStringList differ;
        for (auto it = written.constBegin(); it != written.constEnd(); ++it)
            if (held.value(it.key()) != it.value())
                differ << QStringLiteral("%1 %2 (not %3)")
                                  .arg(it.key(), held.value(it.key()).toString(), it.value().toString());
        if (differ.isEmpty())
            return kExitOk;
        code = QStringLiteral("not-taken");
        message = QStringLiteral("the converter holds other settings than were written: %1")
                          .arg(differ.join(QStringLiteral(", ")));
    }
    entry["error"] = CliOutput::EntryError(code, message);
    CliOutput::Error(QStringLiteral("%1: %2").arg(converter.PortPath(), message));
    return kExitFailed;
}

CliExit Act(const QString& action, const QString& file, CliConverter& converter, QJsonObject& entry)
{
    entry["action"] = action;
    // The window saves an empty file for such a module and loads nothing into it; from a
    // script that would pass for kept settings, so the command refuses instead.
    if (!converter.Block() || !converter.Engine().IsConfigValid()) {
        const QString why = !converter.Block()
                                    ? QStringLiteral("a module of type %1 has no settings").arg(converter.TypeName())
                                    : converter.ConnectMessage();
        CliOutput::Error(QStringLiteral("%1: %2").arg(converter.PortPath(), why));
        entry["error"] = CliOutput::EntryError(QStringLiteral("no-settings"), why);
        return kExitRefused;
    }
    QString error;
    if (action == QLatin1String("revert")) {
        converter.Block()->ClearToFactoryDefaults();
        return WriteBlock(converter, entry);
    }
    entry["file"] = file;
    if (action == QLatin1String("save")) {
        if (CSettingsFile::Save(file, converter.TypeName(), converter.Block(), &error))
            return kExitOk;
    } else {
        // As in the window: a file that is no settings file of this model is refused, since
        // loading it would write the factory settings.
        const QString refusal = CSettingsFile::Refusal(file, converter.TypeName());
        if (!refusal.isEmpty() && QFileInfo(file).isReadable()) {
            CliOutput::Error(QStringLiteral("%1: %2").arg(file, refusal));
            entry["error"] = CliOutput::EntryError(QStringLiteral("wrong-settings-file"), refusal);
            return kExitRefused;
        }
        if (CSettingsFile::Load(file, converter.TypeName(), converter.Block(), &error))
            return WriteBlock(converter, entry);
    }
    CliOutput::Error(error);
    entry["error"] = CliOutput::EntryError(QStringLiteral("file-error"), error);
    return kExitFailed;
}

}  // namespace

int RunSettings(CliContext& context)
{
    QStringList arguments = context.arguments;
    const QString action = arguments.value(0);
    const bool revert = action == QLatin1String("revert");
    const int files = revert ? 0 : 1;
    if ((!revert && action != QLatin1String("save") && action != QLatin1String("load")) ||
        arguments.size() < 1 + files) {
        return context.Fail(QStringLiteral("settings"), kExitUsage, QStringLiteral("usage"),
                            QStringLiteral("settings save|load PORT FILE, or settings revert PORT"));
    }
    arguments.removeFirst();
    const QString file = revert ? QString() : arguments.takeLast();
    int status = kExitOk;
    const QList<CliTarget> targets = context.Targets(arguments, &status, false, true);
    if (targets.isEmpty())
        return context.Fail(QStringLiteral("settings"), CliExit(status), QString(), QString());
    // One file cannot hold the settings of several converters: save takes one port or one
    // serial number, never a selection that may find more.
    if (action == QLatin1String("save") && arguments.size() + context.Serials().size() != 1) {
        return context.Fail(QStringLiteral("settings"), kExitUsage, QStringLiteral("usage"),
                            QStringLiteral("settings save takes one converter"));
    }
    return context.ForEach(targets, QStringLiteral("settings"), [&](CliConverter& converter, QJsonObject& entry) {
        const CliExit outcome = Act(action, file, converter, entry);
        if (outcome == kExitOk)
            context.out.Line(QStringLiteral("%1: settings %2: %3")
                                     .arg(converter.PortPath(), action, revert ? QStringLiteral("done") : file));
        return outcome;
    });
}
