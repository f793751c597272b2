/*
 * Judges the files a release assembly names and turns the first bad one into a refusal.
 * CheckRelease calls CheckFiles, which runs CheckFile on each name; that goes from cheap tests of
 * path and size to the manifest lookup and, last, the SHA-256 digest. Manifest keys and looked-up
 * names are both cleaned paths relative to the resource directory, wherever the manifest itself
 * lies. The first test that fails settles a file's result, so the order of the tests decides which
 * reason the user reads.
 */
#include "release_manifest_check.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include "assembly.h"
#include "comm_protocol.h"
#include "release_path.h"
#include "update_safety_codes.h"

namespace {

// A manifest lists some tens of files; a larger one is not ours.
const qint64 kMaxManifestBytes = 256 * 1024;
// SHA-256 gives 32 bytes, written as two hex digits each.
const int kDigestHexLength = 64;

using Manifest = QMap<QString, QByteArray>;  // name below the resource directory -> hex digest

// sha256sum's own format ("<digest>  <name>", or " *<name>"), so that a person can check the
// installed data with it from the resource directory.
bool ReadManifest(const QString& path, Manifest* manifest)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() > kMaxManifestBytes || !file.open(QIODevice::ReadOnly))
        return false;
    // One malformed line rejects the whole manifest, which CheckFile then treats like a missing
    // one. Trimming also drops the carriage return of a CRLF file. A name listed twice keeps its
    // last digest.
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.size() < kDigestHexLength + 2 || line.at(kDigestHexLength) != ' ')
            return false;
        // The text from index 65 on still starts with sha256sum's second blank or its asterisk;
        // just one such character is cut.
        QByteArray name = line.mid(kDigestHexLength + 1);
        if (name.startsWith(' ') || name.startsWith('*'))
            name = name.mid(1);
        // Lower case, because Digest yields lower-case hex and the two are compared byte for byte.
        manifest->insert(QDir::cleanPath(QString::fromUtf8(name)), line.left(kDigestHexLength).toLower());
    }
    return true;
}

// The manifest of the release set the file belongs to: the nearest SHA256SUMS on the way up
// from the file's directory to the resource directory. Empty when there is none.
QString ManifestFor(const QString& root, const QString& name)
{
    // For sets/a/app.bin the directories tried are sets/a and then sets. The resource directory
    // itself is not tried, so a file lying directly in it has no manifest.
    QString dir = QFileInfo(name).path();
    while (!dir.isEmpty() && dir != QLatin1String(".")) {
        const QString candidate = QDir(root).filePath(dir + QLatin1Char('/') + CReleaseManifestCheck::kManifestName);
        if (QFileInfo(candidate).isFile() && release_path::IsInside(root, candidate))
            return candidate;
        const int slash = dir.lastIndexOf(QLatin1Char('/'));
        dir = slash < 0 ? QString() : dir.left(slash);
    }
    return QString();
}

// Feeds the file to the hash through the device instead of loading it whole. A failed open or read
// gives an empty array, which cannot equal a 64-character entry, so CheckFile reports such a file
// as changed.
QByteArray Digest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return QByteArray();
    return hash.result().toHex();
}

// Works on the text alone, so it can also judge names of files that do not exist. Whole parts are
// compared: a..b passes, while set/../app.bin is refused although it would end up inside.
bool LeavesByName(const QString& name)
{
    if (QDir::isAbsolutePath(name))
        return true;
    for (const QString& part : name.split(QLatin1Char('/')))
        if (part == QLatin1String(".."))
            return true;
    return false;
}

}  // namespace

CReleaseManifestCheck::FileResult CReleaseManifestCheck::CheckFile(const QString& root, const QString& name,
                                                                   qint64 maximumSize) const
{
    FileResult result{name, kFileOk};
    const QString joined = QDir(root).filePath(name);
    // An empty name needs its own test: joined to the root it gives the root directory, which
    // exists.
    if (name.isEmpty() || !QFileInfo::exists(joined)) {
        // A name that leaves the data is refused as such even when nothing is there.
        result.problem = LeavesByName(name) ? kOutsideReleaseData : kMissing;
        return result;
    }
    if (LeavesByName(name) || !release_path::IsInside(root, joined)) {
        result.problem = kOutsideReleaseData;
        return result;
    }
    // The canonical path has its symbolic links resolved, so type, size and digest are all taken
    // from the file that is really read.
    const QFileInfo info(QFileInfo(joined).canonicalFilePath());
    if (!info.isFile() || !info.isReadable()) {
        result.problem = kUnreadable;
        return result;
    }
    if (info.size() <= 0 || info.size() > maximumSize) {
        result.problem = kBadSize;
        return result;
    }
    const QString manifestPath = ManifestFor(root, QDir::cleanPath(name));
    Manifest manifest;
    if (manifestPath.isEmpty() || !ReadManifest(manifestPath, &manifest)) {
        result.problem = mAllowUnverified ? kFileOk : kNoManifest;
        return result;
    }
    const auto listed = manifest.constFind(QDir::cleanPath(name));
    if (listed == manifest.constEnd())
        result.problem = kNotInManifest;
    else if (Digest(info.filePath()) != listed.value())
        result.problem = kChanged;
    return result;
}

QList<CReleaseManifestCheck::FileResult> CReleaseManifestCheck::CheckFiles(const CAssembly& assembly,
                                                                           const QString& resourcePath) const
{
    // The safe-boot program is never sent by an update, so it does not decide one.
    QList<FileResult> results;
    results << CheckFile(resourcePath, assembly.GetModuleTypeFilename(), release_path::kMaxXmlBytes);
    results << CheckFile(resourcePath, assembly.GetCNCAppFilename(), kMaxProgramImageSize);
    std::vector<unsigned char> fpgaIds;
    assembly.GetFPGAIDList(fpgaIds);
    std::map<unsigned char, std::map<unsigned char, QString>> tables;
    assembly.GetListsOfLUTFilenames(tables);
    // For an FPGA without lookup tables, tables[fpgaId] creates an empty entry and the inner loop
    // adds nothing.
    for (unsigned char fpgaId : fpgaIds) {
        results << CheckFile(resourcePath, assembly.GetFPGAFilename(fpgaId), kMaxDeviceImageSize);
        for (const auto& table : tables[fpgaId])
            results << CheckFile(resourcePath, table.second, kMaxDeviceImageSize);
    }
    return results;
}

// All files are checked, digests included, before the first problem is picked. On success *message
// is left as it was.
int CReleaseManifestCheck::CheckRelease(const CAssembly& assembly, const QString& resourcePath, QString* message)
{
    mLastRefusal.clear();
    for (const FileResult& file : CheckFiles(assembly, resourcePath)) {
        if (file.problem == kFileOk)
            continue;
        mLastRefusal =
                QCoreApplication::translate("CReleaseManifestCheck", "Release file %1: %2")
                        .arg(file.name.isEmpty() ? QStringLiteral("\"\"") : file.name, ProblemText(file.problem));
        if (message)
            *message = mLastRefusal;
        return kUpdateReleaseRefused;
    }
    return 0;
}

QString CReleaseManifestCheck::ProblemText(Problem problem)
{
    switch (problem) {
    case kFileOk:
        return QString();
    case kOutsideReleaseData:
        return QCoreApplication::translate("CReleaseManifestCheck", "it lies outside the release data");
    case kMissing:
        return QCoreApplication::translate("CReleaseManifestCheck", "it is missing");
    case kUnreadable:
        return QCoreApplication::translate("CReleaseManifestCheck", "it cannot be read");
    case kBadSize:
        return QCoreApplication::translate("CReleaseManifestCheck", "its size cannot be sent");
    case kNoManifest:
        return QCoreApplication::translate("CReleaseManifestCheck",
                                           "the release data has no manifest; allow unverified release data "
                                           "to use it");
    case kNotInManifest:
        return QCoreApplication::translate("CReleaseManifestCheck", "it is not listed in the release manifest");
    case kChanged:
        return QCoreApplication::translate("CReleaseManifestCheck", "it differs from the file the release shipped");
    }
    return QString();
}
