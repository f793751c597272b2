/*
 * Turns the elements of an assembly definition document into ids, versions and file names.
 * CAssembliesXML::load has to succeed first: it keeps the parsed document, from which
 * GetListOfAssemblies creates the assembly readers, and these in turn create the readers of their
 * FPGA and LookupTable elements. The getters look into the DOM on each call and cache nothing. A
 * missing element or attribute gives a default such as 0, 0.0 or an empty text rather than an
 * error; only load adds to the error text.
 */
#include "assembly_xml.h"

#include <QCoreApplication>

#include "module_type.h"

namespace {

// A version text that is missing or not of the form major.minor reads 0.0.
CVersion VersionOf(const QDomElement& element)
{
    CVersion version;
    // A null element has no attributes, so a tag that is absent from the file also ends at 0.0 and
    // ChildVersion needs no check of its own.
    if (element.hasAttribute(QStringLiteral("version")))
        version.SetVersion(element.attribute(QStringLiteral("version")));
    return version;
}

}  // namespace

// ---- lookup table ----

CAssemblyLookupTableXML::CAssemblyLookupTableXML(const QDomElement& element)
    : mElement{element}
{}

unsigned char CAssemblyLookupTableXML::GetID() const
{
    // The cast keeps the low eight bits, so an id of 257 in the file reads 1; a missing id reads
    // 0.
    return static_cast<unsigned char>(valueOr(mElement, "id", 0));
}

CVersion CAssemblyLookupTableXML::GetVersion() const
{
    return VersionOf(mElement);
}

QString CAssemblyLookupTableXML::GetFilename() const
{
    return mElement.attribute(QStringLiteral("filename"));
}

// ---- FPGA ----

CAssemblyFPGAXML::CAssemblyFPGAXML(const QDomElement& element)
    : mElement{element}
{}

unsigned char CAssemblyFPGAXML::GetID() const
{
    return static_cast<unsigned char>(valueOr(mElement, "id", 0));
}

CVersion CAssemblyFPGAXML::GetVersion() const
{
    return VersionOf(mElement);
}

QString CAssemblyFPGAXML::GetFilename() const
{
    return mElement.attribute(QStringLiteral("filename"));
}

void CAssemblyFPGAXML::GetListOfLookupTables(std::list<CAssemblyLookupTableXMLIF*>& tables) const
{
    // The search starts at this FPGA's own element, which keeps the tables of its sibling FPGAs
    // out of the list.
    collectDescendants<CAssemblyLookupTableXML>(mElement, "LookupTable", tables);
}

// ---- assembly ----

CAssemblyXML::CAssemblyXML(const QDomElement& element)
    : mElement{element}
{}

QString CAssemblyXML::ChildText(const QString& tag, const QString& attribute) const
{
    // A null element returns an empty text here. Without a BoardAssembly element the board number
    // is therefore empty, which CAssembly treats as fitting any board.
    return getElement(mElement, tag).attribute(attribute);
}

CVersion CAssemblyXML::ChildVersion(const QString& tag) const
{
    return VersionOf(getElement(mElement, tag));
}

unsigned char CAssemblyXML::GetID() const
{
    return static_cast<unsigned char>(valueOr(mElement, "id", 0));
}

CVersion CAssemblyXML::GetReleaseVersion() const
{
    return ChildVersion(QStringLiteral("Release"));
}

QString CAssemblyXML::GetBoardAssemblyNumber() const
{
    return ChildText(QStringLiteral("BoardAssembly"), QStringLiteral("number"));
}

QString CAssemblyXML::GetModuleTypeFilename() const
{
    return ChildText(QStringLiteral("ModuleType"), QStringLiteral("filename"));
}

CVersion CAssemblyXML::GetSafeBootVersion() const
{
    return ChildVersion(QStringLiteral("SafeBoot"));
}

QString CAssemblyXML::GetSafeBootFilename() const
{
    return ChildText(QStringLiteral("SafeBoot"), QStringLiteral("filename"));
}

CVersion CAssemblyXML::GetCNCAppVersion() const
{
    return ChildVersion(QStringLiteral("CNCApp"));
}

QString CAssemblyXML::GetCNCAppFilename() const
{
    return ChildText(QStringLiteral("CNCApp"), QStringLiteral("filename"));
}

void CAssemblyXML::GetListOfFPGAs(std::list<CAssemblyFPGAXMLIF*>& fpgas) const
{
    collectDescendants<CAssemblyFPGAXML>(mElement, "FPGA", fpgas);
}

// ---- file ----

CAssembliesXML::CAssembliesXML()
    : mExpectedVersion{QCoreApplication::translate("CAssembliesXML", "0.1")}
{}

CAssembliesXML::~CAssembliesXML()
{
    delete mDocument;
}

bool CAssembliesXML::load(QString root, QString path)
{
    // The error text is not cleared: it accumulates until getErrorStr takes it.
    delete mDocument;
    // The document is stored before its version is checked because getFormatVersion reads it
    // through mDocument.
    mDocument = readDocument(root, path, "CAssembliesXML", true, mErrorStr);
    if (mDocument && isFormatVersion(mExpectedVersion, getFormatVersion(), mErrorStr))
        return true;
    // A document that fails the version check is dropped as well, so after a failed load
    // GetListOfAssemblies leaves the caller's list as it was.
    delete mDocument;
    mDocument = nullptr;
    return false;
}

QString CAssembliesXML::UniqueModuleAttribute(const QString& attribute) const
{
    QString value;
    // The value counts only when the lookup succeeds; otherwise both the module type and the
    // format version read as the fallback text below.
    if (uniqueAttribute(mDocument, QStringLiteral("Module"), attribute, value))
        return value;
    return QCoreApplication::translate("CAssembliesXML", "unknown");
}

ModuleTypeID CAssembliesXML::GetModuleTypeID() const
{
    return CModuleType::GetModuleTypeID(UniqueModuleAttribute(QStringLiteral("type")));
}

void CAssembliesXML::GetListOfAssemblies(std::list<CAssemblyXMLIF*>& assemblies) const
{
    if (!mDocument)
        return;
    const QDomElement module = getElement(mDocument->documentElement(), QStringLiteral("Module"));
    if (module.isNull())
        return;
    collectDescendants<CAssemblyXML>(module, "Assembly", assemblies);
}

QString CAssembliesXML::getFormatVersion() const
{
    return UniqueModuleAttribute(QStringLiteral("version"));
}

bool CAssembliesXML::isError() const
{
    return !mErrorStr.isEmpty();
}

QString CAssembliesXML::getErrorStr()
{
    QString text;
    // The swap leaves mErrorStr empty, so isError turns false once the text has been taken.
    text.swap(mErrorStr);
    return text;
}
