/*
 * Holds a module's definition as a tree of FPGAs, each with parameter blocks and lookup tables,
 * filled from XML readers and looked up by id. Configuration objects are attached to the parameter
 * blocks as borrowed pointers, and a configuration read or write walks down the tree to those
 * objects, which do the transfer. Definitions must be loaded before objects are attached, since a
 * load empties the tree. The module's information bytes are also decoded here, and the tree is
 * flattened into the configuration header.
 */
#include "module_type.h"

#include <list>

#include <QCoreApplication>

#include "config_block_if.h"
#include "definition_map.h"
#include "module_type_xml_if.h"

using definition_map::FindById;
using definition_map::IdsOf;
using definition_map::LoadChildren;

namespace {

// The tables below are built once, so mName keeps the translation in force at that moment, while
// mPlainName does not depend on the language.
CModuleType::IDName Entry(int id, const char* name)
{
    return {id, QCoreApplication::translate("CModuleType", name), QString::fromLatin1(name)};
}

}  // namespace

const CModuleType::IDName CModuleType::_moduleTypeIDNames[4] = {
        Entry(kModuleTypeUnknown, "Unknown"),
        Entry(kModuleTypeKov3G, "KOV-3G"),
        Entry(kModuleTypeTolk, "TOLK"),
        Entry(kModuleTypeKov3D, "KOV-3D"),
};

// Row order matters: GetInterfaceID returns the row index, not mID, so each row must stand at the
// position equal to its constant. "JTAG" in row 3 gives kInterfaceJTAG, which is 3.
const CModuleType::IDName CModuleType::_InterfaceIDNames[4] = {
        Entry(kInterfaceI2C, "I2C"),
        Entry(kInterfaceSPIControl, "SPI Control"),
        Entry(kInterfaceSPIConfig, "SPI Config"),
        Entry(kInterfaceJTAG, "JTAG"),
};

// Compares exactly, including case, with the translated name. An unmatched name gives the same
// result as the "Unknown" row, so callers cannot tell the two apart.
ModuleTypeID CModuleType::GetModuleTypeID(QString name)
{
    for (const IDName& entry : _moduleTypeIDNames) {
        if (entry.mName == name)
            return entry.mID;
    }
    return kModuleTypeUnknown;
}

// Gives the untranslated name, which StrictModuleTypeIdFromText compares with typed text; an id
// without a row gives an empty string.
QString CModuleType::GetModuleTypeIDName(ModuleTypeID id)
{
    for (const IDName& entry : _moduleTypeIDNames) {
        if (entry.mID == id)
            return entry.mPlainName;
    }
    return QString();
}

InterfaceDefinition CModuleType::GetInterfaceID(QString name)
{
    for (int i = 0; i < 4; ++i) {
        if (_InterfaceIDNames[i].mName == name)
            return i;
    }
    return kInterfaceNone;
}

// ---- parameter block ----

void CParameterBlock::LoadDefinitions(const CModuleTypeBlockXMLIF& reader)
{
    mID = reader.GetID();
    mName = reader.GetName();
    mStartAddress = reader.GetStartAddr();
    mByteCount = reader.GetByteCount();
}

const CParameter* CParameterBlock::GetParameter(unsigned char id) const
{
    return FindById(mParameters, id);
}

void CParameterBlock::RemoveConfigBlock(const CConfigBlockIF* block)
{
    // Only the address is compared, so the object itself is not touched, and a different object
    // attached here stays attached.
    if (block && mConfigBlock == block)
        mConfigBlock = nullptr;
}

bool CParameterBlock::GetConfigDataFromModule(CCommProtocol& protocol) const
{
    // This must count as success, because the callers stop at the first false and one block
    // without an object would fail the whole module read.
    if (!mConfigBlock)
        return true;
    return mConfigBlock->StreamIn(protocol) != 0;
}

void CParameterBlock::PutConfigDataToModule(CCommProtocol& protocol) const
{
    // A failed write is not reported: the next read shows what the module holds.
    if (mConfigBlock)
        mConfigBlock->StreamOut(protocol);
}

// ---- lookup table and firmware ----

void CLookupTableData::LoadDefinitions(const CModuleTypeLookupTableXMLIF& reader)
{
    mID = reader.GetID();
    mName = reader.GetName();
    mDeviceID = reader.GetDeviceID();
    mStartAddress = reader.GetStartAddr();
    mByteCount = reader.GetByteCount();
}

void CFPGAFirmware::LoadDefinitions(const CModuleTypeFPGAXMLIF& reader)
{
    // mRevision does not come from the definition, so it stays at the null version here.
    mInterface = reader.GetFirmwareInterfaceID();
    mDeviceID = reader.GetFirmwareDeviceID();
    mStartAddress = reader.GetFirmwareStart();
    mRevisionAddress = static_cast<unsigned short>(reader.GetFirmwareVersionStart());
}

// ---- FPGA ----

void CFPGAInfo::LoadDefinitions(const CModuleTypeFPGAXMLIF& reader)
{
    mID = reader.GetID();
    mName = reader.GetName();
    mInterface = reader.GetFPGAInterfaceID();
    mDeviceID = reader.GetFPGADeviceID();
    mLUTRegisterAddress = reader.GetLUTRegAddress();
    // The firmware description is part of the FPGA's own element, so the same reader serves both.
    mFirmware.LoadDefinitions(reader);

    LoadChildren(reader, &CModuleTypeFPGAXMLIF::GetListOfBlocks, mBlocks);
    LoadChildren(reader, &CModuleTypeFPGAXMLIF::GetListOfLookupTables, mLUTs);
}

void CFPGAInfo::GetLUTIDList(std::vector<unsigned char>& ids) const
{
    IdsOf(mLUTs, ids);
}

const CParameterBlock* CFPGAInfo::GetConfigBlock(unsigned char blockId) const
{
    return FindById(mBlocks, blockId);
}

const CLookupTableData* CFPGAInfo::GetLUT(unsigned char tableId) const
{
    return FindById(mLUTs, tableId);
}

CLookupTableData* CFPGAInfo::GetLUT(unsigned char tableId)
{
    return FindById(mLUTs, tableId);
}

void CFPGAInfo::AddConfigBlock(CConfigBlockIF& block, unsigned char blockId)
{
    const auto it = mBlocks.find(blockId);
    // Attaching to a block that already has an object replaces the pointer; the earlier object is
    // neither deleted nor told.
    if (it != mBlocks.end())
        it->second.AddConfigBlock(block);
}

void CFPGAInfo::RemoveConfigBlock(const CConfigBlockIF* block)
{
    // Goes through all blocks instead of looking up the object's id, so an object attached in
    // several places is released from each.
    for (auto& entry : mBlocks)
        entry.second.RemoveConfigBlock(block);
}

void CFPGAInfo::DetachConfigBlocks()
{
    // Clears the borrowed pointers only; the block definitions stay and can take new objects.
    for (auto& entry : mBlocks)
        entry.second.mConfigBlock = nullptr;
}

bool CFPGAInfo::GetConfigDataFromModule(CCommProtocol& protocol) const
{
    // Blocks are read in ascending id order up to the first failure. Those read before it keep
    // their new values, so a false result can leave the settings partly updated.
    for (const auto& entry : mBlocks) {
        if (!entry.second.GetConfigDataFromModule(protocol))
            return false;
    }
    return true;
}

void CFPGAInfo::PutConfigDataToModule(CCommProtocol& protocol) const
{
    for (const auto& entry : mBlocks)
        entry.second.PutConfigDataToModule(protocol);
}

bool CFPGAInfo::PutConfigDataToModule(CCommProtocol& protocol, unsigned char blockId) const
{
    const CParameterBlock* block = GetConfigBlock(blockId);
    if (!block)
        return false;
    // True means that the block is defined. It says nothing about whether an object is attached or
    // the write succeeded.
    block->PutConfigDataToModule(protocol);
    return true;
}

// ---- module ----

void CModuleType::LoadModuleTypeDefinition(CModuleTypeXMLIF& reader, const QString& path, const QString& root)
{
    // Dropping the FPGAs drops every configuration block attachment with them.
    mFPGAs.clear();

    // The map is already empty here, which is how GetConfigDataFromModule recognizes a definition
    // that did not load. The type id, primary FPGA and address keep their former values on this
    // path.
    if (!reader.load(root, path)) {
        // The reader has logged why; the user is told nothing here.
        reader.getErrorStr();
        return;
    }

    mModuleTypeID = reader.GetModuleTypeID();
    mPrimaryFPGAID = reader.GetPrimaryFPGA();
    mModuleTypeIDAddress = reader.GetModuleTypeIDAddress();

    LoadChildren(reader, &CModuleTypeXMLIF::GetListOfFPGAs, mFPGAs);
}

// Bytes 0-1 are the safe-boot version, 2-3 the application version and 4 the status. Only complete
// parts are taken: 3 bytes give a result of 2, 4 give 4, and 5 or more give 5. Members whose bytes
// are absent keep their earlier values.
unsigned int CModuleType::StreamIn(const unsigned char* data, unsigned int length)
{
    unsigned int taken = 0;
    if (length - taken >= 2) {
        mSafeBoot.mVersion = CVersion(data[taken], data[taken + 1]);
        taken += 2;
    }
    if (length >= taken + 2) {
        mCNCApp.mVersion = CVersion(data[taken], data[taken + 1]);
        taken += 2;
    }
    // The status byte is only ever byte 4: a short record must not have a version byte
    // misread as the module state.
    if (taken == 4 && length > 4) {
        // Bit 7 is the flag and the lower seven bits are the state: 0x81 sets the flag and gives
        // state 1, kModuleStateRunning.
        mStatusFlag = (data[4] & 0x80) != 0;
        mModuleState = data[4] & 0x7F;
        ++taken;
    }
    return taken;
}

void CModuleType::StreamOut(std::string& out) const
{
    // The layout is one count byte, four bytes per FPGA and five per block, so one FPGA with two
    // blocks takes 1 + 4 + 10 = 15 bytes.
    out.push_back(static_cast<char>(mFPGAs.size() & 0xFF));
    for (const auto& fpgaEntry : mFPGAs) {
        const CFPGAInfo& fpga = fpgaEntry.second;
        out.push_back(static_cast<char>(fpga.mID));
        out.push_back(static_cast<char>(fpga.mBlocks.size() & 0xFF));
        // kInterfaceNone, -1, goes out as 0xFF.
        out.push_back(static_cast<char>(fpga.mInterface & 0xFF));
        out.push_back(static_cast<char>(fpga.mDeviceID));
        for (const auto& blockEntry : fpga.mBlocks) {
            const CParameterBlock& block = blockEntry.second;
            out.push_back(static_cast<char>(block.mID));
            // Addresses and sizes go high byte first: 0x0120 is sent as 0x01, 0x20.
            out.push_back(static_cast<char>(block.mStartAddress >> 8));
            out.push_back(static_cast<char>(block.mStartAddress & 0xFF));
            out.push_back(static_cast<char>(block.mByteCount >> 8));
            out.push_back(static_cast<char>(block.mByteCount & 0xFF));
        }
    }
}

void CModuleType::GetFPGAIDList(std::vector<unsigned char>& ids) const
{
    IdsOf(mFPGAs, ids);
}

const CFPGAInfo* CModuleType::GetFPGAInfo(unsigned char fpgaId) const
{
    return FindById(mFPGAs, fpgaId);
}

CFPGAInfo* CModuleType::GetFPGAInfo(unsigned char fpgaId)
{
    return FindById(mFPGAs, fpgaId);
}

const CVersion* CModuleType::GetFPGAFirmwareVersion(unsigned char fpgaId) const
{
    const CFPGAInfo* fpga = GetFPGAInfo(fpgaId);
    // Points into the FPGA map, so it must not be kept across a reload of the definitions; null
    // means the id is not defined.
    return fpga ? &fpga->mFirmware.mRevision : nullptr;
}

int CModuleType::GetFPGAFirmwareStartAddress(unsigned char fpgaId) const
{
    const CFPGAInfo* fpga = GetFPGAInfo(fpgaId);
    // An undefined FPGA also gives 0, so check with GetFPGAInfo where address 0 could be real.
    return fpga ? fpga->mFirmware.mStartAddress : 0;
}

unsigned char CModuleType::GetFPGAFirmwareDeviceID(unsigned char fpgaId) const
{
    const CFPGAInfo* fpga = GetFPGAInfo(fpgaId);
    return fpga ? fpga->mFirmware.mDeviceID : 0;
}

InterfaceDefinition CModuleType::GetFPGAFirmwareInterface(unsigned char fpgaId) const
{
    const CFPGAInfo* fpga = GetFPGAInfo(fpgaId);
    return fpga ? fpga->mFirmware.mInterface : kInterfaceNone;
}

void CModuleType::AddConfigBlock(CConfigBlockIF& block)
{
    CFPGAInfo* fpga = GetFPGAInfo(Byte(block.GetFPGAID()));
    if (fpga)
        fpga->AddConfigBlock(block, Byte(block.GetBlockID()));
}

void CModuleType::RemoveConfigBlock(const CConfigBlockIF* block)
{
    for (auto& entry : mFPGAs)
        entry.second.RemoveConfigBlock(block);
}

void CModuleType::DetachConfigBlocks()
{
    for (auto& entry : mFPGAs)
        entry.second.DetachConfigBlocks();
}

bool CModuleType::GetConfigDataFromModule(CCommProtocol& protocol) const
{
    // A module whose definition did not load never counts as holding a valid configuration.
    if (mFPGAs.empty())
        return false;
    for (const auto& entry : mFPGAs) {
        if (!entry.second.GetConfigDataFromModule(protocol))
            return false;
    }
    return true;
}

bool CModuleType::PutConfigDataToModule(CCommProtocol& protocol) const
{
    // Failed writes are dropped in CParameterBlock, so the result is true even if a write failed
    // or no FPGA is defined.
    for (const auto& entry : mFPGAs)
        entry.second.PutConfigDataToModule(protocol);
    return true;
}

bool CModuleType::PutConfigDataToModule(CCommProtocol& protocol, FpgaId fpgaId, BlockId blockId) const
{
    const CFPGAInfo* fpga = GetFPGAInfo(Byte(fpgaId));
    if (!fpga)
        return false;
    return fpga->PutConfigDataToModule(protocol, Byte(blockId));
}
