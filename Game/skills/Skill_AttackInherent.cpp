/*
 * Strikes without a weapon: ActivateNow runs the base activation and then starts the melee attack,
 * and TargetResult deals with the ids that were hit.
 */
#include "Game/skills/Skill_AttackInherent.h"

#include "Game/characters/Character.h"

namespace GAME {

GAME_DEFINE_CLASS(Skill_AttackInherent, SkillActivated)

Skill_AttackInherent::Skill_AttackInherent() {
    typeText_ = "^bMelee Attack non weapon";
    primary_ = true;
    secondary_ = true;
    useDefaultWhenShortOfMana_ = false;
    ranged_ = false;
}

void Skill_AttackInherent::ActivateNow(Character& character, const Name& event, uint32_t target,
                                       const WorldVec3& point) {
    SkillActivated::ActivateNow(character, event, target, point);
    ExecuteMeleeAttack(character, target, point, 0);
}

void Skill_AttackInherent::TargetResult(Character& attacker, const std::vector<uint32_t>& ids,
                                        const WorldCoords& coords, unsigned int seed, unsigned int, bool) {
    // Damage comes first. The secondary skills then get the full list of ids, including any target
    // the damage has just killed.
    ApplyMeleeDamageInherent(attacker, ids, coords, seed);
    ActivateSecondarySkills(attacker, 0, ids, coords.GetPosition());
}

}  // namespace GAME
