#ifndef RELEASE_PATH_H
#define RELEASE_PATH_H

#include <QString>

// Release data names its files relative to the resource directory. A name that leads out of
// it ("..", an absolute path, a link to elsewhere) is refused, so that no other readable file
// of the machine is parsed as a definition or streamed to a converter as firmware.
namespace release_path {

// A release XML file larger than this is refused before it is parsed.
constexpr qint64 kMaxXmlBytes = 1024 * 1024;
// Deeper element nesting than any definition needs; the DOM parser slows down with depth
// (tens of seconds for some tens of thousands of levels), so deeper files are refused.
constexpr int kMaxXmlDepth = 64;

// Whether path names an existing file strictly below root, once both are canonical.
bool IsInside(const QString& root, const QString& path);

// The canonical path of name below root, or an empty text when it does not exist or lies
// outside root.
QString Resolve(const QString& root, const QString& name);

}  // namespace release_path

#endif
