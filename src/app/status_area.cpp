#include "status_area.h"

StatusArea::StatusArea(const QString& caption, QWidget* pane)
    : QLabel(pane),
      mCaption(caption)
{
    setObjectName(QStringLiteral("statusArea"));
    // Drawn by the labels under it; clicks and tool tips belong to what lies below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(caption);
}

void StatusArea::Add(QLabel* label, Joint joint, const QString& prefix)
{
    mParts.append({label, joint, prefix});
}

void StatusArea::Refresh()
{
    QString text;
    QRect covered;
    for (const Part& part : mParts) {
        if (!part.label->isVisibleTo(parentWidget()))
            continue;
        // A picture says what it shows through its accessible name.
        const QString shown = part.label->pixmap().isNull() ? part.label->text() : part.label->accessibleName();
        if (shown.isEmpty())
            continue;
        covered |= part.label->geometry();
        if (!text.isEmpty())
            text += part.joint == kNewPart    ? QStringLiteral(", ")
                    : part.joint == kSameLine ? QStringLiteral(" ")
                                              : QString();
        text += part.prefix.isEmpty() ? shown : part.prefix + QLatin1Char(' ') + shown;
    }
    const QString name = text.isEmpty() ? mCaption : QStringLiteral("%1: %2").arg(mCaption, text);
    // setAccessibleName tells a screen reader, so only a change is set.
    if (name != accessibleName())
        setAccessibleName(name);
    if (covered.isValid() && covered != geometry())
        setGeometry(covered);
}
