#pragma once
// Several projectiles from one cast: a burst fired over the next frames at
// random pauses and angles, a ring around the caster, and a fan towards the
// target.
#include "Engine/Region.h"
#include "Game/skills/SkillActivatedSpell.h"

namespace GAME {

class Skill_AttackProjectileBurst : public SkillActivatedSpell {
    GAME_DECLARE_CLASS()
public:
    Skill_AttackProjectileBurst();

    // Fires the remaining shots after their pauses.
    void Update(Character& character, int milliseconds) override;
    // As the plain projectile, without the hit sound.
    void CreateProjectile(Character& character, const WorldCoords& coords, unsigned int targetId,
                          const WorldVec3& point, unsigned int weaponId, unsigned int objectId,
                          unsigned int seed) override;
    void StopSkill(Character& character) override;
    // Arms the burst and fires its first shot.
    void ActivateNow(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;

    int GetShotsLeft() const { return shotsLeft_; }
    int GetTimeToNextShot() const { return nextShotMs_; }

private:
    // The game generator's pause, both ends reachable.
    void DrawPause();

    int32_t shotsLeft_ = 0;
    float spreadDegrees_ = 0.0f;
    WorldCoords launch_;
    int32_t nextShotMs_ = 0;
    int32_t shortestPauseMs_ = 0;
    int32_t longestPauseMs_ = 100;
};

class Skill_AttackProjectileRing : public SkillActivatedSpell {
    GAME_DECLARE_CLASS()
public:
    Skill_AttackProjectileRing();

    // Charges the skill and launches one projectile per id.
    void SkillSpawnObject(Character& character, const WorldCoords& coords, unsigned int value,
                          const std::vector<WorldCoords>& places, const std::vector<uint32_t>& ids,
                          unsigned int seed) override;
    // The ring needs no target.
    bool GetValidTarget(const Character& character, uint32_t& target, const WorldVec3& point, bool useCasterPosition,
                        float radius) const override;
    // Every projectile's coordinates and id in one spawn message.
    void ActivateNow(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;
};

class Skill_AttackProjectileFan : public Skill_AttackProjectileRing {
    GAME_DECLARE_CLASS()
public:
    Skill_AttackProjectileFan();

    // Keeps the target.
    bool GetValidTarget(const Character& character, uint32_t& target, const WorldVec3& point, bool useCasterPosition,
                        float radius) const override;
};

}  // namespace GAME
