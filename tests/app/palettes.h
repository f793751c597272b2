/*
 * Builds a light or a dark QPalette by name and hands it back by value, without applying it to the
 * application.
 */
#ifndef PALETTES_H
#define PALETTES_H

#include <QApplication>
#include <QPalette>
#include <QStyle>

// The palettes the window is tried in: the style's own light one, and a dark desktop theme's
// (the colours of qt6ct's "darker" scheme, which a dark session hands to Qt programs).
inline QPalette LightPalette()
{
    // Read from the current style at each call rather than from the application's palette, so it
    // still gives the style's colours after a dark palette was set.
    return QApplication::style()->standardPalette();
}

inline QPalette DarkPalette()
{
    QPalette p;
    const QColor window(0x3d, 0x3d, 0x3d), text(0xff, 0xff, 0xff), base(0x22, 0x20, 0x20), button(0x42, 0x42, 0x45);
    // Both groups get the same colours, so the window looks alike with and without focus; Disabled
    // is set apart below.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, base);
        p.setColor(group, QPalette::AlternateBase, QColor(0x3f, 0x3f, 0x36));
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Button, button);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::Light, QColor(0x97, 0x97, 0x97));
        p.setColor(group, QPalette::Midlight, QColor(0x5e, 0x5c, 0x5b));
        p.setColor(group, QPalette::Dark, QColor(0x30, 0x2f, 0x2e));
        p.setColor(group, QPalette::Mid, QColor(0x4a, 0x49, 0x47));
        p.setColor(group, QPalette::Shadow, QColor(0x22, 0x20, 0x20));
        p.setColor(group, QPalette::Highlight, QColor(0x12, 0x60, 0x8a));
        p.setColor(group, QPalette::HighlightedText, QColor(0xf9, 0xf9, 0xf9));
        p.setColor(group, QPalette::ToolTipBase, QColor(0x3f, 0x3f, 0x36));
        p.setColor(group, QPalette::ToolTipText, text);
    }
    // Only the three text roles turn grey; the backgrounds repeat the enabled ones. Roles not set
    // for Disabled, such as Highlight, stay as the default-constructed palette has them.
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::Window, window);
    p.setColor(QPalette::Disabled, QPalette::Base, base);
    p.setColor(QPalette::Disabled, QPalette::Button, button);
    return p;
}

// The match is exact and case-sensitive: "dark" gives the dark palette, while "Dark", an empty or
// an unknown name falls back to light without an error.
inline QPalette PaletteNamed(const QString& name)
{
    return name == QLatin1String("dark") ? DarkPalette() : LightPalette();
}

#endif
