#pragma once
// The engine's part that opens the saved state of an actor left where it was
// made (no region, unit axes, origin 0) and visible, for tests that spell out
// the bytes an entity adds after it.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace GAME::test {

inline std::vector<uint8_t> DefaultActorState() {
    return {
        0x00, 0x00, 0x00, 0x00,                                                  // region: none
        0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // x axis (1, 0, 0)
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00,  // y axis (0, 1, 0)
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F,  // z axis (0, 0, 1)
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // origin
        0x01, 0x00, 0x00, 0x00,                                                  // visible
    };
}

// The same bytes followed by the entity's own.
inline std::vector<uint8_t> AfterDefaultActorState(const std::vector<uint8_t>& own) {
    std::vector<uint8_t> bytes = DefaultActorState();
    bytes.insert(bytes.end(), own.begin(), own.end());
    return bytes;
}

// The bytes an entity adds after the engine's part (empty when the state is
// shorter than that part).
inline std::vector<uint8_t> OwnPart(const std::vector<uint8_t>& saved) {
    const size_t engine = DefaultActorState().size();
    if (saved.size() < engine) return {};
    return std::vector<uint8_t>(saved.begin() + engine, saved.end());
}

}  // namespace GAME::test
