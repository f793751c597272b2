#ifndef CONFIG_BLOCK_ADDRESS_H
#define CONFIG_BLOCK_ADDRESS_H

// Where a configuration block lives: an FPGA of the module and a parameter block of that FPGA.
// Both are one byte on the wire and always travel together, FPGA first; as types of their own a
// pair given the wrong way round does not compile. FpgaId{1}, BlockId{0}.
enum class FpgaId : unsigned char
{
};
enum class BlockId : unsigned char
{
};

constexpr unsigned char Byte(FpgaId id)
{
    return static_cast<unsigned char>(id);
}
constexpr unsigned char Byte(BlockId id)
{
    return static_cast<unsigned char>(id);
}

#endif
