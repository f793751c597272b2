/*
 * Loads XML files into DOM documents and reads typed attributes from their elements. readDocument
 * refuses a file by location, size and nesting depth, in that order, before the DOM parser sees
 * it, and adds its reasons to the caller's error text. The attribute readers differ in how they
 * treat a missing attribute, so the return value matters for some and says nothing for others.
 */
#include "common_xml.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include "release_path.h"

QDomElement CCommonXML::getElement(const QDomElement& parent, QString tag) const
{
    // Searches all descendants in document order, not just direct children, so the first match may
    // lie several levels down.
    const QDomNodeList nodes = parent.elementsByTagName(tag);
    if (nodes.isEmpty())
        return QDomElement();
    return nodes.at(0).toElement();
}

bool CCommonXML::getValue(QDomElement& element, QString attribute, int& value) const
{
    // A missing attribute leaves value untouched, and valueOr depends on this to keep its preset.
    if (!element.hasAttribute(attribute))
        return false;
    const QString text = element.attribute(attribute);
    // Only a lower-case "0x" marks hexadecimal; "0X1F" is a decimal that fails and reads 0.
    // toInt also refuses anything outside a signed 32-bit integer, which then reads 0.
    bool ok = false;
    // "0x1F" gives 31 and "31" gives 31, while "0xFFFFFFFF" is beyond a signed int and gives 0.
    const int number = text.startsWith(QLatin1String("0x")) ? text.toInt(&ok, 16) : text.toInt(&ok, 10);
    value = ok ? number : 0;
    return true;
}

bool CCommonXML::GetValue(QDomElement& element, QString attribute, QString& value) const
{
    // A missing attribute yields an empty string, and the result is still true.
    value = element.attribute(attribute);
    return true;
}

bool CCommonXML::getValue(QDomElement& element, QString attribute, bool& value) const
{
    // The match is exact: "yes", "1" and a missing attribute all read as false.
    value = element.attribute(attribute) == QLatin1String("YES");
    return true;
}

int CCommonXML::valueOr(const QDomElement& element, const char* attribute, int preset) const
{
    // getValue takes a non-const reference, so it needs this copy, which shares the same
    // underlying node. The preset survives only when the attribute is missing; text that is not a
    // number gives 0.
    QDomElement e = element;
    int value = preset;
    getValue(e, QString::fromLatin1(attribute), value);
    return value;
}

namespace {

QString Refusal(const char* reader, const QString& why, const QString& path)
{
    return QLatin1String(reader) + QStringLiteral("::load - ") + why + QStringLiteral(": ") + path + QLatin1Char('\n');
}

// Depth is checked with the streaming reader first: it is linear in the file, the DOM parser
// is not.
bool NestsDeeperThan(const QByteArray& content, int limit)
{
    QXmlStreamReader xml(content);
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // The depth rises only on start elements. With a limit of 2, the third element open at
        // once returns true without reading further.
        if (token == QXmlStreamReader::StartElement && ++depth > limit)
            return true;
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    // Malformed XML also ends the loop and lands here; setContent then reports the syntax error
    // with its position.
    return false;
}

}  // namespace

// Returns a new document that the caller must delete, or nullptr with the reason in error.
QDomDocument* CCommonXML::readDocument(const QString& root, const QString& path, const char* reader, bool withFileError,
                                       QString& error)
{
    // An empty root switches the location check off. A path that does not exist skips it too, so
    // that it is reported below as a failed open.
    if (!root.isEmpty() && QFileInfo::exists(path) && !release_path::IsInside(root, path)) {
        error += Refusal(reader, QStringLiteral("File outside the release data refused"), path);
        return nullptr;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error += QLatin1String(reader) + QStringLiteral("::load - File open failed: ") + path;
        if (withFileError)
            error += QStringLiteral(" fileError=") + QString::number(static_cast<int>(file.error()));
        error += QLatin1Char('\n');
        return nullptr;
    }
    if (file.size() > release_path::kMaxXmlBytes) {
        error += Refusal(
                reader,
                QStringLiteral("File of %1 bytes refused, at most %2").arg(file.size()).arg(release_path::kMaxXmlBytes),
                path);
        return nullptr;
    }
    // The cap bounds memory even if the file grows after its size was checked.
    const QByteArray content = file.read(release_path::kMaxXmlBytes + 1);
    if (NestsDeeperThan(content, release_path::kMaxXmlDepth)) {
        error += Refusal(
                reader, QStringLiteral("Elements nested deeper than %1 levels refused").arg(release_path::kMaxXmlDepth),
                path);
        return nullptr;
    }

    auto* document = new QDomDocument;
    QString parserMessage;
    int line = 0;
    int column = 0;
    // The true turns on namespace processing, so prefixes are split from element names.
    if (!document->setContent(content, true, &parserMessage, &line, &column)) {
        error = parserMessage;
        error += QLatin1String(reader) + QStringLiteral("::load - Parse failed line=") + QString::number(line) +
                 QStringLiteral(" colomn=") + QString::number(column) + QLatin1Char('\n');
        delete document;
        return nullptr;
    }
    return document;
}

bool CCommonXML::isFormatVersion(const QString& expected, const QString& found, QString& error)
{
    // Versions are compared as text, so "1.0" and "1.00" do not match.
    if (found == expected)
        return true;
    error += QStringLiteral("Expected data format version '") + expected + QStringLiteral("', received '") + found +
             QLatin1Char('\n');
    return false;
}

bool CCommonXML::uniqueAttribute(const QDomDocument* document, const QString& tag, const QString& attribute,
                                 QString& value)
{
    if (!document)
        return false;
    const QDomNodeList nodes = document->elementsByTagName(tag);
    // None or several matching elements both count as failure, and value then stays as it was.
    if (nodes.size() != 1)
        return false;
    const QDomElement element = nodes.at(0).toElement();
    if (!element.hasAttribute(attribute))
        return false;
    value = element.attribute(attribute);
    return true;
}
