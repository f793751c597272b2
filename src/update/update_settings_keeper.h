#ifndef UPDATE_SETTINGS_KEEPER_H
#define UPDATE_SETTINGS_KEEPER_H

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QVariant>

#include "update_settings_keeper_if.h"

class CConfigBlockIF;
class CModuleType;

// A converter's settings kept over its update, the same for the window and the command line:
// read from the configuration block attached to the engine's model before the first write,
// held in memory and in a device settings file of their own in the keep folder, and written
// back and read back on the reconnected module when the new release keeps the block's layout.
//
// The copy is named from serial number, board and time, made safe for a file name, and never
// replaces an earlier copy: after a failed update the next run may find the module on factory
// values, and the first copy is the one worth having.
class CUpdateSettingsKeeper : public CUpdateSettingsKeeperIF
{
public:
    // keep false: nothing is kept and nothing refused.
    CUpdateSettingsKeeper(const QString& keepDir = QString(), bool keep = true);
    // For the next update (a window keeps one keeper for all its updates).
    void SetKeepDir(const QString& keepDir, bool keep)
    {
        mKeepDir = keepDir;
        mKeep = keep;
        mEarlierFile.clear();
        mEarlierLayout.clear();
    }

    int KeepBeforeWrite(CCmdEngine& engine, QString* message) override;
    int RestoreAfterUpdate(CCmdEngine& engine, QString* message) override;
    bool HasKeptSettings() const override { return mKept; }

    // The kept copy (empty before KeepBeforeWrite or with nothing to keep).
    QString File() const { return mFile; }
    bool Restored() const { return mRestored; }
    // The new release lays the block out otherwise: the kept bytes would mean something else,
    // so they are not written back; that is the release's doing, not a failure (0 is returned,
    // Reason() says it).
    bool LayoutChanged() const { return mLayoutChanged; }
    // Why the settings were not written back (RestoreAfterUpdate refused, or the layout changed),
    // or why they could not be kept.
    QString Reason() const { return mReason; }

    // A serial number or board as one file-name part: letters, digits and '-' are kept, every
    // other character becomes '_'; empty becomes "unknown".
    static QString SafeNamePart(const QString& text);
    // <serial>_<board>_<UTC time>.ini in dir, with -2, -3 ... until no such file is there.
    static QString UniqueFileName(const QString& dir, const QString& serial, const QString& board,
                                  const QDateTime& when);
    // The copy an earlier, unfinished update of this converter kept, with the layout it was
    // kept under: its values are given back rather than what the module holds now (a module
    // whose update broke may hold factory values, or none).
    void SetEarlierCopy(const QString& file, const QString& layout);
    QString KeptLayout() const { return mLayout; }
    // The module type definition of the release the update writes (relative to the resource
    // directory). The write-back runs before the module is connected anew under that release,
    // so the layout it will have is read from here; empty: the engine's model is taken.
    void SetTargetDefinition(const QString& relativePath) { mTargetDefinition = relativePath; }
    // For tests: the time the copy is named by (else the clock's).
    void SetNow(const QDateTime& now) { mNow = now; }

private:
    // The model's block attached to the engine's module type, or null.
    static CConfigBlockIF* AttachedBlock(CCmdEngine& engine);
    // What must stay the same for the bytes to mean the same: the model, and where and how long
    // the block and each parameter are in the module's storage.
    static QString Layout(const CModuleType& module, unsigned char fpgaId, unsigned char blockId);
    // The layout the block will have under the target definition; empty when it has none there.
    QString TargetLayout(CCmdEngine& engine, const CConfigBlockIF& block) const;
    static QMap<QString, QVariant> Values(const CConfigBlockIF& block);

    bool TakeEarlierCopy();

    QString mKeepDir;
    QString mTargetDefinition;
    QString mEarlierFile;
    QString mEarlierLayout;
    bool mKeep;
    bool mKept = false;
    bool mRestored = false;
    bool mLayoutChanged = false;
    QString mFile;
    QString mLayout;
    QString mReason;
    QMap<QString, QVariant> mValues;
    QDateTime mNow;
};

#endif
