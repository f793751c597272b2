#include "assembly_xml.h"

#include <QCoreApplication>
#include <QDomNodeList>
#include <QFile>

#include "module_type.h"

namespace {

int IdOf(const CCommonXML& xml, const QDomElement& element)
{
    QDomElement e = element;
    int value = 0;
    xml.getValue(e, QStringLiteral("id"), value);
    return value;
}

// A version text that is missing or not of the form major.minor reads 0.0.
CVersion VersionOf(const QDomElement& element)
{
    CVersion version;
    if (element.hasAttribute(QStringLiteral("version")))
        version.SetVersion(element.attribute(QStringLiteral("version")));
    return version;
}

template <typename Reader, typename Base>
void CollectDescendants(const QDomElement& parent, const char* tag, std::list<Base*>& out)
{
    const QDomNodeList nodes = parent.elementsByTagName(QString::fromLatin1(tag));
    for (int i = 0; i < nodes.size(); ++i) {
        const QDomElement element = nodes.at(i).toElement();
        if (!element.isNull())
            out.push_back(new Reader(element));
    }
}

} // namespace

// ---- lookup table ----

CAssemblyLookupTableXML::CAssemblyLookupTableXML(const QDomElement& element) : mElement{element} {}

unsigned char CAssemblyLookupTableXML::GetID() const
{
    return static_cast<unsigned char>(IdOf(*this, mElement));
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

CAssemblyFPGAXML::CAssemblyFPGAXML(const QDomElement& element) : mElement{element} {}

unsigned char CAssemblyFPGAXML::GetID() const
{
    return static_cast<unsigned char>(IdOf(*this, mElement));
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
    CollectDescendants<CAssemblyLookupTableXML>(mElement, "LookupTable", tables);
}

// ---- assembly ----

CAssemblyXML::CAssemblyXML(const QDomElement& element) : mElement{element} {}

QString CAssemblyXML::ChildText(const QString& tag, const QString& attribute) const
{
    return getElement(mElement, tag).attribute(attribute);
}

CVersion CAssemblyXML::ChildVersion(const QString& tag) const
{
    return VersionOf(getElement(mElement, tag));
}

unsigned char CAssemblyXML::GetID() const
{
    return static_cast<unsigned char>(IdOf(*this, mElement));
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
    CollectDescendants<CAssemblyFPGAXML>(mElement, "FPGA", fpgas);
}

// ---- file ----

CAssembliesXML::CAssembliesXML()
    : mExpectedVersion{QCoreApplication::translate("CAssembliesXML", "0.1")}
{
}

CAssembliesXML::~CAssembliesXML()
{
    delete mDocument;
}

bool CAssembliesXML::load(QString, QString path)
{
    delete mDocument;
    mDocument = new QDomDocument;

    // The error text is not cleared: it accumulates until getErrorStr takes it.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        mErrorStr += QStringLiteral("CAssembliesXML::load - File open failed: ") + path
                     + QStringLiteral(" fileError=") + QString::number(static_cast<int>(file.error()))
                     + QLatin1Char('\n');
        return false;
    }

    QString parserMessage;
    int line = 0;
    int column = 0;
    if (!mDocument->setContent(&file, true, &parserMessage, &line, &column)) {
        mErrorStr = parserMessage;
        mErrorStr += QStringLiteral("CAssembliesXML::load - Parse failed line=") + QString::number(line)
                     + QStringLiteral(" colomn=") + QString::number(column) + QLatin1Char('\n');
        delete mDocument;
        mDocument = nullptr;
        return false;
    }

    const QString version = getFormatVersion();
    if (version != mExpectedVersion) {
        mErrorStr += QStringLiteral("Expected data format version '") + mExpectedVersion
                     + QStringLiteral("', received '") + version + QLatin1Char('\n');
        delete mDocument;
        mDocument = nullptr;
        return false;
    }
    return true;
}

QString CAssembliesXML::UniqueModuleAttribute(const QString& attribute) const
{
    if (mDocument) {
        const QDomNodeList nodes = mDocument->elementsByTagName(QStringLiteral("Module"));
        if (nodes.size() == 1) {
            const QDomElement element = nodes.at(0).toElement();
            if (element.hasAttribute(attribute))
                return element.attribute(attribute);
        }
    }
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
    CollectDescendants<CAssemblyXML>(module, "Assembly", assemblies);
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
    text.swap(mErrorStr);
    return text;
}
