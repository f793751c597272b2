#ifndef MODULE_TYPE_XML_IF_H
#define MODULE_TYPE_XML_IF_H

#include <list>

#include <QString>

#include "module_type_ids.h"

// Readers of a module type definition file. Child readers are handed out as new objects
// appended to the caller's list; the caller deletes them. Each interface lists the attributes
// of its own element; that the block and the lookup table both have an id, a name, a start and
// a length is the file format's, not one reader serving two.

class CModuleTypeBlockXMLIF
{
public:
    virtual ~CModuleTypeBlockXMLIF() {}
    virtual unsigned char GetID() const = 0;
    virtual QString GetName() const = 0;
    virtual unsigned short GetStartAddr() const = 0;
    virtual unsigned short GetByteCount() const = 0;
};

class CModuleTypeLookupTableXMLIF
{
public:
    virtual ~CModuleTypeLookupTableXMLIF() {}
    virtual unsigned char GetID() const = 0;
    virtual QString GetName() const = 0;
    virtual unsigned char GetDeviceID() const = 0;
    virtual int GetStartAddr() const = 0;
    virtual int GetByteCount() const = 0;
};

class CModuleTypeFPGAXMLIF
{
public:
    virtual ~CModuleTypeFPGAXMLIF() {}
    virtual unsigned char GetID() const = 0;
    virtual QString GetName() const = 0;
    virtual InterfaceDefinition GetFPGAInterfaceID() const = 0;
    virtual unsigned char GetFPGADeviceID() const = 0;
    virtual void GetListOfBlocks(std::list<CModuleTypeBlockXMLIF*>& blocks) const = 0;
    virtual void GetListOfLookupTables(std::list<CModuleTypeLookupTableXMLIF*>& tables) const = 0;
    virtual InterfaceDefinition GetFirmwareInterfaceID() const = 0;
    virtual unsigned char GetFirmwareDeviceID() const = 0;
    virtual int GetFirmwareStart() const = 0;
    virtual int GetFirmwareVersionStart() const = 0;
    virtual int GetLUTRegAddress() const = 0;
};

class CModuleTypeXMLIF
{
public:
    virtual ~CModuleTypeXMLIF() {}
    // The first argument is not used; callers pass an empty text.
    virtual bool load(QString unused, QString path) = 0;
    virtual QString getFormatVersion() const = 0;
    virtual ModuleTypeID GetModuleTypeID() const = 0;
    virtual unsigned char GetPrimaryFPGA() const = 0;
    virtual unsigned short GetModuleTypeIDAddress() const = 0;
    virtual void GetListOfFPGAs(std::list<CModuleTypeFPGAXMLIF*>& fpgas) const = 0;
    virtual bool isError() const = 0;
    // Hands over the accumulated error text and empties it.
    virtual QString getErrorStr() = 0;
};

#endif
