#pragma once
// Little-endian words of the byte formats (saves, property streams, packets),
// read from bytes whatever the machine's own order.
#include <cstdint>

namespace GAME {

inline uint16_t LoadLE16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

inline uint32_t LoadLE32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace GAME
