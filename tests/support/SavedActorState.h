#pragma once
// The engine's part that opens the saved state of an actor left where it was
// made (no region, unit axes, origin 0) and visible, for tests that spell out
// the bytes an entity adds after it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/BinaryReader.h"
#include "Engine/BinaryWriter.h"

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

// The object's saved state as it would write it now.
template <class T>
std::vector<uint8_t> SavedBytes(T& object) {
    BinaryWriter writer;
    object.SaveState(writer);
    return writer.GetBytes();
}

// Restores every cut of a saved state (each length shorter than it) into the
// object and gives the lengths that were taken or that changed what the
// object saves: none when a state cut anywhere changes nothing.
template <class T>
std::vector<size_t> CutsThatChangeIt(T& object, const std::vector<uint8_t>& saved) {
    const std::vector<uint8_t> before = SavedBytes(object);
    std::vector<size_t> changed;
    for (size_t length = 0; length < saved.size(); ++length) {
        BinaryReader reader(saved.data(), length);
        const bool restored = object.RestoreState(reader);
        if (restored || SavedBytes(object) != before) changed.push_back(length);
    }
    return changed;
}

}  // namespace GAME::test
