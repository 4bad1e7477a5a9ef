/*
 * Runs the casting of buffs on the caster itself and on a friend. In both classes StartAction
 * refuses a disabled skill and otherwise starts an animation, SwipeAction plays the swipe sound at
 * the caster, and HitAction passes straight on to ActivateNow. They differ in how a target is
 * found, and the self buff adds the charging of mana, cooldown and running costs.
 */
#include "Game/skills/SkillActivatedBuff.h"

#include "Game/characters/AnimationSet.h"
#include "Game/characters/Character.h"
#include "Game/core/PlayStatsDamageType.h"
#include "Game/skills/SkillProfile.h"

namespace GAME {

namespace {
// A buff's animation: the record's special one, else the family's kind.
bool StartBuffAnimation(Skill& skill, Character& character, AnimationSet_Type type) {
    // A skill without a manager still animates, at speed 1.
    const float speed = skill.GetManager() ? skill.GetManager()->GetSpellCastSpeed() : 1.0f;
    if (skill.StartSpecialAnimation(character, speed, false)) return true;
    return skill.StartNormalAnimation(character, type, Name(), speed, false, 0);
}
}  // namespace

SkillActivatedBuffSelf::SkillActivatedBuffSelf() {
    targetType_ = SkillTarget_Self;
    skillType_ = SkillType_NoTarget;
}

bool SkillActivatedBuffSelf::StartAction(Character& character, uint32_t, const WorldVec3&, unsigned int,
                                         const TargetLeadingData&) {
    return IsSkillEnabled() && StartBuffAnimation(*this, character, AnimationSet_BuffSelf);
}

void SkillActivatedBuffSelf::SwipeAction(Character& character, const Name&, uint32_t, const WorldVec3&) {
    PlaySwipeSound(character.GetCoords().GetPosition());
}

bool SkillActivatedBuffSelf::GetValidTarget(const Character& character, uint32_t& target, const WorldVec3&, bool,
                                            float) const {
    // Whatever target the caller passed is overwritten, and point and radius play no part, so this
    // check cannot fail.
    target = character.GetObjectId();
    return true;
}

void SkillActivatedBuffSelf::DispellSelfBuff(Character& character) {
    if (!GetSkillProfile().GetNotDispelSetting()) StopSkill(character);
}

void SkillActivatedBuffSelf::ApplyCost(bool activating) {
    if (activating) SubtractManaCost();
    // The cooldown starts when the two flags differ, so exactly one of the two calls starts it.
    // With cooldownAtDeactivation_ true that is ApplyCost(false); with it false, ApplyCost(true).
    if (activating != cooldownAtDeactivation_) StartCooldown();
}

void SkillActivatedBuffSelf::ApplyActiveCosts(Character& character, int milliseconds) {
    if (!GetManager()) return;
    // The active costs are per second: 50 ms at an activeLifeCost of 10 takes 0.05 * 10 = 0.5
    // life.
    const float seconds = static_cast<float>(milliseconds) * 0.001f;
    SkillProfile_Modifiers data;
    GetSkillModifierData(data);
    // At 1 life or less nothing is taken, even when the cost would be smaller than what is left.
    // Unlike a lack of mana, this leaves the skill running.
    if (data.activeLifeCost != 0.0f) {
        const float cost = seconds * data.activeLifeCost;
        // Never the blow that kills: a frame that would cost the rest of the life pays nothing.
        if (cost < character.GetCurrentLife() && character.GetCurrentLife() > 1.0f)
            GetManager()->SubtractLife(cost, PlayStatsDamageType(6, 0));
    }
    if (data.activeManaCost != 0.0f) {
        GetManager()->SubtractMana(seconds * data.activeManaCost);
        // Mana is read after the subtraction, so the same update that empties the pool also stops
        // the skill.
        if (GetManager()->GetCurrentMana() <= 0.0f) StopSkill(character);
    }
}

SkillActivatedBuffOther::SkillActivatedBuffOther() { targetType_ = SkillTarget_Friend; }

bool SkillActivatedBuffOther::StartAction(Character& character, uint32_t, const WorldVec3&, unsigned int,
                                          const TargetLeadingData&) {
    return IsSkillEnabled() && StartBuffAnimation(*this, character, AnimationSet_BuffOther);
}

void SkillActivatedBuffOther::SwipeAction(Character& character, const Name&, uint32_t, const WorldVec3&) {
    PlaySwipeSound(character.GetCoords().GetPosition());
}

bool SkillActivatedBuffOther::GetValidTarget(const Character& character, uint32_t& target, const WorldVec3& point,
                                             bool useCasterPosition, float radius) const {
    // The friend search may refuse, and it may change the target through the reference.
    return GetValidFriendTarget(character, target, point, useCasterPosition, radius);
}

}  // namespace GAME
