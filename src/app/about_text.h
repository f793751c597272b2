#pragma once

#include <QString>

// The About box's rich text: the product name with the release's major and minor version, which
// is all the box has ever shown of it (the full version is what --version prints).
QString AboutBoxText();
