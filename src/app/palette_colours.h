#ifndef PALETTE_COLOURS_H
#define PALETTE_COLOURS_H

#include <QString>

class QColor;
class QPalette;
class QWidget;

// The window's few fixed colours (status texts, read-only fields, the manufacturing buttons,
// the register strip's read values) are the design's on a light palette. A dark palette would
// put dark blue and dark red on dark grey, so there each rule has a counterpart of the same
// meaning that stays readable (a contrast of at least 4.5:1 against what it is drawn on).

// What a status text's colour says (the colour rule of the status displays).
enum class StatusColour
{
    Fixed,  // the setting is not "Auto"
    AutoActive,  // "Auto", and its signal is there
    AutoInactive,  // "Auto", and its signal is not
};

// Dark when the window's background is darker than its text, as a dark desktop theme makes it.
bool IsDarkPalette(const QPalette& palette);

QString StatusColourStyle(StatusColour colour, bool dark);
// A line edit the user cannot write.
QString ReadOnlyFieldStyle(bool dark);

// A widget's style sheet as the other palette wants it: every colour rule of the design
// replaced by its counterpart, or back; a style sheet without such a rule is returned as it is.
QString StyleForPalette(const QString& styleSheet, bool dark);
// The same for every widget below root (root included), when anything changes.
void ApplyPaletteStyles(QWidget* root, bool dark);

// The foreground colour a style sheet of these rules gives, or an invalid colour when it
// names none (the palette's text colour applies then).
QColor StyleTextColour(const QString& styleSheet);
QColor StyleBackgroundColour(const QString& styleSheet);

// The contrast ratio of two colours as the web's accessibility guidelines define it (1 to 21).
double ContrastRatio(const QColor& a, const QColor& b);

#endif
