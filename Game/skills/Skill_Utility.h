#pragma once
// Activated skills that do one particular thing each: dispel, strike without
// damage, give friends a bonus, only play an attack animation, or cut the
// cooldowns of every other skill of the owner.
#include <vector>

#include "Game/skills/SkillActivatedBuff.h"
#include "Game/skills/SkillActivatedSpell.h"

namespace GAME {

class Skill_DispelMagic : public SkillActivatedSpell {
    GAME_DECLARE_CLASS()
public:
    Skill_DispelMagic();

    void TargetInformation(const ProjectileInfo& info, const WorldCoords& coords,
                           const std::vector<uint32_t>& ids) override;
    void TargetFriendInformation(const ProjectileInfo& info, const WorldCoords& coords,
                                 const std::vector<uint32_t>& ids) override;
    // Friends lose their debuffs; foes lose their buffs and are attacked.
    void TargetResult(Character& attacker, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                      unsigned int seed, unsigned int weaponId, bool flag) override;
    void CreateProjectile(Character& character, const WorldCoords& coords, unsigned int targetId,
                          const WorldVec3& point, unsigned int weaponId, unsigned int objectId,
                          unsigned int seed) override;
    bool GetValidTarget(const Character& character, uint32_t& target, const WorldVec3& point, bool useCasterPosition,
                        float radius) const override;
    // A projectile when the level names one, else a character within 20.
    void ActivateNow(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;

protected:
    // The projectile's hits, reported again from the controlling machine.
    void ReportHits(const ProjectileInfo& info, const WorldCoords& coords, const std::vector<uint32_t>& ids);
    void Launch(Character& character, const WorldCoords& coords, unsigned int targetId, const WorldVec3& point,
                unsigned int objectId, unsigned int seed, bool friends);
};

class Skill_E3FauxAttack : public SkillActivatedSpell {
    GAME_DECLARE_CLASS()
public:
    Skill_E3FauxAttack();

    // An attack that names only its attacker: no damage of the skill's own.
    void TargetResult(Character& attacker, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                      unsigned int seed, unsigned int weaponId, bool flag) override;
    void ActivateNow(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;
};

class Skill_GiveBonus : public SkillActivatedBuffOther {
    GAME_DECLARE_CLASS()
public:
    Skill_GiveBonus();

    void TargetInformation(const ProjectileInfo& info, const WorldCoords& coords,
                           const std::vector<uint32_t>& ids) override;
    // The level's life and mana bonus to each character hit.
    void TargetResult(Character& attacker, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                      unsigned int seed, unsigned int weaponId, bool flag) override;
    // Its projectile looks for friends.
    void CreateProjectile(Character& character, const WorldCoords& coords, unsigned int targetId,
                          const WorldVec3& point, unsigned int weaponId, unsigned int objectId,
                          unsigned int seed) override;
    bool GetValidTarget(const Character& character, uint32_t& target, const WorldVec3& point, bool useCasterPosition,
                        float radius) const override;
    void ActivateNow(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;
};

class Skill_PlayAttackAnimation : public SkillActivated {
    GAME_DECLARE_CLASS()
public:
    Skill_PlayAttackAnimation();

    unsigned int GetCurrentLevel() const override { return 1; }
    void SwipeAction(Character&, const Name&, uint32_t, const WorldVec3&) override {}
    void HitAction(Character&, const Name&, uint32_t, const WorldVec3&) override {}
    bool EndAction(Character&) override { return true; }
    // The special animation, else the plain attack.
    bool StartAction(Character& character, uint32_t target, const WorldVec3& point, unsigned int seed,
                     const TargetLeadingData& leading) override;
};

class Skill_RefreshCooldown : public SkillActivatedBuffSelf {
    GAME_DECLARE_CLASS()
public:
    Skill_RefreshCooldown();

    void Load(const LoadTable& table) override;
    void CreateUISpecializedText(GameTextClass textClass, std::vector<GameTextLine>& lines) const override;
    void CreateUINextSpecializedText(std::vector<GameTextLine>& lines) const override;
    // A refresh never shortens this skill's own cooldown.
    void EndCooldown(int) override {}
    void ActivateNow(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;

private:
    // Milliseconds, never below 0; 0 ends every cooldown.
    int GetRefreshTime(unsigned int level) const;
    void AppendRefreshLine(GameTextClass textClass, unsigned int level, std::vector<GameTextLine>& lines) const;

    std::vector<float> refreshTimes_;
};

}  // namespace GAME
