/*
 * Checks identity texts and turns them into the bytes of their fixed-width fields.
 * IdentityTextProblem has to come before IdentityFieldBytes, because the conversion cuts and
 * substitutes without reporting it. Both take the width from IdentityFieldWidth's table, and one
 * character counts as one byte throughout.
 */
#include "identity_text.h"

#include <QCoreApplication>

namespace {

const unsigned int kSerialWidth = 8;
const unsigned int kBoardAssemblyWidth = 9;
const unsigned int kModuleNameWidth = 8;
// The highest character one byte holds, and the byte an erased field is filled with.
const ushort kLastLatin1 = 0xFF;
const QChar kErasedChar(0xFF);

// The context must match the one in the QT_TRANSLATE_NOOP marks, or the lookup finds no
// translation. A count in n selects the plural form and replaces %n; -1 means no count.
QString Tr(const char* text, int n = -1)
{
    return QCoreApplication::translate("MainWindow", text, nullptr, n);
}

}  // namespace

unsigned int IdentityFieldWidth(IdentityField field)
{
    switch (field) {
    case IdentityField::kSerialNumber:
        return kSerialWidth;
    case IdentityField::kBoardAssembly:
        return kBoardAssemblyWidth;
    case IdentityField::kModuleName:
        break;
    }
    // An enumerator added without its own case would end up here and get the module name's width.
    return kModuleNameWidth;
}

QByteArray IdentityFieldBytes(const QString& text, unsigned int width)
{
    // After the cut the padding count cannot be negative: "AB" at width 8 gives two bytes and six
    // zeros, a ten-character text eight bytes and none.
    QByteArray bytes = text.toLatin1().left(static_cast<int>(width));
    bytes.append(QByteArray(static_cast<int>(width) - bytes.size(), '\0'));
    return bytes;
}

bool IsErasedIdentityText(const QString& text)
{
    // Without this test an empty text would pass the loop unchecked and count as erased.
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c != kErasedChar)
            return false;
    return true;
}

QString IdentityFieldName(IdentityField field)
{
    switch (field) {
    case IdentityField::kSerialNumber:
        return Tr(QT_TRANSLATE_NOOP("MainWindow", "Serial number"));
    case IdentityField::kBoardAssembly:
        return Tr(QT_TRANSLATE_NOOP("MainWindow", "Board assembly number"));
    case IdentityField::kModuleName:
        break;
    }
    return Tr(QT_TRANSLATE_NOOP("MainWindow", "Module name"));
}

QString IdentityTextProblem(const QString& text, IdentityField field)
{
    const QString name = IdentityFieldName(field);
    QString outside;
    for (const QChar c : text)
        if (c.unicode() > kLastLatin1 && !outside.contains(c))
            outside.append(c);
    if (!outside.isEmpty())
        return Tr(QT_TRANSLATE_NOOP("MainWindow",
                                    "%1 not written: the converter stores one byte a character, and \"%2\" "
                                    "cannot be stored that way. Use letters, digits and signs of Western "
                                    "European text."))
                .arg(name, outside);
    if (text.contains(QChar(0)))
        return Tr(QT_TRANSLATE_NOOP("MainWindow", "%1 not written: it holds a zero character, which ends the field."))
                .arg(name);
    // Characters can be compared with a byte width here, since the first test has already refused
    // any that need more than one byte.
    const int width = static_cast<int>(IdentityFieldWidth(field));
    if (text.size() > width)
        return Tr(QT_TRANSLATE_N_NOOP("MainWindow", "%1 not written: the converter stores at most %n characters."),
                  width)
                .arg(name);
    if (text.startsWith(kErasedChar))
        return Tr(QT_TRANSLATE_NOOP("MainWindow",
                                    "%1 not written: a text that begins with \"%2\" reads back as an erased field."))
                .arg(name, QString(kErasedChar));
    return QString();
}
