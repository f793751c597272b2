#ifndef RELEASE_MANIFEST_CHECK_H
#define RELEASE_MANIFEST_CHECK_H

#include <QList>
#include <QString>

#include "update_release_check_if.h"

// Checks each file a release assembly names against the SHA-256 manifest of its release set
// (SHA256SUMS in the set's directory, made by the build from data/ and installed with it): the
// name stays inside the release data, the file is there, readable, within what its kind may be,
// listed, and its digest is the one listed. The update and the plan both ask this one check, so
// that a plan never promises what the update then refuses.
class CReleaseManifestCheck : public CUpdateReleaseCheckIF
{
public:
    enum Problem
    {
        kFileOk,
        kOutsideReleaseData,
        kMissing,
        kUnreadable,
        kBadSize,
        kNoManifest,
        kNotInManifest,
        kChanged
    };
    struct FileResult
    {
        QString name;  // as the assembly names it, relative to the resource directory
        Problem problem = kFileOk;
    };

    // The name of the manifest in each release set's directory.
    static constexpr const char* kManifestName = "SHA256SUMS";

    // Release data without a manifest (made by hand) is refused unless the user has said so
    // in as many words; the other checks still hold.
    void SetAllowUnverified(bool allow) { mAllowUnverified = allow; }
    bool AllowUnverified() const { return mAllowUnverified; }

    // Every file the update may send or load for the assembly, in the order it uses them.
    QList<FileResult> CheckFiles(const CAssembly& assembly, const QString& resourcePath) const;
    // 0, or kUpdateReleaseRefused with the first problem's file and reason in *message.
    int CheckRelease(const CAssembly& assembly, const QString& resourcePath, QString* message) override;

    static QString ProblemText(Problem problem);
    // The refusal of the last CheckRelease; empty when it passed.
    QString LastRefusal() const { return mLastRefusal; }

private:
    FileResult CheckFile(const QString& root, const QString& name, qint64 maximumSize) const;

    bool mAllowUnverified = false;
    QString mLastRefusal;
};

#endif
