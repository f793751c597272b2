#ifndef COMMON_XML_H
#define COMMON_XML_H

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QString>

#include <list>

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

    // The number of an attribute, or preset when the attribute is absent.
    int valueOr(const QDomElement& element, const char* attribute, int preset) const;

    // A child reader for every descendant element of that tag, in document order, appended to
    // the caller's list, which then owns them.
    template <typename Reader, typename Base>
    static void collectDescendants(const QDomElement& parent, const char* tag, std::list<Base*>& out)
    {
        const QDomNodeList nodes = parent.elementsByTagName(QString::fromLatin1(tag));
        for (int i = 0; i < nodes.size(); ++i) {
            const QDomElement element = nodes.at(i).toElement();
            if (!element.isNull())
                out.push_back(new Reader(element));
        }
    }

protected:
    // The parsed file, or null with the reason appended to error, reader's name first. The
    // parser's own message replaces what error held before. When root is not empty, a path
    // that leads outside it is refused; so is a file too large or too deeply nested to be
    // release data, before it is parsed.
    static QDomDocument* readDocument(const QString& root, const QString& path, const char* reader, bool withFileError,
                                      QString& error);
    // False, with the mismatch appended to error, unless found is the expected format version.
    static bool isFormatVersion(const QString& expected, const QString& found, QString& error);
    // The attribute of the one element of that tag; false when there is none, more than one
    // (the file is then ambiguous) or it lacks the attribute.
    static bool uniqueAttribute(const QDomDocument* document, const QString& tag, const QString& attribute,
                                QString& value);
};

#endif
