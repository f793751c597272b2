#ifndef SCREEN_PICTURES_H
#define SCREEN_PICTURES_H

#include <QPixmap>
#include <QString>

class QWidget;

// A picture of the image collection (":/images/Kova.png") as the screen under widget wants it:
// on a screen of device pixel ratio above 1 the twice-as-large rendering beside it ("Kova@2x.png"),
// marked with its ratio so that it takes the same room as the 1x picture; the 1x picture
// elsewhere, or when no larger one was made.
QPixmap PictureForScreen(const QString& resource, const QWidget* widget);

#endif
