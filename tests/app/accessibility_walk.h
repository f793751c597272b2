#ifndef ACCESSIBILITY_WALK_H
#define ACCESSIBILITY_WALK_H

// What a screen reader finds in the window: the accessibility tree walked from the window down,
// as an assistive technology walks it, and the gaps a listener would miss.

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QSet>
#include <QStringList>
#include <QWidget>

struct AccessibleNode
{
    QAccessibleInterface* node;
    int depth;
};

// Every shown node below root, depth first, in the order a screen reader reads them.
inline QList<AccessibleNode> AccessibleTree(QWidget* root)
{
    QList<AccessibleNode> out;
    QList<AccessibleNode> todo{{QAccessible::queryAccessibleInterface(root), 0}};
    while (!todo.isEmpty()) {
        const AccessibleNode at = todo.takeFirst();
        if (!at.node || at.node->state().invisible)
            continue;
        out.append(at);
        QList<AccessibleNode> children;
        for (int i = 0; i < at.node->childCount(); ++i)
            children.append({at.node->child(i), at.depth + 1});
        todo = children + todo;
    }
    return out;
}

inline bool IsStatusArea(const QObject* object)
{
    return object && object->objectName() == QLatin1String("statusArea");
}

// The labels over the picture that are captions of nothing on the screen reader's side.
inline bool IsModelCaption(const QObject* object)
{
    static const QSet<QString> names{"mImageSdiIn2aLabel_2", "mImageModelLabel", "mImageUnknownNameLabel",
                                     "mImageMainLabel"};
    return names.contains(object->objectName());
}

// The first thing a screen reader user would miss, or an empty text: a control the keyboard
// reaches without a name (a combo box also needs its caption as its labelling relation, which
// is what screen readers read for one), a status area without text, or a text shown over the
// picture that no area says.
inline QString AccessibilityGaps(QWidget* window, QWidget* pane)
{
    QStringList areaTexts;
    for (const AccessibleNode& n : AccessibleTree(window)) {
        QObject* object = n.node->object();
        auto* widget = qobject_cast<QWidget*>(object);
        const QString name = n.node->text(QAccessible::Name);
        if (IsStatusArea(object)) {
            if (!name.contains(QLatin1String(": ")) || name.endsWith(QLatin1String(": ")))
                return QStringLiteral("status area \"%1\" has no text").arg(name);
            areaTexts << name;
            continue;
        }
        if (!widget || !widget->isEnabled() || !(widget->focusPolicy() & Qt::TabFocus))
            continue;
        if (name.trimmed().isEmpty())
            return QStringLiteral("%1 (%2) has no name").arg(widget->objectName(), widget->metaObject()->className());
        if (qobject_cast<QComboBox*>(widget)) {
            const auto labels = n.node->relations(QAccessible::Label);
            bool captioned = false;
            for (const auto& relation : labels)
                captioned = captioned || qobject_cast<QLabel*>(relation.first->object());
            if (!captioned)
                return QStringLiteral("%1 has no caption").arg(widget->objectName());
            if (widget->accessibleName().isEmpty())
                return QStringLiteral("%1 is named by its value").arg(widget->objectName());
        }
    }
    const QString said = areaTexts.join(QLatin1Char('\n'));
    for (QLabel* label : pane->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(pane) || IsStatusArea(label) || IsModelCaption(label) ||
            label->geometry().bottom() > pane->findChild<QLabel*>("mImageSerialNumberLabel")->y() ||
            label->parentWidget() != pane)
            continue;
        const QString shown = label->pixmap().isNull() ? label->text() : label->accessibleName();
        if (shown.isEmpty())
            return QStringLiteral("picture %1 has no words").arg(label->objectName());
        if (!said.contains(shown))
            return QStringLiteral("%1 \"%2\" is in no status area").arg(label->objectName(), shown);
    }
    return QString();
}

#endif
