#ifndef WINDOW_PLACEMENT_H
#define WINDOW_PLACEMENT_H

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where a window saved at position goes: there, when that corner lies on one of the screens
// present now; otherwise at fallback on the primary screen, so that a position saved with a
// monitor that has since gone does not open the window where nobody can reach it.
QPoint PlaceOnScreens(const QPoint& position, const QList<QRect>& screens, const QRect& primary,
                      const QPoint& fallback);

struct WindowPlacement
{
    QPoint position;
    bool fits = true;  // false: the area is smaller than the window, which shows its top-left part
};

// The position nearest to wanted at which a window whose frame is frameSize lies wholly inside
// available (a screen's area without its panels). Where it cannot, the frame's top-left corner
// goes to the area's, so that the title bar and the left of the window stay reachable.
WindowPlacement FitIntoArea(const QPoint& wanted, const QSize& frameSize, const QRect& available);

#endif
