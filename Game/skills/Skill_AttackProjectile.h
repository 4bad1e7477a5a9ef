#pragma once
// Spells that launch projectiles from the caster's hand: the plain attack, the
// one that hands a debuff to whatever it hits, and the one that lands pets.
#include <string>
#include <vector>

#include "Game/skills/SkillActivatedSpell.h"

namespace GAME {

class ProjectileBase;

class Skill_AttackProjectile : public SkillActivatedSpell {
    GAME_DECLARE_CLASS()
public:
    Skill_AttackProjectile();

    // The level's projectile under the reported id, launched at the target.
    void CreateProjectile(Character& character, const WorldCoords& coords, unsigned int targetId,
                          const WorldVec3& point, unsigned int weaponId, unsigned int objectId,
                          unsigned int seed) override;
    // Ranged shots from the hit event's attach point.
    void ActivateNow(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;

    // Creates the record's projectile under the id and loads the skill's
    // launch record into it; null (logged) when the record makes none. The
    // caller launches it.
    static ProjectileBase* MakeProjectile(const Skill& skill, Character& character, const std::string& record,
                                          const WorldCoords& coords, unsigned int targetId, const WorldVec3& point,
                                          unsigned int objectId, unsigned int seed);
};

class Skill_AttackProjectileDebuf : public Skill_AttackProjectile {
    GAME_DECLARE_CLASS()
public:
    Skill_AttackProjectileDebuf();

    // The profile is the buff record's.
    void Load(const LoadTable& table) override;
    // No damage: the buff on each live target for the active duration.
    void TargetResult(Character& attacker, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                      unsigned int seed, unsigned int weaponId, bool flag) override;
    // The name for the current level; empty at level 0 or without names.
    const std::string& GetProjectileName() const override;

    const std::string& GetBuffName() const { return buffName_; }

private:
    std::string buffName_;
    std::vector<std::string> projectileNames_;
};

class Skill_AttackProjectileSpawnPet : public Skill_AttackProjectile {
    GAME_DECLARE_CLASS()
public:
    Skill_AttackProjectileSpawnPet();

    // Forgets dead pets; a monster's skill is enabled only while it has none.
    void Update(Character& character, int milliseconds) override;
    // Where the projectile lands, pets are placed instead of damage.
    void TargetInformation(const ProjectileInfo& info, const WorldCoords& coords,
                           const std::vector<uint32_t>& ids) override;
    void SkillSpawnObject(Character& character, const WorldCoords& coords, unsigned int value,
                          const std::vector<WorldCoords>& places, const std::vector<uint32_t>& ids,
                          unsigned int seed) override;
    void StopSkill(Character& character) override { ReleasePets(character); }
    void PreLoadResources() override;

    virtual void SpawnPet(Character& character, const WorldCoords& coords, unsigned int objectId, unsigned int seed);
    // Kills the oldest pet.
    virtual void ReleaseOnePet(Character& character);
    virtual void ReleasePets(Character& character);

    const std::vector<uint32_t>& GetPets() const { return pets_; }

private:
    std::vector<uint32_t> pets_;
};

}  // namespace GAME
