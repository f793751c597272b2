#ifndef ASSEMBLY_XML_IF_H
#define ASSEMBLY_XML_IF_H

#include <list>

#include <QString>

#include "module_type_ids.h"
#include "version.h"

// Readers of an assembly definition file. Child readers are handed out as new objects
// appended to the caller's list; the caller deletes them.
// These interfaces and those of module_type_xml_if.h look alike only because every element of
// both file kinds has an id: each lists the attributes of its own element, and the two file
// kinds change apart (an assembly names versions and files, a module type addresses).

class CAssemblyLookupTableXMLIF
{
public:
    virtual ~CAssemblyLookupTableXMLIF() {}
    virtual unsigned char GetID() const = 0;
    virtual CVersion GetVersion() const = 0;
    virtual QString GetFilename() const = 0;
};

class CAssemblyFPGAXMLIF
{
public:
    virtual ~CAssemblyFPGAXMLIF() {}
    virtual unsigned char GetID() const = 0;
    virtual CVersion GetVersion() const = 0;
    virtual QString GetFilename() const = 0;
    virtual void GetListOfLookupTables(std::list<CAssemblyLookupTableXMLIF*>& tables) const = 0;
};

class CAssemblyXMLIF
{
public:
    virtual ~CAssemblyXMLIF() {}
    virtual unsigned char GetID() const = 0;
    virtual CVersion GetReleaseVersion() const = 0;
    virtual QString GetBoardAssemblyNumber() const = 0;
    virtual QString GetModuleTypeFilename() const = 0;
    virtual CVersion GetSafeBootVersion() const = 0;
    virtual QString GetSafeBootFilename() const = 0;
    virtual CVersion GetCNCAppVersion() const = 0;
    virtual QString GetCNCAppFilename() const = 0;
    virtual void GetListOfFPGAs(std::list<CAssemblyFPGAXMLIF*>& fpgas) const = 0;
};

class CAssembliesXMLIF
{
public:
    virtual ~CAssembliesXMLIF() {}
    // The first argument is not used; callers pass an empty text.
    virtual bool load(QString unused, QString path) = 0;
    virtual ModuleTypeID GetModuleTypeID() const = 0;
    virtual void GetListOfAssemblies(std::list<CAssemblyXMLIF*>& assemblies) const = 0;
    virtual QString getFormatVersion() const = 0;
    virtual bool isError() const = 0;
    // Hands over the accumulated error text and empties it.
    virtual QString getErrorStr() = 0;
};

#endif
