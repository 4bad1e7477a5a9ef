/*
 * Fills an identifier with 16 random bytes, read as the fields of a GUID and packed into four
 * words.
 */
#include "Engine/UniqueId.h"

#include <cstdio>
#include <random>

#include "Engine/ByteOrder.h"
#include "Engine/Engine.h"

namespace GAME {

namespace {
bool RandomBytes(uint8_t (&bytes)[16]) {
    if (FILE* device = std::fopen("/dev/urandom", "rb")) {
        // A short read falls through to std::random_device, which overwrites all 16 bytes.
        size_t got = std::fread(bytes, 1, sizeof(bytes), device);
        std::fclose(device);
        if (got == sizeof(bytes)) return true;
    }
    try {
        std::random_device device;
        for (size_t i = 0; i < sizeof(bytes); i += 4) {
            uint32_t r = device();
            for (size_t k = 0; k < 4; ++k) bytes[i + k] = uint8_t(r >> (8 * k));
        }
        return true;
    } catch (...) {
        // std::random_device may throw when no source is available; the caller then keeps the old
        // id.
        return false;
    }
}

uint32_t BigEndian(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
}  // namespace

void UniqueId::Generate() {
    uint8_t bytes[16];
    if (!RandomBytes(bytes)) {
        gEngine->Log(2, "UniqueId: no random device, the id stays unchanged");
        return;
    }
    // The GUID's fields as the platform stores them: 32-, 16- and 16-bit
    // little-endian, then eight bytes.
    words_[0] = LoadLE32(bytes);
    uint32_t data2 = LoadLE16(bytes + 4);
    uint32_t data3 = LoadLE16(bytes + 6);
    // The first 16-bit field takes the high half: 0x1234 and 0x5678 give 0x12345678.
    words_[1] = data2 * 65536u + data3;
    words_[2] = BigEndian(bytes + 8);
    words_[3] = BigEndian(bytes + 12);
}

}  // namespace GAME
