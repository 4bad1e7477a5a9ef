#pragma once
// A boss summon that swaps the caster with one of its copies: the caster
// reappears at a random place among the copies and the foes nearby lose it.
#include <string>

#include "Game/skills/Skill_SpawnPet.h"

namespace GAME {

class Skill_RadirovMirage : public Skill_SpawnPet {
    GAME_DECLARE_CLASS()
public:
    Skill_RadirovMirage();

    void Load(const LoadTable& table) override;
    // Usable only while no copy lives.
    bool SetAvailability(bool ignoreMana, bool ignoreCooldown) override;
    // After the copies are placed, monsters that were angry at the caster idle
    // and players drop it as their target.
    void SkillSpawnObject(Character& character, const WorldCoords& coords, unsigned int value,
                          const std::vector<WorldCoords>& places, const std::vector<uint32_t>& ids,
                          unsigned int seed) override;
    // A candidate drawn from the game's generator (the count itself stays put).
    WorldCoords GetNewCasterCoords(Character& character, std::vector<WorldVec3>& points) override;
    void SetCasterCoords(Character& character, const WorldCoords& coords) override;
    float GetExtentsMultiplier() const override { return 2.0f; }
    bool SwapCasterWithPet() const override { return true; }
    // The copy shows the caster's description.
    void PostPetSpawned(Character& character, Monster& pet) override;

private:
    std::string casterHintEffect_;
};

}  // namespace GAME
