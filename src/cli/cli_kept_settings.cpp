/*
 * Carries a configuration block over an update as named values, together with a text that
 * describes where the block and its parameters lie. Keep must run before the update; Restore
 * builds the description again and writes the values back only when it is unchanged. Saving and
 * loading pass through temporary INI files, so what is read back compares with what was kept in
 * the same form.
 */
#include "cli_kept_settings.h"

#include <QSettings>
#include <QTemporaryFile>

#include "cli_converter.h"
#include "config_block_if.h"
#include "module_type.h"
#include "settings_file.h"

QString CliKeptSettings::Layout(const CliConverter& converter)
{
    const CConfigBlockIF* block = converter.Block();
    if (!block)
        return QString();
    const CModuleType& module = converter.Engine().GetModuleType();
    const CFPGAInfo* fpga = module.GetFPGAInfo(Byte(block->GetFPGAID()));
    const CParameterBlock* definition = fpga ? fpga->GetConfigBlock(Byte(block->GetBlockID())) : nullptr;
    if (!definition)
        return QString();
    QString layout = QStringLiteral("%1/%2/%3 at %4, %5 bytes")
                             .arg(converter.TypeName())
                             .arg(Byte(block->GetFPGAID()))
                             .arg(Byte(block->GetBlockID()))
                             .arg(definition->mStartAddress)
                             .arg(definition->mByteCount);
    // Parameters count as well as the block's bounds: one moved from offset 4 to 6 changes the
    // text and stops the write-back, even when the block keeps its size.
    for (const auto& parameter : definition->mParameters)
        layout += QStringLiteral("; %1 at %2, %3")
                          .arg(parameter.first)
                          .arg(parameter.second.mOffset)
                          .arg(parameter.second.mSize);
    return layout;
}

// Dereferences the block unchecked, so Keep and Restore both test for one before they call this.
QMap<QString, QVariant> CliKeptSettings::Values(const CliConverter& converter)
{
    // The block's own keys, as a settings file holds them.
    QTemporaryFile scratch;
    QMap<QString, QVariant> values;
    if (!scratch.open())
        return values;
    QSettings settings(scratch.fileName(), QSettings::IniFormat);
    converter.Block()->Save(settings);
    for (const QString& key : settings.allKeys())
        values[key] = settings.value(key);
    return values;
}

bool CliKeptSettings::Keep(CliConverter& converter, const QString& file)
{
    // Reset first, so that a call that fails after an earlier success leaves Restore nothing to
    // write.
    mKept = false;
    if (!converter.Block() || !converter.Engine().IsConfigValid())
        return false;
    mLayout = Layout(converter);
    mValues = Values(converter);
    mFile = file;
    QString error;
    // The file is the copy a person can load by hand should the update fail half-way.
    if (!CSettingsFile::Save(file, converter.TypeName(), converter.Block(), &error))
        mFile.clear();
    // A failed save only drops the file name; the copy in memory is enough for Restore.
    mKept = true;
    return true;
}

bool CliKeptSettings::Restore(CliConverter& converter, QJsonObject& report) const
{
    QJsonObject entry{{"kept", mKept}};
    if (!mFile.isEmpty())
        entry["file"] = mFile;
    if (!mKept) {
        report["settings"] = entry;
        return true;
    }
    const QString layout = Layout(converter);
    if (layout != mLayout || !converter.Block()) {
        entry["restored"] = false;
        entry["reason"] = QStringLiteral("the configuration block changed: %1 before, %2 now")
                                  .arg(mLayout, layout.isEmpty() ? QStringLiteral("none") : layout);
        report["settings"] = entry;
        // True although nothing was restored: only values that were due to be written and did not
        // verify give false.
        return true;
    }
    QTemporaryFile scratch;
    bool verified = false;
    if (scratch.open()) {
        {
            // The inner scope destroys this writer, which flushes its keys to the file before Load
            // reads them.
            QSettings settings(scratch.fileName(), QSettings::IniFormat);
            for (auto it = mValues.cbegin(); it != mValues.cend(); ++it)
                settings.setValue(it.key(), it.value());
        }
        QSettings settings(scratch.fileName(), QSettings::IniFormat);
        converter.Block()->Load(settings);
        CConfigBlockIF& block = *converter.Block();
        converter.Engine().Flush(block.GetFPGAID(), block.GetBlockID());
        // Read back from the module: only what it holds now counts.
        verified = converter.Engine().GetConfigData() == CCmdEngine::kResultOk && Values(converter) == mValues;
    }
    entry["restored"] = verified;
    if (!verified)
        entry["reason"] = QStringLiteral("the module did not give the kept settings back");
    report["settings"] = entry;
    return verified;
}
