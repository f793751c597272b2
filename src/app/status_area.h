#ifndef STATUS_AREA_H
#define STATUS_AREA_H

#include <QLabel>
#include <QList>
#include <QString>

// One area of a converter's picture (an input, an output, the LED) as a screen reader reads
// it: the area's caption and what its labels show now, in the display's own words, as one
// text ("SDI In 1 Left: No Flip, 1080i29.97"). The labels themselves stay where the form put
// them; the area is an empty, mouse-transparent label over them that carries the text.
class StatusArea : public QLabel
{
public:
    // How a part follows the one before it: as a new item, on the same line, or glued to it
    // (the "-SS" after "SDI 3D").
    enum Joint
    {
        kNewPart,
        kSameLine,
        kAttached
    };

    StatusArea(const QString& caption, QWidget* pane);
    // A label's text, or for a picture its accessible name, is one part of the area's text.
    void Add(QLabel* label, Joint joint = kNewPart, const QString& prefix = QString());
    // Rebuilds the text from what the shown labels hold now; a screen reader hears of a change.
    void Refresh();
    QString Caption() const { return mCaption; }

private:
    struct Part
    {
        QLabel* label;
        Joint joint;
        QString prefix;
    };
    QString mCaption;
    QList<Part> mParts;
};

#endif
