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
