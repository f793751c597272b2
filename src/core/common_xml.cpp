#include "common_xml.h"

#include <QDomNodeList>

QDomElement CCommonXML::getElement(const QDomElement& parent, QString tag) const
{
    const QDomNodeList nodes = parent.elementsByTagName(tag);
    if (nodes.isEmpty())
        return QDomElement();
    return nodes.at(0).toElement();
}

bool CCommonXML::getValue(QDomElement& element, QString attribute, int& value) const
{
    if (!element.hasAttribute(attribute))
        return false;
    const QString text = element.attribute(attribute);
    // Only a lower-case "0x" marks hexadecimal; "0X1F" is a decimal that fails and reads 0.
    // toInt also refuses anything outside a signed 32-bit integer, which then reads 0.
    bool ok = false;
    const int number = text.startsWith(QLatin1String("0x")) ? text.toInt(&ok, 16) : text.toInt(&ok, 10);
    value = ok ? number : 0;
    return true;
}

bool CCommonXML::GetValue(QDomElement& element, QString attribute, QString& value) const
{
    value = element.attribute(attribute);
    return true;
}

bool CCommonXML::getValue(QDomElement& element, QString attribute, bool& value) const
{
    value = element.attribute(attribute) == QLatin1String("YES");
    return true;
}
