#include "palette_colours.h"

#include <QColor>
#include <QPalette>
#include <QRegularExpression>
#include <QWidget>

#include <cmath>

namespace {

struct ColourRule
{
    const char* light;  // as the design writes it
    const char* dark;
};

// The dark counterparts keep the hue of what they replace: blue for an automatic setting with
// its signal, red without it or for a step that writes identity. Each clears 4.5:1 against the
// dark theme's window and field colours with room to spare (checked in the tests).
const ColourRule kRules[] = {
        {"color: black", "color: palette(window-text)"},
        {"color: rgb(0,0,220)", "color: rgb(150,185,255)"},
        {"color: rgb(153,0,0)", "color: rgb(255,150,150)"},
        {"color: darkred", "color: rgb(255,175,175)"},
        {"background-color: rgb(243, 243, 243);", "background-color: rgb(62, 62, 62);"},
        {"background-color: rgb(204, 204, 204);", "background-color: rgb(80, 80, 80);"},
};

QString Replaced(QString styleSheet, bool toDark)
{
    for (const ColourRule& rule : kRules) {
        const QString from = QString::fromLatin1(toDark ? rule.light : rule.dark);
        const QString to = QString::fromLatin1(toDark ? rule.dark : rule.light);
        // "color: ..." must not match inside "background-color: ...".
        int at = 0;
        while ((at = styleSheet.indexOf(from, at)) >= 0) {
            const bool inWord =
                    at > 0 && (styleSheet.at(at - 1) == QLatin1Char('-') || styleSheet.at(at - 1).isLetter());
            if (!inWord) {
                styleSheet.replace(at, from.size(), to);
                at += to.size();
            } else {
                at += from.size();
            }
        }
    }
    return styleSheet;
}

QColor ColourOf(const QString& styleSheet, const QString& property)
{
    const QRegularExpression rule(
            QStringLiteral("(?:^|[;\\s])%1:\\s*([^;]+)").arg(QRegularExpression::escape(property)));
    const QRegularExpressionMatch match = rule.match(styleSheet);
    if (!match.hasMatch())
        return QColor();
    const QString value = match.captured(1).trimmed();
    static const QRegularExpression rgb(QStringLiteral("^rgba?\\((\\d+),\\s*(\\d+),\\s*(\\d+)(?:,\\s*(\\d+))?\\)$"));
    const QRegularExpressionMatch parts = rgb.match(value);
    if (parts.hasMatch()) {
        const int alpha = parts.captured(4).isEmpty() ? 255 : parts.captured(4).toInt();
        return QColor(parts.captured(1).toInt(), parts.captured(2).toInt(), parts.captured(3).toInt(), alpha);
    }
    // Named colours ("black", "darkred"); a palette reference has no colour of its own.
    return QColor::fromString(value);
}

double Luminance(const QColor& colour)
{
    const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

}  // namespace

bool IsDarkPalette(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

QString StatusColourStyle(StatusColour colour, bool dark)
{
    const ColourRule& rule = colour == StatusColour::Fixed        ? kRules[0]
                             : colour == StatusColour::AutoActive ? kRules[1]
                                                                  : kRules[2];
    return QString::fromLatin1(dark ? rule.dark : rule.light);
}

QString ReadOnlyFieldStyle(bool dark)
{
    return QString::fromLatin1(dark ? kRules[4].dark : kRules[4].light);
}

QString StyleForPalette(const QString& styleSheet, bool dark)
{
    return Replaced(styleSheet, dark);
}

void ApplyPaletteStyles(QWidget* root, bool dark)
{
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        const QString styleSheet = widget->styleSheet();
        if (styleSheet.isEmpty())
            continue;
        const QString wanted = Replaced(styleSheet, dark);
        // Each new style sheet polishes the widget again: only where something changes.
        if (wanted != styleSheet)
            widget->setStyleSheet(wanted);
    }
}

QColor StyleTextColour(const QString& styleSheet)
{
    return ColourOf(styleSheet, QStringLiteral("color"));
}

QColor StyleBackgroundColour(const QString& styleSheet)
{
    return ColourOf(styleSheet, QStringLiteral("background-color"));
}

double ContrastRatio(const QColor& a, const QColor& b)
{
    double la = Luminance(a), lb = Luminance(b);
    if (la < lb)
        std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}
