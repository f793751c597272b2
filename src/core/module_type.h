#ifndef MODULE_TYPE_H
#define MODULE_TYPE_H

#include <map>
#include <string>
#include <vector>

#include <QString>

#include "config_block_address.h"
#include "module_type_ids.h"
#include "version.h"

class CCommProtocol;
class CConfigBlockIF;
class CModuleTypeXMLIF;
class CModuleTypeFPGAXMLIF;
class CModuleTypeBlockXMLIF;
class CModuleTypeLookupTableXMLIF;

// One microcontroller program (safe-boot or application) as the module reports it.
class CSWFirmware
{
public:
    CVersion mVersion = CVersion::_nullVersion;
};

// One setting inside a parameter block; no definition file fills these.
class CParameter
{
public:
    CParameter(unsigned char id = 0, QString name = QString(), unsigned short offset = 0, unsigned short size = 1)
        : mID{id},
          mName{name},
          mOffset{offset},
          mSize{size}
    {}

    unsigned char mID;
    QString mName;
    unsigned short mOffset;
    unsigned short mSize;
};

// A range of the module's configuration storage, optionally given a meaning by an
// attached configuration block (borrowed; the main window owns it).
class CParameterBlock
{
public:
    void LoadDefinitions(const CModuleTypeBlockXMLIF& reader);
    const CParameter* GetParameter(unsigned char id) const;

    void AddConfigBlock(CConfigBlockIF& block) { mConfigBlock = &block; }
    // Lets go of the block if it is the attached one.
    void RemoveConfigBlock(const CConfigBlockIF* block);
    // Result of the block's StreamIn (bytes read, 0 on failure); a block without an
    // attached object counts as read.
    bool GetConfigDataFromModule(CCommProtocol& protocol) const;
    void PutConfigDataToModule(CCommProtocol& protocol) const;

    unsigned char mID = 0;
    QString mName;
    unsigned short mStartAddress = 0;
    unsigned short mByteCount = 0;
    std::map<unsigned char, CParameter> mParameters;
    CConfigBlockIF* mConfigBlock = nullptr;
};

class CLookupTableData
{
public:
    void LoadDefinitions(const CModuleTypeLookupTableXMLIF& reader);

    unsigned char mID = 0;
    QString mName;
    unsigned char mDeviceID = 0;
    int mStartAddress = 0;  // the table's revision sits at start address + 1
    int mByteCount = 0;
    CVersion mRevision;  // 0.0 until read from the module
};

// How an FPGA's image is written and where its revision is read.
class CFPGAFirmware
{
public:
    void LoadDefinitions(const CModuleTypeFPGAXMLIF& reader);

    CVersion mRevision = CVersion::_nullVersion;
    InterfaceDefinition mInterface = kInterfaceNone;
    unsigned char mDeviceID = 0;
    int mStartAddress = 0;
    unsigned short mRevisionAddress = 0;
};

class CFPGAInfo
{
public:
    void LoadDefinitions(const CModuleTypeFPGAXMLIF& reader);

    void GetLUTIDList(std::vector<unsigned char>& ids) const;
    const CParameterBlock* GetConfigBlock(unsigned char blockId) const;
    const CLookupTableData* GetLUT(unsigned char tableId) const;
    CLookupTableData* GetLUT(unsigned char tableId);

    // Attaches the block to the parameter block of that id; nothing if none is defined.
    void AddConfigBlock(CConfigBlockIF& block, unsigned char blockId);
    void RemoveConfigBlock(const CConfigBlockIF* block);
    void DetachConfigBlocks();
    bool GetConfigDataFromModule(CCommProtocol& protocol) const;
    void PutConfigDataToModule(CCommProtocol& protocol) const;
    // False when the block is not defined.
    bool PutConfigDataToModule(CCommProtocol& protocol, unsigned char blockId) const;

    unsigned char mID = 0;
    QString mName;
    InterfaceDefinition mInterface = kInterfaceNone;
    unsigned char mDeviceID = 0;
    int mLUTRegisterAddress = 0;
    CFPGAFirmware mFirmware;
    std::map<unsigned char, CParameterBlock> mBlocks;
    std::map<unsigned char, CLookupTableData> mLUTs;
};

// The connected module: identity and firmware versions as it reports them, and the
// FPGA, parameter block and lookup table definitions of its release.
class CModuleType
{
public:
    // One row of a name table: the value, its name through the translation lookup, and
    // the plain name.
    struct IDName
    {
        int mID;
        QString mName;
        QString mPlainName;
    };

    static const IDName _moduleTypeIDNames[4];
    static const IDName _InterfaceIDNames[4];

    static ModuleTypeID GetModuleTypeID(QString name);
    static QString GetModuleTypeIDName(ModuleTypeID id);
    static InterfaceDefinition GetInterfaceID(QString name);

    CModuleType() = default;
    CModuleType(const CModuleType&) = delete;
    CModuleType& operator=(const CModuleType&) = delete;

    // Replaces the definitions; a file that does not load leaves no FPGA at all. A file
    // outside root, when root is given, does not load.
    void LoadModuleTypeDefinition(CModuleTypeXMLIF& reader, const QString& path, const QString& root = QString());

    // Decodes the 5-byte module information; returns the number of bytes taken.
    unsigned int StreamIn(const unsigned char* data, unsigned int length);
    // Appends the configuration header that WriteModuleInfo carries.
    void StreamOut(std::string& out) const;

    void GetFPGAIDList(std::vector<unsigned char>& ids) const;
    const CFPGAInfo* GetFPGAInfo(unsigned char fpgaId) const;
    CFPGAInfo* GetFPGAInfo(unsigned char fpgaId);
    const CVersion* GetFPGAFirmwareVersion(unsigned char fpgaId) const;
    int GetFPGAFirmwareStartAddress(unsigned char fpgaId) const;
    unsigned char GetFPGAFirmwareDeviceID(unsigned char fpgaId) const;
    InterfaceDefinition GetFPGAFirmwareInterface(unsigned char fpgaId) const;

    // Attaches at the block's own FPGA id and block id; silently nothing if undefined.
    void AddConfigBlock(CConfigBlockIF& block);
    // Detaches the object wherever it is attached; its owner may delete it afterwards.
    void RemoveConfigBlock(const CConfigBlockIF* block);
    void DetachConfigBlocks();

    bool GetConfigDataFromModule(CCommProtocol& protocol) const;
    bool PutConfigDataToModule(CCommProtocol& protocol) const;
    bool PutConfigDataToModule(CCommProtocol& protocol, FpgaId fpgaId, BlockId blockId) const;

    // Identity members, read and written directly by the command engine.
    ModuleTypeID mModuleTypeID = kModuleTypeUnknown;
    unsigned char mPrimaryFPGAID = 0;
    unsigned short mModuleTypeIDAddress = 0;
    QString mModuleName;
    CVersion mReleaseVersion;
    QString mBoardAssemblyNumber;
    QString mSerialNumber;
    CSWFirmware mSafeBoot;
    CSWFirmware mCNCApp;
    bool mStatusFlag = false;
    // The module state byte of the module information; only a running application has an
    // identity, and a module without one counts as one more step of an update.
    static const int kModuleStateNoApplication = 0;
    static const int kModuleStateRunning = 1;
    int mModuleState = -1;

private:
    std::map<unsigned char, CFPGAInfo> mFPGAs;
};

#endif
