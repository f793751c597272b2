#include "module_type_xml.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDomNodeList>
#include <QFile>

#include "module_type.h"

namespace {

// Presets the default, so an absent attribute leaves it.
int AttributeValue(const CCommonXML& xml, const QDomElement& element, const char* attribute, int preset)
{
    QDomElement e = element;
    int value = preset;
    xml.getValue(e, QString::fromLatin1(attribute), value);
    return value;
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

// ---- parameter block ----

CModuleTypeBlockXML::CModuleTypeBlockXML(QDomElement element) : mElement{element} {}

unsigned char CModuleTypeBlockXML::GetID() const
{
    return static_cast<unsigned char>(AttributeValue(*this, mElement, "id", 0));
}

QString CModuleTypeBlockXML::GetName() const
{
    return mElement.attribute(QStringLiteral("name"));
}

unsigned short CModuleTypeBlockXML::GetStartAddr() const
{
    return static_cast<unsigned short>(AttributeValue(*this, mElement, "start", 0));
}

unsigned short CModuleTypeBlockXML::GetByteCount() const
{
    return static_cast<unsigned short>(AttributeValue(*this, mElement, "length", 0));
}

// ---- lookup table ----

CModuleTypeLookupTableXML::CModuleTypeLookupTableXML(QDomElement element) : mElement{element} {}

unsigned char CModuleTypeLookupTableXML::GetID() const
{
    return static_cast<unsigned char>(AttributeValue(*this, mElement, "id", 0));
}

QString CModuleTypeLookupTableXML::GetName() const
{
    return mElement.attribute(QStringLiteral("name"));
}

unsigned char CModuleTypeLookupTableXML::GetDeviceID() const
{
    return static_cast<unsigned char>(AttributeValue(*this, mElement, "deviceID", 0));
}

int CModuleTypeLookupTableXML::GetStartAddr() const
{
    return AttributeValue(*this, mElement, "start", 0);
}

int CModuleTypeLookupTableXML::GetByteCount() const
{
    return AttributeValue(*this, mElement, "length", 0);
}

// ---- FPGA ----

CModuleTypeFPGAXML::CModuleTypeFPGAXML(QDomElement element) : mElement{element} {}

unsigned char CModuleTypeFPGAXML::GetID() const
{
    return static_cast<unsigned char>(AttributeValue(*this, mElement, "id", 0));
}

QString CModuleTypeFPGAXML::GetName() const
{
    return mElement.attribute(QStringLiteral("name"));
}

InterfaceDefinition CModuleTypeFPGAXML::GetFPGAInterfaceID() const
{
    return CModuleType::GetInterfaceID(mElement.attribute(QStringLiteral("interfaceID")));
}

unsigned char CModuleTypeFPGAXML::GetFPGADeviceID() const
{
    return static_cast<unsigned char>(AttributeValue(*this, mElement, "deviceID", 0));
}

void CModuleTypeFPGAXML::GetListOfBlocks(std::list<CModuleTypeBlockXMLIF*>& blocks) const
{
    CollectDescendants<CModuleTypeBlockXML>(mElement, "ParamBlock", blocks);
}

void CModuleTypeFPGAXML::GetListOfLookupTables(std::list<CModuleTypeLookupTableXMLIF*>& tables) const
{
    CollectDescendants<CModuleTypeLookupTableXML>(mElement, "LookupTable", tables);
}

InterfaceDefinition CModuleTypeFPGAXML::GetFirmwareInterfaceID() const
{
    const QDomElement firmware = getElement(mElement, QStringLiteral("Firmware"));
    if (firmware.isNull())
        return kInterfaceNone;
    return CModuleType::GetInterfaceID(firmware.attribute(QStringLiteral("interfaceID")));
}

int CModuleTypeFPGAXML::ChildValue(const QString& tag, const QString& attribute, int whenAttributeAbsent) const
{
    // An absent element reads 0, a present element without the attribute its own default.
    QDomElement child = getElement(mElement, tag);
    if (child.isNull())
        return 0;
    int value = whenAttributeAbsent;
    getValue(child, attribute, value);
    return value;
}

unsigned char CModuleTypeFPGAXML::GetFirmwareDeviceID() const
{
    return static_cast<unsigned char>(ChildValue(QStringLiteral("Firmware"), QStringLiteral("deviceID"), 0x66));
}

int CModuleTypeFPGAXML::GetFirmwareStart() const
{
    return ChildValue(QStringLiteral("Firmware"), QStringLiteral("start"), 0x77);
}

int CModuleTypeFPGAXML::GetFirmwareVersionStart() const
{
    return ChildValue(QStringLiteral("FirmwareRevision"), QStringLiteral("start"), 0x55);
}

int CModuleTypeFPGAXML::GetLUTRegAddress() const
{
    return ChildValue(QStringLiteral("LookupTableRegister"), QStringLiteral("start"), 0x55);
}

// ---- file ----

CModuleTypeXML::CModuleTypeXML()
    : mExpectedVersion{QCoreApplication::translate("CModuleTypeXML", "0.1")}
{
}

CModuleTypeXML::~CModuleTypeXML()
{
    delete mDocument;
}

bool CModuleTypeXML::load(QString, QString path)
{
    delete mDocument;
    mDocument = new QDomDocument;

    // The error text is not cleared: it accumulates until getErrorStr takes it.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        mErrorStr += QStringLiteral("CModuleTypeXML::load - File open failed: ") + path + QLatin1Char('\n');
        qDebug().noquote() << mErrorStr;
        return false;
    }

    QString parserMessage;
    int line = 0;
    int column = 0;
    if (!mDocument->setContent(&file, true, &parserMessage, &line, &column)) {
        mErrorStr = parserMessage;
        mErrorStr += QStringLiteral("CModuleTypeXML::load - Parse failed line=") + QString::number(line)
                     + QStringLiteral(" colomn=") + QString::number(column) + QLatin1Char('\n');
        qDebug().noquote() << mErrorStr;
        delete mDocument;
        mDocument = nullptr;
        return false;
    }

    const QString version = getFormatVersion();
    if (version != mExpectedVersion) {
        mErrorStr += QStringLiteral("Expected data format version '") + mExpectedVersion
                     + QStringLiteral("', received '") + version + QLatin1Char('\n');
        qDebug().noquote() << mErrorStr;
        delete mDocument;
        mDocument = nullptr;
        return false;
    }
    return true;
}

QString CModuleTypeXML::UniqueModuleTypeAttribute(const QString& attribute) const
{
    // A second ModuleType makes the file ambiguous; "unknown" then refuses it.
    if (mDocument) {
        const QDomNodeList nodes = mDocument->elementsByTagName(QStringLiteral("ModuleType"));
        if (nodes.size() == 1) {
            const QDomElement element = nodes.at(0).toElement();
            if (element.hasAttribute(attribute))
                return element.attribute(attribute);
        }
    }
    return QCoreApplication::translate("CModuleTypeXML", "unknown");
}

QDomElement CModuleTypeXML::ModuleTypeElement() const
{
    if (!mDocument)
        return QDomElement();
    return getElement(mDocument->documentElement(), QStringLiteral("ModuleType"));
}

QString CModuleTypeXML::getFormatVersion() const
{
    return UniqueModuleTypeAttribute(QStringLiteral("version"));
}

ModuleTypeID CModuleTypeXML::GetModuleTypeID() const
{
    return CModuleType::GetModuleTypeID(UniqueModuleTypeAttribute(QStringLiteral("type")));
}

unsigned char CModuleTypeXML::GetPrimaryFPGA() const
{
    return static_cast<unsigned char>(AttributeValue(*this, ModuleTypeElement(), "fpgaID", 0));
}

unsigned short CModuleTypeXML::GetModuleTypeIDAddress() const
{
    return static_cast<unsigned short>(AttributeValue(*this, ModuleTypeElement(), "addr", 0));
}

void CModuleTypeXML::GetListOfFPGAs(std::list<CModuleTypeFPGAXMLIF*>& fpgas) const
{
    const QDomElement moduleType = ModuleTypeElement();
    if (moduleType.isNull())
        return;
    CollectDescendants<CModuleTypeFPGAXML>(moduleType, "FPGA", fpgas);
}

bool CModuleTypeXML::isError() const
{
    return !mErrorStr.isEmpty();
}

QString CModuleTypeXML::getErrorStr()
{
    QString text;
    text.swap(mErrorStr);
    return text;
}
