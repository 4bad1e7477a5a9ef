#pragma once
// The two small records of a skill's changing state that saves, replicas and
// command packets carry: how far it is learned, and what it is doing now.
#include <cstdint>

namespace GAME {

class BinaryReader;
class BinaryWriter;
class IOStream;

struct SkillState {
    // "skillLevel", "skillEnabled".
    void StreamProperties(IOStream* stream);
    // Two 32-bit words: level, flag (any non-zero reads true).
    void SaveState(BinaryWriter& writer) const;
    // A short read leaves the state unchanged.
    void RestoreState(BinaryReader& reader);

    int32_t skillLevel = 0;
    bool skillEnabled = false;
};

struct SkillActiveState {
    SkillActiveState() = default;
    SkillActiveState(int32_t subLevel, bool active, bool transition)
        : skillSubLevel(subLevel), skillActive(active), skillTransition(transition) {}

    // "skillSubLevel", "skillActive", "skillTransition".
    void StreamProperties(IOStream* stream);
    // Three 32-bit words: sub level and the two flags (any non-zero reads true).
    void SaveState(BinaryWriter& writer) const;
    // A short read leaves the state unchanged.
    void RestoreState(BinaryReader& reader);

    int32_t skillSubLevel = 0;
    bool skillActive = false;
    bool skillTransition = false;
};

}  // namespace GAME
