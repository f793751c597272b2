#ifndef CONFIG_BLOCK_IF_H
#define CONFIG_BLOCK_IF_H

#include "config_block_address.h"

class CCmdEngine;
class CCommProtocol;
class QSettings;

// The meaning of one parameter block of a converter model: every user setting as a typed
// value, packed into and unpacked from the block's bytes. The engine's module type knows the
// block only by FPGA id, block id and byte count and reaches the model through this class.
class CConfigBlockIF
{
public:
    CConfigBlockIF(CCmdEngine& engine, FpgaId fpgaId, BlockId blockId);
    virtual ~CConfigBlockIF();

    virtual void ClearToFactoryDefaults() = 0;
    // Relative to the group the caller has opened; every setting as an integer.
    virtual bool Save(QSettings& settings) const = 0;
    // Starts from the factory defaults, so a missing key keeps its default; no range test.
    virtual bool Load(QSettings& settings) = 0;
    // The number of bytes read, or 0 when the read failed (the settings are then untouched).
    virtual int StreamIn(CCommProtocol& protocol) = 0;
    // The protocol's result code of the write.
    virtual int StreamOut(CCommProtocol& protocol) const = 0;

    CCmdEngine& GetEngine() const { return mEngine; }
    FpgaId GetFPGAID() const { return mFPGAID; }
    BlockId GetBlockID() const { return mBlockID; }

protected:
    // Has the engine write the whole block to the module; the parameter number only names
    // the setting that changed.
    void WriteBlock(unsigned char parameter);

    // The whole block in one frame, each byte as the model's GetConfigByte packs it; the
    // protocol's result code. Every model's StreamOut is this.
    template <unsigned short Count, typename Block>
    int WritePackedBytes(CCommProtocol& protocol, const Block& block) const
    {
        unsigned char bytes[Count];
        for (unsigned short i = 0; i < Count; ++i)
            bytes[i] = block.GetConfigByte(i);
        return WriteBytes(protocol, bytes, Count);
    }

    // Values are kept as plain integers (a settings file may hold anything); only the bits
    // that fit a field reach the module.
    static unsigned char PackField(int value, unsigned int shift, unsigned int width)
    {
        const unsigned int mask = (1u << width) - 1u;
        return static_cast<unsigned char>((static_cast<unsigned int>(value) & mask) << shift);
    }
    static int UnpackField(unsigned char byte, unsigned int shift, unsigned int width)
    {
        return static_cast<int>((static_cast<unsigned int>(byte) >> shift) & ((1u << width) - 1u));
    }

private:
    int WriteBytes(CCommProtocol& protocol, const unsigned char* bytes, unsigned short count) const;

    CCmdEngine& mEngine;
    FpgaId mFPGAID;
    BlockId mBlockID;
};

#endif
