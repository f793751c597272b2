/*
 * Carries a module's settings across an update as a map of QSettings keys and values.
 * KeepBeforeWrite fills the map either from an earlier copy or from the attached configuration
 * block, and records a text describing the block's layout. RestoreAfterUpdate acts only when that
 * call set mKept, so both must run on the same object and in that order. It writes the map back
 * only if the layout text expected after the update equals the recorded one, then compares what
 * the module returns with the map.
 */
#include "update_settings_keeper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>

#include "app_if.h"
#include "cmd_engine.h"
#include "config_block_if.h"
#include "module_type.h"
#include "module_type_xml_if.h"
#include "settings_file.h"
#include "update_safety_codes.h"

namespace {

// Long enough for any serial number or board the identity commands carry.
const int kMaxNamePartLength = 48;
// The quotes make T and Z literal text, so the Z is true only for a time already converted to UTC:
// 5 March 2024, 07:08:09 gives 20240305T070809Z.
const char* const kTimeFormat = "yyyyMMdd'T'HHmmss'Z'";

}  // namespace

CUpdateSettingsKeeper::CUpdateSettingsKeeper(const QString& keepDir, bool keep)
    : mKeepDir(keepDir),
      mKeep(keep)
{}

QString CUpdateSettingsKeeper::SafeNamePart(const QString& text)
{
    // Letters, digits and '-' only: no separator, no dot (so no "." or ".." and no hidden
    // file), no control character, nothing a shell or a file manager reads specially.
    QString safe;
    // Replaces one character for one, so "AB/12.3" becomes "AB_12_3". Different inputs can end up
    // alike; the counter in UniqueFileName still keeps their files apart.
    for (const QChar c : text) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-');
        safe += plain ? c : QLatin1Char('_');
    }
    // Every character is ASCII by now, so the cut cannot split one.
    safe = safe.left(kMaxNamePartLength);
    return safe.isEmpty() ? QStringLiteral("unknown") : safe;
}

QString CUpdateSettingsKeeper::UniqueFileName(const QString& dir, const QString& serial, const QString& board,
                                              const QDateTime& when)
{
    const QString stem =
            QStringLiteral("%1_%2_%3")
                    .arg(SafeNamePart(serial), SafeNamePart(board), when.toUTC().toString(QLatin1String(kTimeFormat)));
    QString name = stem + QStringLiteral(".ini");
    // The first candidate has no number: if stem.ini exists, stem-2.ini is tried, then stem-3.ini.
    for (int n = 2; QFileInfo::exists(QDir(dir).filePath(name)); ++n)
        name = QStringLiteral("%1-%2.ini").arg(stem).arg(n);
    return QDir(dir).filePath(name);
}

// Takes the first block with a non-null mConfigBlock, in the order of the FPGA ID list. Callers
// here borrow the pointer and do not delete it.
CConfigBlockIF* CUpdateSettingsKeeper::AttachedBlock(CCmdEngine& engine)
{
    const CModuleType& module = engine.GetModuleType();
    std::vector<unsigned char> fpgaIds;
    module.GetFPGAIDList(fpgaIds);
    for (unsigned char fpgaId : fpgaIds) {
        const CFPGAInfo* fpga = module.GetFPGAInfo(fpgaId);
        for (const auto& block : fpga->mBlocks)
            if (block.second.mConfigBlock)
                return block.second.mConfigBlock;
    }
    return nullptr;
}

// Gives a text such as "T/1/2 at 256, 64 bytes; Gain at 0, 4", which is compared as a whole,
// parameter names and order included. The type name must stay first, before the first '/', because
// TakeEarlierCopy cuts it out as the settings group. Empty means the FPGA or block is not defined.
QString CUpdateSettingsKeeper::Layout(const CModuleType& module, unsigned char fpgaId, unsigned char blockId)
{
    const CFPGAInfo* fpga = module.GetFPGAInfo(fpgaId);
    const CParameterBlock* definition = fpga ? fpga->GetConfigBlock(blockId) : nullptr;
    if (!definition)
        return QString();
    QString layout = QStringLiteral("%1/%2/%3 at %4, %5 bytes")
                             .arg(CModuleType::GetModuleTypeIDName(module.mModuleTypeID))
                             .arg(fpgaId)
                             .arg(blockId)
                             .arg(definition->mStartAddress)
                             .arg(definition->mByteCount);
    for (const auto& parameter : definition->mParameters)
        layout += QStringLiteral("; %1 at %2, %3")
                          .arg(parameter.first)
                          .arg(parameter.second.mOffset)
                          .arg(parameter.second.mSize);
    return layout;
}

QString CUpdateSettingsKeeper::TargetLayout(CCmdEngine& engine, const CConfigBlockIF& block) const
{
    const CModuleType& current = engine.GetModuleType();
    if (mTargetDefinition.isEmpty())
        return Layout(current, Byte(block.GetFPGAID()), Byte(block.GetBlockID()));
    CModuleTypeXMLIF* reader = engine.GetAppIF().GetModuleTypeXMLObject();
    // An empty result differs from any recorded layout text, so RestoreAfterUpdate then leaves the
    // module's settings alone.
    if (!reader)
        return QString();
    CModuleType target;
    const QString root = engine.GetAppIF().GetResourcePath();
    target.LoadModuleTypeDefinition(*reader, QStringLiteral("%1/%2").arg(root, mTargetDefinition), root);
    delete reader;
    // The type name is part of the layout text. Taking the current type's ID makes the comparison
    // turn on the block and its parameters alone.
    target.mModuleTypeID = current.mModuleTypeID;
    return Layout(target, Byte(block.GetFPGAID()), Byte(block.GetBlockID()));
}

// Lets the block save itself into a scratch INI file and collects the keys. The map is empty when
// the scratch file cannot be opened.
QMap<QString, QVariant> CUpdateSettingsKeeper::Values(const CConfigBlockIF& block)
{
    // The block's own keys, as a settings file holds them.
    QTemporaryFile scratch;
    QMap<QString, QVariant> values;
    if (!scratch.open())
        return values;
    QSettings settings(scratch.fileName(), QSettings::IniFormat);
    block.Save(settings);
    for (const QString& key : settings.allKeys())
        values[key] = settings.value(key);
    return values;
}

// Only remembers the copy; the next KeepBeforeWrite examines it. Call it after SetKeepDir, which
// clears both fields.
void CUpdateSettingsKeeper::SetEarlierCopy(const QString& file, const QString& layout)
{
    mEarlierFile = file;
    mEarlierLayout = layout;
}

bool CUpdateSettingsKeeper::TakeEarlierCopy()
{
    // An empty Refusal text means the file is accepted for this module type. The kept state is not
    // touched until all checks have passed, so on false KeepBeforeWrite can go on to read the
    // module.
    if (mEarlierFile.isEmpty() || mEarlierLayout.isEmpty() ||
        !CSettingsFile::Refusal(mEarlierFile, mEarlierLayout.section(QLatin1Char('/'), 0, 0)).isEmpty())
        return false;
    QSettings settings(mEarlierFile, QSettings::IniFormat);
    // Within the group, allKeys leaves out the group name, which gives the same form of key as
    // Values.
    settings.beginGroup(mEarlierLayout.section(QLatin1Char('/'), 0, 0));
    QMap<QString, QVariant> values;
    for (const QString& key : settings.allKeys())
        values[key] = settings.value(key);
    if (values.isEmpty())
        return false;
    mValues = values;
    mLayout = mEarlierLayout;
    mFile = mEarlierFile;
    mKept = true;
    return true;
}

int CUpdateSettingsKeeper::KeepBeforeWrite(CCmdEngine& engine, QString* message)
{
    // Cleared before mKeep is tested, so a keeper used again with keeping off does not offer the
    // previous update's settings.
    mKept = false;
    mRestored = false;
    mFile.clear();
    mReason.clear();
    mLayout.clear();
    if (!mKeep)
        return 0;
    // The earlier copy is the user's; it is never written again, so nothing can fail here.
    if (TakeEarlierCopy())
        return 0;
    CConfigBlockIF* block = AttachedBlock(engine);
    // A module without settings (no firmware, no model block) has nothing to keep.
    if (!block || !engine.IsConfigValid())
        return 0;
    // Layout and values are taken together from the same block. They count as kept only once the
    // file is saved: on a failure below mKept stays false.
    mLayout = Layout(engine.GetModuleType(), Byte(block->GetFPGAID()), Byte(block->GetBlockID()));
    mValues = Values(*block);
    const CModuleType& module = engine.GetModuleType();
    if (mKeepDir.isEmpty() || !QDir().mkpath(mKeepDir)) {
        mReason = QCoreApplication::translate("CUpdateSettingsKeeper",
                                              "The settings cannot be kept: the folder %1 cannot be made")
                          .arg(mKeepDir);
        if (message)
            *message = QCoreApplication::translate("CUpdateSettingsKeeper",
                                                   "The settings cannot be kept: the folder %1 cannot be made")
                               .arg(mKeepDir);
        return kUpdateSettingsNotKept;
    }
    const QString file = UniqueFileName(mKeepDir, module.mSerialNumber, module.mBoardAssemblyNumber,
                                        mNow.isValid() ? mNow : QDateTime::currentDateTimeUtc());
    QString error;
    if (!CSettingsFile::Save(file, CModuleType::GetModuleTypeIDName(module.mModuleTypeID), block, &error)) {
        mReason = QCoreApplication::translate("CUpdateSettingsKeeper", "The settings cannot be kept: %1").arg(error);
        if (message)
            *message =
                    QCoreApplication::translate("CUpdateSettingsKeeper", "The settings cannot be kept: %1").arg(error);
        return kUpdateSettingsNotKept;
    }
    mFile = file;
    mKept = true;
    return 0;
}

int CUpdateSettingsKeeper::RestoreAfterUpdate(CCmdEngine& engine, QString* message)
{
    mRestored = false;
    mLayoutChanged = false;
    if (!mKept)
        return 0;
    // Looked up afresh, as the block found before the update need not be the one attached now.
    CConfigBlockIF* block = AttachedBlock(engine);
    const QString layout = block ? TargetLayout(engine, *block) : QString();
    // For example, a parameter moved from offset 4 to 8 ends here. The 0 lets the update finish as
    // succeeded, with the file left for the user.
    if (!block || layout != mLayout) {
        mLayoutChanged = true;
        mReason = QCoreApplication::translate("CUpdateSettingsKeeper",
                                              "the configuration block changed: %1 before, %2 now; the kept "
                                              "settings are in %3")
                          .arg(mLayout, layout.isEmpty() ? QStringLiteral("none") : layout, mFile);
        if (message)
            *message = mReason;
        return 0;
    }
    QTemporaryFile scratch;
    if (scratch.open()) {
        {
            // The inner scope matters: destroying this object writes its pending values to the
            // scratch file before the second one is used for loading.
            QSettings settings(scratch.fileName(), QSettings::IniFormat);
            for (auto it = mValues.cbegin(); it != mValues.cend(); ++it)
                settings.setValue(it.key(), it.value());
        }
        QSettings settings(scratch.fileName(), QSettings::IniFormat);
        block->Load(settings);
        engine.Flush(block->GetFPGAID(), block->GetBlockID());
        // Read back from the module: only what it holds now counts.
        mRestored = engine.GetConfigData() == CCmdEngine::kResultOk && Values(*AttachedBlock(engine)) == mValues;
    }
    // Still false if the scratch file did not open, the configuration could not be read, or a
    // value came back different.
    if (mRestored)
        return 0;
    mReason = QCoreApplication::translate("CUpdateSettingsKeeper",
                                          "the module did not give the kept settings back; they are in %1")
                      .arg(mFile);
    if (message)
        *message = mReason;
    return kUpdateSettingsNotRestored;
}
