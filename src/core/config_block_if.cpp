#include "config_block_if.h"

#include "cmd_engine.h"
#include "comm_protocol.h"

CConfigBlockIF::CConfigBlockIF(CCmdEngine& engine, FpgaId fpgaId, BlockId blockId)
    : mEngine(engine),
      mFPGAID(fpgaId),
      mBlockID(blockId)
{}

CConfigBlockIF::~CConfigBlockIF() = default;

void CConfigBlockIF::WriteBlock(unsigned char parameter)
{
    // Whether the write reached the module is not reported here: the pane reads the block
    // back right after every setter and shows what the module really holds.
    mEngine.Set(parameter, mFPGAID, mBlockID);
}

int CConfigBlockIF::WriteBytes(CCommProtocol& protocol, const unsigned char* bytes, unsigned short count) const
{
    return protocol.WriteConfigData(mFPGAID, mBlockID, bytes, count);
}
