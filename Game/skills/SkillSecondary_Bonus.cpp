/*
 * Spreads one landed result over the listed characters, then fires the nested secondary skills
 * once for the whole list, after the bonuses are given.
 */
#include "Game/skills/SkillSecondary_Bonus.h"

#include "Engine/ObjectManager.h"
#include "Game/characters/Character.h"
#include "Game/skills/SkillBuffHelpers.h"

namespace GAME {

GAME_DEFINE_CLASS(SkillSecondary_Bonus, SkillSecondary)

SkillSecondary_Bonus::SkillSecondary_Bonus() { typeText_ = "^bSecondary Skill - Bonus"; }

void SkillSecondary_Bonus::ActivateNow(Character& character, uint32_t target, const std::vector<uint32_t>& ids,
                                       const WorldVec3& point) {
    SkillSecondary::ActivateNow(character, target, ids, point);
    // Ids that no longer resolve to a character are skipped. The separate target argument goes
    // only to the base call, so a character gets the bonus here by being in ids.
    for (uint32_t id : ids)
        if (Character* each = Objects().GetObject<Character>(id)) GiveSkillBonus(*this, *each);
    ActivateSecondarySkills(character, 0, ids, point);
}

}  // namespace GAME
