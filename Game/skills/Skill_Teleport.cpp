/*
 * Swaps the places of the caster and one other character. GetValidTarget settles on the character,
 * ActivateNow checks reach and sends a target result, and TargetResult does the swap when that
 * result comes in. The activation itself moves nobody.
 */
#include "Game/skills/Skill_Teleport.h"

#include "Engine/ObjectManager.h"
#include "Game/characters/Character.h"
#include "Game/skills/SkillServicesBase.h"

namespace GAME {

GAME_DEFINE_CLASS(Skill_Teleport, SkillActivated)

namespace {
constexpr float kTeleportRange = 20.0f;
}  // namespace

Skill_Teleport::Skill_Teleport() {
    typeText_ = "^bTeleport";
    skillType_ = SkillType_NeedsTarget;
    primary_ = false;
    secondary_ = true;
}

bool Skill_Teleport::GetValidTarget(const Character& character, uint32_t& target, const WorldVec3& point,
                                    bool useCasterPosition, float radius) const {
    const uint32_t asked = target;
    // The foe search takes target by reference, so the friend search has to start again from the
    // id first asked for.
    if (GetValidRangedTarget(character, target, point, useCasterPosition, radius)) return true;
    target = asked;
    return GetValidFriendTarget(character, target, point, useCasterPosition, radius);
}

void Skill_Teleport::ActivateNow(Character& character, const Name&, uint32_t target, const WorldVec3&) {
    SkillServicesBase* services = Services();
    if (!services || !Objects().GetObject<Character>(target) || !IsTargetInRange(character, target, kTeleportRange))
        return;
    services->SendTargetResult(GetObjectId(), {target}, character.GetCoords(), NewSeed(), 0, false);
}

void Skill_Teleport::TargetResult(Character& caster, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                                  unsigned int, unsigned int, bool) {
    if (ids.empty()) return;
    if (Character* target = Objects().GetObject<Character>(ids.front())) {
        const WorldCoords casterAt = caster.GetCoords();
        const WorldCoords targetAt = target->GetCoords();
        CreateTargetFx(targetAt);
        CreateTargetFx(casterAt);
        PlayHitSound(targetAt.GetPosition());
        PlayHitSound(casterAt.GetPosition());
        // With the caster at A and the target at B, reading the target's coords after this call
        // would give A and leave the caster where it stood.
        target->TeleportToLocation(casterAt);
        caster.TeleportToLocation(targetAt);
    }
    // Runs even when the id no longer resolves; only an empty list stops it. The point is the one
    // sent with the result, from before the swap.
    ActivateSecondarySkills(caster, 0, ids, coords.GetPosition());
}

}  // namespace GAME
