#ifndef MODULE_TYPE_XML_H
#define MODULE_TYPE_XML_H

#include <cstddef>

#include <QDomDocument>
#include <QDomElement>
#include <QString>

#include "common_xml.h"
#include "module_type_xml_if.h"

// One reader per element of the file, each over its own interface; what they have in common
// (reading the file, attributes with defaults, child readers) is in CCommonXML, and what is
// left alike is only the list of getters each interface asks for.
class CModuleTypeBlockXML : public CModuleTypeBlockXMLIF, public CCommonXML
{
public:
    explicit CModuleTypeBlockXML(QDomElement element);

    unsigned char GetID() const override;
    QString GetName() const override;
    unsigned short GetStartAddr() const override;
    unsigned short GetByteCount() const override;

private:
    QDomElement mElement;
};

class CModuleTypeLookupTableXML : public CModuleTypeLookupTableXMLIF, public CCommonXML
{
public:
    explicit CModuleTypeLookupTableXML(QDomElement element);

    unsigned char GetID() const override;
    QString GetName() const override;
    unsigned char GetDeviceID() const override;
    int GetStartAddr() const override;
    int GetByteCount() const override;

private:
    QDomElement mElement;
};

class CModuleTypeFPGAXML : public CModuleTypeFPGAXMLIF, public CCommonXML
{
public:
    explicit CModuleTypeFPGAXML(QDomElement element);

    unsigned char GetID() const override;
    QString GetName() const override;
    InterfaceDefinition GetFPGAInterfaceID() const override;
    unsigned char GetFPGADeviceID() const override;
    void GetListOfBlocks(std::list<CModuleTypeBlockXMLIF*>& blocks) const override;
    void GetListOfLookupTables(std::list<CModuleTypeLookupTableXMLIF*>& tables) const override;
    InterfaceDefinition GetFirmwareInterfaceID() const override;
    unsigned char GetFirmwareDeviceID() const override;
    int GetFirmwareStart() const override;
    int GetFirmwareVersionStart() const override;
    int GetLUTRegAddress() const override;

private:
    int ChildValue(const QString& tag, const QString& attribute, int whenAttributeAbsent) const;

    QDomElement mElement;
};

class CModuleTypeXML : public CModuleTypeXMLIF, public CCommonXML
{
public:
    CModuleTypeXML();
    ~CModuleTypeXML() override;
    CModuleTypeXML(const CModuleTypeXML&) = delete;
    CModuleTypeXML& operator=(const CModuleTypeXML&) = delete;

    bool load(QString unused, QString path) override;
    QString getFormatVersion() const override;
    ModuleTypeID GetModuleTypeID() const override;
    unsigned char GetPrimaryFPGA() const override;
    unsigned short GetModuleTypeIDAddress() const override;
    void GetListOfFPGAs(std::list<CModuleTypeFPGAXMLIF*>& fpgas) const override;
    bool isError() const override;
    QString getErrorStr() override;

private:
    // Header layout: the FPGA count, per FPGA id, block count, interface and device id, per
    // block id, start and length in two bytes each; the frame adds command and length.
    static constexpr std::size_t kMaxHeaderCount = 255;
    static constexpr std::size_t kHeaderCountBytes = 1;
    static constexpr std::size_t kHeaderFpgaBytes = 4;
    static constexpr std::size_t kHeaderBlockBytes = 5;
    static constexpr std::size_t kMaxHeaderBytes = 0xFFFF - 3;

    QString UniqueModuleTypeAttribute(const QString& attribute) const;
    QDomElement ModuleTypeElement() const;
    bool FitsHeader(const QString& path);

    QString mExpectedVersion;
    QDomDocument* mDocument = nullptr;
    QString mErrorStr;
};

#endif
