// Little-endian fields of the stored records, independent of the machine.
#pragma once

#include <cstdint>
#include <cstring>

namespace fxsuite {

namespace ByteOrder {

// The shifts work on the value, not on its bytes in memory, so 0x01020304 lands as 04 03 02 01 on
// any machine. p needs room for four bytes but no alignment.
inline void StoreU32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

inline uint32_t LoadU32(const uint8_t* p)
{
    // Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more would
    // overflow at << 24.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void StoreI32(uint8_t* p, int32_t v) { StoreU32(p, uint32_t(v)); }
inline int32_t LoadI32(const uint8_t* p) { return int32_t(LoadU32(p)); }

inline void StoreU16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

inline uint16_t LoadU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// memcpy takes the bit pattern without an aliasing cast; low word first keeps all eight bytes
// little-endian.
inline void StoreF64(uint8_t* p, double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    StoreU32(p, uint32_t(bits));
    StoreU32(p + 4, uint32_t(bits >> 32));
}

inline double LoadF64(const uint8_t* p)
{
    const uint64_t bits = uint64_t(LoadU32(p)) | uint64_t(LoadU32(p + 4)) << 32;
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

}  // namespace ByteOrder

}  // namespace fxsuite
