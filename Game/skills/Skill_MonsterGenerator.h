#pragma once
// A monster's generator: keeps two creatures alive beside its owner, one to
// either side, replacing each as it dies.
#include "Game/skills/Skill.h"

namespace GAME {

class SkillServicesBase;

class Skill_MonsterGenerator : public Skill {
    GAME_DECLARE_CLASS()
public:
    Skill_MonsterGenerator();

    // Refills an empty slot while the owner lives (no cooldown or availability of its own).
    void Update(Character& character, int milliseconds) override;
    // The creature of the drawn index, on every machine.
    void SkillSpawnObject(Character& character, const WorldCoords& coords, unsigned int levelIndex,
                          const std::vector<WorldCoords>& places, const std::vector<uint32_t>& ids,
                          unsigned int seed) override;

    // Takes a fresh id for the slot and sends its creature's place.
    void SendSpawnPet(Character& character, SkillServicesBase& services, uint32_t& slot, bool second);

    uint32_t GetFirstId() const { return firstId_; }
    uint32_t GetSecondId() const { return secondId_; }
    bool IsSpawnPending() const { return spawnPending_; }

private:
    uint32_t firstId_ = 0;
    uint32_t secondId_ = 0;
    bool spawnPending_ = false;
};

}  // namespace GAME
