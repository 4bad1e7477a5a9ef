#pragma once
// Secondary skills for pets: one raises a named skill of each pet its primary
// reaches, the other spawns pets around the caster when the primary fires.
#include <cstdint>
#include <string>
#include <vector>

#include "Game/skills/SkillSecondary.h"

namespace GAME {

class SkillSecondary_PetModifier : public SkillSecondary {
    GAME_DECLARE_CLASS()
public:
    SkillSecondary_PetModifier();

    // "petSkillName"; the profile comes from that skill's buff record, or
    // from the pet skill's own record without one.
    void Load(const LoadTable& table) override;
    // Each target's pet skill rises by this skill's level (nothing at level 0).
    void ActivateNow(Character& character, uint32_t target, const std::vector<uint32_t>& ids,
                     const WorldVec3& point) override;

    const std::string& GetPetSkillName() const { return petSkillName_; }

private:
    std::string petSkillName_;
};

class SkillSecondary_PetSpawn : public SkillSecondary {
    GAME_DECLARE_CLASS()
public:
    SkillSecondary_PetSpawn();

    // Places up to the pet limit (1 when it is 0) around the caster.
    void PrimaryActivateNow(Character& character, uint32_t target, const std::vector<uint32_t>& ids,
                            const WorldVec3& point) override;
    // Every machine spawns the reported pets under the reported ids.
    void SkillSpawnObject(Character& character, const WorldCoords& origin, unsigned int value,
                          const std::vector<WorldCoords>& placements, const std::vector<uint32_t>& ids,
                          unsigned int seed) override;
    void PreLoadResources() override;

private:
    void SpawnPet(Character& caster, const WorldCoords& placement, uint32_t id, unsigned int seed);
};

}  // namespace GAME
