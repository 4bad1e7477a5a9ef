#pragma once
// Projectiles that land as area effects: launched from the hit event's attach
// point, from the boss markers placed in a level (Light of Ra), or dropped
// from above a drop zone as telekinetic rocks.
#include <string>
#include <vector>

#include "Game/skills/SkillActivatedSpell.h"

namespace GAME {

class ProjectileBase;

class Skill_AttackProjectileAreaEffect : public SkillActivatedSpell {
    GAME_DECLARE_CLASS()
public:
    Skill_AttackProjectileAreaEffect();

    // The weapon-id argument carries the first-projectile mark (1, else 0).
    void CreateProjectile(Character& character, const WorldCoords& coords, unsigned int targetId,
                          const WorldVec3& point, unsigned int weaponId, unsigned int objectId,
                          unsigned int seed) override;
    void ActivateNow(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;

    virtual WorldCoords GetLaunchPoint(Character& character, const Name& event);
    // True when it started the projectile itself.
    virtual bool DoSpecialProjectileGo(Character&, ProjectileBase*) { return false; }
    // Empty: the level's projectile.
    virtual std::string GetSpecialProjectileName(unsigned int) const { return {}; }
    virtual int GetNumProjectiles() const { return 1; }
};

// Registered under SkillActivated, so it is not an area-effect skill to IsA.
class Skill_RadirovLightOfRa : public Skill_AttackProjectileAreaEffect {
    GAME_DECLARE_CLASS()
public:
    Skill_RadirovLightOfRa();

    // One projectile at each marker within 40 of the caster.
    void ActivateNow(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;
};

class Skill_DropProjectileTelekinesis : public Skill_AttackProjectileAreaEffect {
    GAME_DECLARE_CLASS()
public:
    Skill_DropProjectileTelekinesis();

    void Load(const LoadTable& table) override;
    // Above the first drop zone within 20, else above the caster, at random.
    WorldCoords GetLaunchPoint(Character& character, const Name& event) override;
    // Idle telekinesis objects nearby explode; a telekinesis object is dropped
    // with a camera shake.
    bool DoSpecialProjectileGo(Character& character, ProjectileBase* projectile) override;
    // The stored names in turn by object id; the level's without any.
    std::string GetSpecialProjectileName(unsigned int index) const override;
    int GetNumProjectiles() const override { return numProjectiles_; }

private:
    float dropOffset_ = 10.0f;
    float dropHeight_ = 14.0f;
    float dropHeightDeviation_ = 20.0f;
    std::string names_[5];
    unsigned int numNames_ = 0;
    int numProjectiles_ = 3;
};

}  // namespace GAME
