/*
 * Declares the DOM-backed readers through which the assembly catalogue is filled. CAssembliesXML
 * loads the file and owns the document; the other three each wrap a single element and are created
 * by the reader one level up, from assembly to FPGA to lookup table. Callers see them through
 * their interfaces and delete the child readers they receive.
 */
#ifndef ASSEMBLY_XML_H
#define ASSEMBLY_XML_H

#include <QDomDocument>
#include <QDomElement>
#include <QString>

#include "assembly_xml_if.h"
#include "common_xml.h"

// One reader per element of the file, each over its own interface; what they have in common
// (reading the file, attributes with defaults, child readers) is in CCommonXML, and what is
// left alike is only the list of getters each interface asks for.
class CAssemblyLookupTableXML : public CAssemblyLookupTableXMLIF, public CCommonXML
{
public:
    explicit CAssemblyLookupTableXML(const QDomElement& element);

    unsigned char GetID() const override;
    CVersion GetVersion() const override;
    QString GetFilename() const override;

private:
    // A QDomElement is a handle, so copying it refers to the same node and does not duplicate the
    // element's content.
    QDomElement mElement;
};

class CAssemblyFPGAXML : public CAssemblyFPGAXMLIF, public CCommonXML
{
public:
    explicit CAssemblyFPGAXML(const QDomElement& element);

    unsigned char GetID() const override;
    CVersion GetVersion() const override;
    QString GetFilename() const override;
    void GetListOfLookupTables(std::list<CAssemblyLookupTableXMLIF*>& tables) const override;

private:
    QDomElement mElement;
};

class CAssemblyXML : public CAssemblyXMLIF, public CCommonXML
{
public:
    explicit CAssemblyXML(const QDomElement& element);

    unsigned char GetID() const override;
    CVersion GetReleaseVersion() const override;
    QString GetBoardAssemblyNumber() const override;
    QString GetModuleTypeFilename() const override;
    CVersion GetSafeBootVersion() const override;
    QString GetSafeBootFilename() const override;
    CVersion GetCNCAppVersion() const override;
    QString GetCNCAppFilename() const override;
    void GetListOfFPGAs(std::list<CAssemblyFPGAXMLIF*>& fpgas) const override;

private:
    // Both helpers look up a child tag below mElement and read one of its attributes, so the
    // getters differ only in the names they pass.
    QString ChildText(const QString& tag, const QString& attribute) const;
    CVersion ChildVersion(const QString& tag) const;

    QDomElement mElement;
};

class CAssembliesXML : public CAssembliesXMLIF, public CCommonXML
{
public:
    CAssembliesXML();
    ~CAssembliesXML() override;
    // The class deletes mDocument through a raw pointer; a copy would delete the same document a
    // second time.
    CAssembliesXML(const CAssembliesXML&) = delete;
    CAssembliesXML& operator=(const CAssembliesXML&) = delete;

    bool load(QString unused, QString path) override;
    ModuleTypeID GetModuleTypeID() const override;
    void GetListOfAssemblies(std::list<CAssemblyXMLIF*>& assemblies) const override;
    QString getFormatVersion() const override;
    bool isError() const override;
    QString getErrorStr() override;

private:
    QString UniqueModuleAttribute(const QString& attribute) const;

    QString mExpectedVersion;
    // Null until load succeeds and again after it fails.
    QDomDocument* mDocument = nullptr;
    // Grows with each load that reports an error, so isError can still be true after a later load
    // succeeds.
    QString mErrorStr;
};

#endif
