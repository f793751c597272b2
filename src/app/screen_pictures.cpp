#include "screen_pictures.h"

#include <QFile>
#include <QGuiApplication>
#include <QWindow>
#include <QWidget>

namespace {
const qreal kLargeRatio = 2.0;
}

QPixmap PictureForScreen(const QString& resource, const QWidget* widget)
{
    // A widget not shown yet does not know its screen; the application's ratio is the highest
    // of its screens, and a 2x picture drawn on a 1x screen of those is still sharp.
    const qreal ratio =
            widget && widget->window()->windowHandle() ? widget->devicePixelRatioF() : qApp->devicePixelRatio();
    if (ratio > 1.0 && resource.endsWith(QLatin1String(".png"))) {
        const QString large = resource.chopped(4) + QStringLiteral("@2x.png");
        if (QFile::exists(large)) {
            QPixmap picture(large);
            picture.setDevicePixelRatio(kLargeRatio);
            return picture;
        }
    }
    return QPixmap(resource);
}
