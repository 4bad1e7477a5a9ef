#pragma once
// The 128-bit identifier that names a placed entity (respawn point, teleport
// point, quest object) from one load of a level to the next.
#include <cstdint>

namespace GAME {

class UniqueId {
public:
    UniqueId() = default;
    UniqueId(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) : words_{w0, w1, w2, w3} {}

    uint32_t operator[](int i) const { return words_[i & 3]; }
    void Set(int i, uint32_t value) { words_[i & 3] = value; }
    bool IsNull() const { return !(words_[0] | words_[1] | words_[2] | words_[3]); }
    bool operator==(const UniqueId& o) const = default;

    // A new identifier from 128 bits of the system's random device, laid out
    // as a GUID's fields: word 0 the first 32-bit field, word 1 the two 16-bit
    // fields, words 2 and 3 the eight final bytes, big-endian.
    void Generate();

private:
    uint32_t words_[4] = {0, 0, 0, 0};
};

}  // namespace GAME
