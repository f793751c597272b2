/*
 * Resolves names to canonical paths and accepts only those that exist below a given root.
 */
#include "release_path.h"

#include <QDir>
#include <QFileInfo>

namespace release_path {

bool IsInside(const QString& root, const QString& path)
{
    const QString base = QFileInfo(root).canonicalFilePath();
    const QString target = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist.
    if (base.isEmpty() || target.isEmpty())
        return false;
    // The closing slash keeps /data/types2 from counting as inside /data/types.
    return target.startsWith(base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/'));
}

QString Resolve(const QString& root, const QString& name)
{
    if (name.isEmpty())
        return QString();
    const QString joined = QDir(root).filePath(name);
    return IsInside(root, joined) ? QFileInfo(joined).canonicalFilePath() : QString();
}

}  // namespace release_path
