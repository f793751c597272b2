/*
 * Joins the engine's configuration and identity calls to the module model and the protocol. A
 * typed access looks up its parameter in the model to learn the offset, then exchanges the bytes
 * with the module directly; a whole block goes through the model, which is handed the protocol for
 * the transfer. Return values follow three conventions: whole-block writes give 1 or 0, typed
 * writes pass on the protocol's code, and identity calls give an engine result code.
 */
#include "cmd_engine.h"

#include <vector>

#include "config_block_if.h"
#include "module_type.h"

namespace {
// The parameter a typed access names, or null when its FPGA, block or parameter is undefined.
const CParameter* FindParameter(const CModuleType& module, unsigned char parameter, FpgaId fpgaId, BlockId blockId)
{
    const CFPGAInfo* fpga = module.GetFPGAInfo(Byte(fpgaId));
    if (!fpga)
        return nullptr;
    const CParameterBlock* block = fpga->GetConfigBlock(Byte(blockId));
    if (!block)
        return nullptr;
    return block->GetParameter(parameter);
}
}  // namespace

void CCmdEngine::AddConfigBlock(CConfigBlockIF& block)
{
    mModule->AddConfigBlock(block);
}

void CCmdEngine::RemoveConfigBlock(CConfigBlockIF& block)
{
    mModule->RemoveConfigBlock(&block);
}

// The outcome stays in mConfigValid as well as being returned, so the engine keeps knowing whether
// the model's configuration was read. The model reports only success or failure, so a failure of
// whatever kind becomes kResultDataConfigDisabled.
int CCmdEngine::GetConfigData()
{
    mConfigValid = mModule->GetConfigDataFromModule(mProtocol);
    return mConfigValid ? kResultOk : kResultDataConfigDisabled;
}

int CCmdEngine::Set(unsigned char /*parameter*/, FpgaId fpgaId, BlockId blockId)
{
    // The block is always written whole; the parameter number only names what changed.
    return mModule->PutConfigDataToModule(mProtocol, fpgaId, blockId) ? 1 : 0;
}

// Performs the same whole-block write as the Set overload without a value. Here 1 means success
// and 0 failure, unlike the protocol codes, where 0 is success.
int CCmdEngine::Flush(FpgaId fpgaId, BlockId blockId)
{
    return mModule->PutConfigDataToModule(mProtocol, fpgaId, blockId) ? 1 : 0;
}

int CCmdEngine::InitConfigStorage()
{
    return MapIdentityResult(mProtocol.WriteModuleInfo(*mModule));
}

// The unnamed width argument only selects this overload by its type. The byte is read from the
// module, not from the model; an undefined parameter and a failed read both give 0, so the result
// alone cannot tell them from a stored 0.
unsigned char CCmdEngine::Get(unsigned char parameter, FpgaId fpgaId, BlockId blockId, unsigned char /*width*/) const
{
    const CParameter* param = FindParameter(*mModule, parameter, fpgaId, blockId);
    if (!param)
        return 0;
    unsigned char value = 0;
    if (mProtocol.ReadConfigParameter(fpgaId, blockId, param->mOffset, &value, 1) != kCommOk)
        return 0;
    return value;
}

unsigned short CCmdEngine::Get(unsigned char, FpgaId, BlockId, unsigned short) const
{
    return 0;
}

unsigned int CCmdEngine::Get(unsigned char, FpgaId, BlockId, unsigned int) const
{
    return 0;
}

int CCmdEngine::Set(unsigned char parameter, FpgaId fpgaId, BlockId blockId, unsigned char value)
{
    const CParameter* param = FindParameter(*mModule, parameter, fpgaId, blockId);
    if (!param)
        return 0;
    // Just this byte is sent, at the parameter's offset in its block, and the protocol's code goes
    // back unmapped.
    return mProtocol.WriteConfigParameter(fpgaId, blockId, param->mOffset, &value, 1);
}

int CCmdEngine::Set(unsigned char parameter, FpgaId fpgaId, BlockId blockId, unsigned short value)
{
    const CParameter* param = FindParameter(*mModule, parameter, fpgaId, blockId);
    if (!param)
        return 0;
    // Writing two bytes over a parameter of another size would change its neighbours.
    Q_ASSERT(param->mSize == 2);
    // Q_ASSERT vanishes from release builds, so the test is repeated to stop the write there too.
    if (param->mSize != 2)
        return kCommCountMismatch;
    // The high byte goes first: 0x1234 is sent as 0x12, 0x34. Shifting, rather than copying
    // memory, keeps that order on any host.
    const unsigned char bytes[2] = {static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
    return mProtocol.WriteConfigParameter(fpgaId, blockId, param->mOffset, bytes, 2);
}

int CCmdEngine::Set(unsigned char parameter, FpgaId fpgaId, BlockId blockId, unsigned int value)
{
    const CParameter* param = FindParameter(*mModule, parameter, fpgaId, blockId);
    if (!param)
        return 0;
    Q_ASSERT(param->mSize == 4);
    // The same guard as for two bytes, since four bytes written over a shorter parameter would
    // spill into the next one.
    if (param->mSize != 4)
        return kCommCountMismatch;
    // High byte first again: 0x01020304 is sent as 0x01, 0x02, 0x03, 0x04.
    const unsigned char bytes[4] = {static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
                                    static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
    return mProtocol.WriteConfigParameter(fpgaId, blockId, param->mOffset, bytes, 4);
}

// The model takes the new text first and keeps it even if the write fails: the information
// pane shows what was asked for until the next connection reads the module again.
int CCmdEngine::SetSerialID(QString serial)
{
    mModule->mSerialNumber = serial;
    return MapIdentityResult(mProtocol.WriteSerialID(serial));
}

int CCmdEngine::SetModuleName(QString name)
{
    mModule->mModuleName = name;
    return MapIdentityResult(mProtocol.WriteModuleName(name));
}

int CCmdEngine::SetBoardAssemblyID(QString board)
{
    mModule->mBoardAssemblyNumber = board;
    return MapIdentityResult(mProtocol.WriteBoardAssemblyID(board));
}

// Fills the caller's string from the module and leaves the model's serial number as it is.
int CCmdEngine::GetSerialID(QString& serial) const
{
    return MapIdentityResult(mProtocol.ReadSerialID(serial));
}

int CCmdEngine::GetModuleName(QString& name) const
{
    return MapIdentityResult(mProtocol.ReadModuleName(name));
}

int CCmdEngine::SetReleaseVersion(unsigned char major, unsigned char minor)
{
    const int result = mProtocol.WriteReleaseVersion(major, minor);
    // Unlike the text setters above, the model changes only once the module has accepted the
    // version, so a failed write leaves the old one in place.
    if (result == kCommOk)
        mModule->mReleaseVersion = CVersion(major, minor);
    return MapIdentityResult(result);
}

// Refreshes the revisions in the model one by one and reports no result. Whatever was read before
// a failure stays updated, and the rest keeps its earlier value.
void CCmdEngine::ReadFPGAAndLUTVersions()
{
    std::vector<unsigned char> fpgaIds;
    mModule->GetFPGAIDList(fpgaIds);
    for (unsigned char fpgaId : fpgaIds) {
        CFPGAInfo* fpga = mModule->GetFPGAInfo(fpgaId);
        if (!fpga)
            continue;
        unsigned char major = 0;
        unsigned char minor = 0;
        // A module that cannot tell one image revision will not tell the others either.
        if (mProtocol.ReadFPGAFirmwareRevision(fpga->mInterface, fpga->mDeviceID, fpga->mFirmware.mRevisionAddress,
                                               major, minor) != kCommOk)
            return;
        fpga->mFirmware.mRevision = CVersion(major, minor);

        std::vector<unsigned char> tableIds;
        fpga->GetLUTIDList(tableIds);
        for (unsigned char tableId : tableIds) {
            CLookupTableData* table = fpga->GetLUT(tableId);
            if (!table)
                continue;
            // The table's revision is read one past its start address, so a table starting at
            // 0x1000 is asked for at 0x1001. A failure here skips only this table, and because the
            // version is stored only on kCommOk, values left in major and minor by an earlier read
            // never reach it.
            if (mProtocol.ReadLUTFirmwareRevision(fpga->mInterface, fpga->mDeviceID, tableId,
                                                  static_cast<unsigned int>(table->mStartAddress) + 1, major,
                                                  minor) == kCommOk)
                table->mRevision = CVersion(major, minor);
        }
    }
}

int CCmdEngine::ResetModule()
{
    return MapResetResult(mProtocol.ResetModule());
}
