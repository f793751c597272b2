#ifndef UPDATE_IMAGE_H
#define UPDATE_IMAGE_H

#include <fstream>

#include <QString>

#include "comm_protocol.h"

// Opens a firmware image as the downloads read it. An image must be there, readable and not
// empty (nor above maximum, when maximum > 0) before anything is announced to the module: an
// empty or missing file would otherwise be sent as a zero-length download and reported as a
// success. False leaves nothing open.
bool OpenUpdateImage(const QString& path, qint64 maximum, std::ifstream& stream, unsigned int& size);

#endif
