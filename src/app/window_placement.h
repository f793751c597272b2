#ifndef WINDOW_PLACEMENT_H
#define WINDOW_PLACEMENT_H

#include <QList>
#include <QPoint>
#include <QRect>

// Where a window saved at position goes: there, when that corner lies on one of the screens
// present now; otherwise at fallback on the primary screen, so that a position saved with a
// monitor that has since gone does not open the window where nobody can reach it.
QPoint PlaceOnScreens(const QPoint& position, const QList<QRect>& screens, const QRect& primary,
                      const QPoint& fallback);

#endif
