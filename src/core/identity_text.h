#ifndef IDENTITY_TEXT_H
#define IDENTITY_TEXT_H

#include <QByteArray>
#include <QString>

// The three identity texts a converter stores, each in a fixed-width byte field. They are read
// one byte a character (Latin-1), so they are written the same way: what Set writes is what
// the next read gives back.
enum class IdentityField
{
    kSerialNumber,
    kBoardAssembly,
    kModuleName
};

unsigned int IdentityFieldWidth(IdentityField field);

// The field's bytes: the text's Latin-1 bytes, cut to the width, padded with zero bytes.
// A character one byte cannot hold becomes '?'; callers check the text first.
QByteArray IdentityFieldBytes(const QString& text, unsigned int width);

// A field a module never had written reads as 0xFF bytes, that is characters U+00FF only.
bool IsErasedIdentityText(const QString& text);

// Why the text would not read back from the field as it stands (translated, in the window's
// words), or an empty text when it would.
QString IdentityTextProblem(const QString& text, IdentityField field);

// The field's name in messages, translated.
QString IdentityFieldName(IdentityField field);

#endif
