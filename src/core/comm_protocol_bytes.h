#ifndef COMM_PROTOCOL_BYTES_H
#define COMM_PROTOCOL_BYTES_H

// The module protocol's multi-byte fields are all big-endian.
namespace comm_bytes {

inline void Put16(unsigned char* p, unsigned int value)
{
    p[0] = static_cast<unsigned char>(value >> 8);
    p[1] = static_cast<unsigned char>(value);
}

inline void Put32(unsigned char* p, unsigned int value)
{
    p[0] = static_cast<unsigned char>(value >> 24);
    p[1] = static_cast<unsigned char>(value >> 16);
    p[2] = static_cast<unsigned char>(value >> 8);
    p[3] = static_cast<unsigned char>(value);
}

inline unsigned short Get16(const unsigned char* p)
{
    return static_cast<unsigned short>((p[0] << 8) | p[1]);
}

// The total frame length a response header carries in its bytes 1-2.
inline unsigned short ResponseLength(const unsigned char* header)
{
    return Get16(header + 1);
}

}  // namespace comm_bytes

#endif
