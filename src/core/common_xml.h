#ifndef COMMON_XML_H
#define COMMON_XML_H

#include <QDomElement>
#include <QString>

// Helpers shared by every definition file reader; no state.
class CCommonXML
{
public:
    // First descendant element (document order) of that tag, or a null element.
    QDomElement getElement(const QDomElement& parent, QString tag) const;
    // False (value untouched) when the attribute is absent. "0x…" is hexadecimal, anything
    // else decimal; a value that does not convert or overflows 32 bits reads as 0.
    bool getValue(QDomElement& element, QString attribute, int& value) const;
    bool GetValue(QDomElement& element, QString attribute, QString& value) const;
    // True only for the exact text "YES".
    bool getValue(QDomElement& element, QString attribute, bool& value) const;
};

#endif
