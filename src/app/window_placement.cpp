/*
 * Both functions are plain geometry on a window's top-left corner: one picks a starting point from
 * the screens present, the other clamps it into an area.
 */
#include "window_placement.h"

QPoint PlaceOnScreens(const QPoint& position, const QList<QRect>& screens, const QRect& primary, const QPoint& fallback)
{
    for (const QRect& screen : screens) {
        if (screen.contains(position))
            return position;
    }
    const QPoint moved = primary.topLeft() + fallback;
    return primary.contains(moved) ? moved : primary.topLeft();
}

WindowPlacement FitIntoArea(const QPoint& wanted, const QSize& frameSize, const QRect& available)
{
    WindowPlacement placement;
    placement.fits = frameSize.width() <= available.width() && frameSize.height() <= available.height();
    // qMax is outermost so the left edge wins: a 1200 wide frame in an area from 0, 1000 wide,
    // gives -200, then 0.
    const int x = qMax(available.left(), qMin(wanted.x(), available.left() + available.width() - frameSize.width()));
    const int y = qMax(available.top(), qMin(wanted.y(), available.top() + available.height() - frameSize.height()));
    placement.position = QPoint(x, y);
    return placement;
}
