/*
 * Casts a timed buff in two stages. ActivateNow picks the targets and reports them, and
 * TargetResult gives each one the buff and its bonus, then sets off the secondary skills. Both
 * read the skill's modifier data again, the first for the radius and the second for the duration.
 * The normalized buffName_ made in Load is the key they share with IsValidTarget, so it must be
 * set before any of them is used.
 */
#include "Game/skills/Skill_BuffOther.h"

#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Character.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/Utility.h"
#include "Game/skills/SkillBuffHelpers.h"
#include "Game/skills/SkillProfile.h"
#include "Game/skills/SkillServicesBase.h"

namespace GAME {

GAME_DEFINE_CLASS(Skill_BuffOther, SkillActivated)

Skill_BuffOther::Skill_BuffOther() {
    typeText_ = "^bBuff Other - Duration";
    primary_ = false;
    secondary_ = true;
}

void Skill_BuffOther::Load(const LoadTable& table) {
    buffName_ = MakeFileNameKey(table.GetString("buffSkillName", ""));
    SetResourceName(Name(buffName_));
    // Without a name or a readable record this step is skipped, and only the skill's own record is
    // loaded below.
    if (const LoadTable* buff = buffName_.empty() ? nullptr : Objects().LoadTableFile(buffName_))
        LoadResources(*buff);
    LoadOriginalSkillResource(table);
}

bool Skill_BuffOther::IsValidTarget(uint32_t id) const {
    const Character* target = Objects().GetObject<Character>(id);
    // Refuses a character that already has this buff, as well as an id that is not a character.
    return target && !target->IsSkillBuffActive(buffName_);
}

void Skill_BuffOther::ActivateNow(Character& character, const Name&, uint32_t target, const WorldVec3&) {
    SkillServicesBase* services = Services();
    if (!services) return;
    SkillProfile_Modifiers data;
    GetSkillModifierData(data);
    std::vector<uint32_t> targets;
    // A positive radius wins over the chosen target, which is then ignored. Without a radius, a
    // target of 0 means nothing is sent.
    if (data.targetRadius > 0.0f) {
        if (gGameEngine)
            gGameEngine->GetTargetsInRadius(character.GetTeam(), character.GetCoords().GetPosition(),
                                            data.targetRadius, targets, 0, true);
    } else if (target != 0) {
        targets.push_back(target);
    }
    if (!targets.empty())
        services->SendTargetResult(GetObjectId(), targets, character.GetCoords(), NewSeed(), 0, false);
}

void Skill_BuffOther::TargetResult(Character& caster, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                                   unsigned int, unsigned int, bool) {
    if (ids.empty()) return;
    PlayActivateSound(caster.GetCoords().GetPosition());
    SkillProfile_Modifiers data;
    GetSkillModifierData(data);
    // Seconds to whole milliseconds, cut off rather than rounded: 12.5 becomes 12500.
    const int32_t timeToLive = static_cast<int32_t>(data.activeDuration * 1000.0f);
    for (uint32_t id : ids) {
        Character* target = Objects().GetObject<Character>(id);
        // A target may have gone since it was reported; the others still get their buff.
        if (!target) continue;
        CreateTargetFx(target->GetCoords());
        ApplyBuffOnTarget(caster, *target, buffName_, timeToLive);
        GiveSkillBonus(*this, *target);
    }
    // Gets the full list as reported, including ids skipped above.
    ActivateSecondarySkills(caster, 0, ids, coords.GetPosition());
}

}  // namespace GAME
