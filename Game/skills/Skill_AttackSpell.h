#pragma once
// Spells on one target character (with an optional aura left on it), and the
// two that also teleport: swapping caster and target, or moving the caster.
#include "Game/skills/SkillActivatedSpell.h"

namespace GAME {

class Skill_AttackSpell : public SkillActivatedSpell {
    GAME_DECLARE_CLASS()
public:
    Skill_AttackSpell();

    void TargetResult(Character& attacker, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                      unsigned int seed, unsigned int weaponId, bool flag) override;
    // A character within 20 of the caster is reported.
    void ActivateNow(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;

protected:
    // The damage, hit sound and aura on each live character (no secondary skills).
    void HitTargets(Character& attacker, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                    unsigned int seed);
};

class Skill_AttackSpellTeleport : public Skill_AttackSpell {
    GAME_DECLARE_CLASS()
public:
    Skill_AttackSpellTeleport();

    // Swaps the places of caster and target, then the spell's hit.
    void TargetResult(Character& attacker, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                      unsigned int seed, unsigned int weaponId, bool flag) override;
};

class Skill_AttackSpellTeleportSelf : public Skill_AttackSpell {
    GAME_DECLARE_CLASS()
public:
    Skill_AttackSpellTeleportSelf();

    // Moves the caster to the reported place; a monster's controller hears of it.
    void TargetResult(Character& attacker, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                      unsigned int seed, unsigned int weaponId, bool flag) override;
    // Reports the target point, at any distance.
    void ActivateNow(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;
};

}  // namespace GAME
