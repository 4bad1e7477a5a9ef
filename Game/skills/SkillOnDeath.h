#pragma once
// Skills that act when their owner dies, and the one that leaves an object
// where it died.
#include "Game/skills/Skill.h"

namespace GAME {

class SkillOnDeath : public Skill {
    GAME_DECLARE_CLASS()
public:
    virtual void ActivateOnDeathNow(Character&) {}
};

class Skill_OnDeathSpawnActor : public SkillOnDeath {
    GAME_DECLARE_CLASS()
public:
    Skill_OnDeathSpawnActor();

    // Places the object on every machine.
    void SkillSpawnObject(Character& character, const WorldCoords& coords, unsigned int value,
                          const std::vector<WorldCoords>& places, const std::vector<uint32_t>& ids,
                          unsigned int seed) override;
    // Sends one object at the owner's place on the floor.
    void ActivateOnDeathNow(Character& character) override;

    virtual void SpawnActor(Character& character, const WorldCoords& coords, unsigned int objectId, unsigned int seed);
};

}  // namespace GAME
