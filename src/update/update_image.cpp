/*
 * Checks an image's size on disk before opening it and hands that size back with the stream.
 */
#include "update_image.h"

#include <QFile>
#include <QFileInfo>

namespace {

qint64 CheckedImageSize(const QString& path, qint64 maximum)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return 0;
    const qint64 size = info.size();
    // Without a positive maximum there is no upper limit; a file of exactly maximum bytes passes.
    if (size <= 0 || (maximum > 0 && size > maximum))
        return 0;
    return size;
}

}  // namespace

bool OpenUpdateImage(const QString& path, qint64 maximum, std::ifstream& stream, unsigned int& size)
{
    const qint64 checked = CheckedImageSize(path, maximum);
    if (checked == 0)
        return false;
    // Binary mode keeps the bytes read equal to the size reported.
    stream.open(QFile::encodeName(path).constData(), std::ios::in | std::ios::binary);
    if (!stream.is_open())
        return false;
    size = static_cast<unsigned int>(checked);
    return true;
}
