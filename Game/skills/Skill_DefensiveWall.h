#pragma once
// Rings of wall creatures raised around the caster (or, on the ground, around
// the target point) for a time; a new cast first brings the old walls down.
#include <vector>

#include "Game/skills/SkillActivatedSpell.h"

namespace GAME {

class Skill_DefensiveWall : public SkillActivatedSpell {
    GAME_DECLARE_CLASS()
public:
    Skill_DefensiveWall();

    // Timed walls fall when their time runs out.
    void Update(Character& character, int milliseconds) override;
    // Pays, brings the old walls down and raises the new ones; an empty
    // message only brings them down.
    void SkillSpawnObject(Character& character, const WorldCoords& coords, unsigned int value,
                          const std::vector<WorldCoords>& places, const std::vector<uint32_t>& ids,
                          unsigned int seed) override;
    void StopSkill(Character& character) override;
    void PreLoadResources() override;
    // Finds the free places of the rings and sends them.
    void ActivateNow(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;

    virtual void SpawnWall(Character& character, const WorldCoords& coords, unsigned int objectId, unsigned int seed);
    virtual void ReleaseWalls(Character& character);

    const std::vector<uint32_t>& GetWalls() const { return walls_; }
    int GetWallTimeRemaining() const { return wallTimeMs_; }

private:
    std::vector<uint32_t> walls_;
    int32_t wallTimeMs_ = 0;
    bool timed_ = false;
    bool releasing_ = false;
};

class Skill_DefensiveGround : public Skill_DefensiveWall {
    GAME_DECLARE_CLASS()
public:
    Skill_DefensiveGround();
};

}  // namespace GAME
