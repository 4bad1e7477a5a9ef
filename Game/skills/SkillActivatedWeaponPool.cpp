/*
 * Hands each action over to one attack drawn from the manager's weapon pool. StartAction draws it
 * and keeps its id, and the swipe, hit, end and sound methods then look it up through Chosen and
 * forward to it. Target search and range class stay with this skill, because they are needed
 * before an attack has been drawn.
 */
#include "Game/skills/SkillActivatedWeaponPool.h"

#include "Engine/ObjectManager.h"
#include "Game/characters/Character.h"
#include "Game/core/RandomUniform.h"
#include "Game/skills/SkillProfile.h"
#include "Game/skills/Skill_WPAttack.h"

namespace GAME {

GAME_DEFINE_CLASS(SkillActivatedWeaponPool, SkillActivated)

SkillActivatedWeaponPool::SkillActivatedWeaponPool() { targetType_ = SkillTarget_Enemy; }

// Looked up by id on each call and not kept as a pointer, so an attack destroyed in mid-action
// gives null instead of a dangling pointer.
Skill_WPAttack* SkillActivatedWeaponPool::Chosen() const { return Objects().GetObject<Skill_WPAttack>(chosenSkill_); }

void SkillActivatedWeaponPool::Update(Character& character, int milliseconds) {
    SkillActivated::Update(character, milliseconds);
    if (!GetManager()) return;
    ranged_ = GetManager()->IsRangedWeapon();
    rangeProfile_ = ranged_ ? GetManager()->GetWeaponRangeProfile() : RangeProfile_Melee;
}

bool SkillActivatedWeaponPool::StartAction(Character& character, uint32_t target, const WorldVec3& point,
                                           unsigned int seed, const TargetLeadingData& leading) {
    if (!GetManager()) return false;
    RandomUniform random;
    // The generator is local and seeded anew, so no state from earlier actions can influence the
    // draw.
    random.Seed(seed);
    chosenSkill_ = GetManager()->SelectWeaponPoolSkill(random);
    Skill_WPAttack* chosen = Chosen();
    // The stored id has already been replaced here, so a refused start also forgets the previous
    // pick.
    if (!chosen) return false;
    leading_ = leading;
    // Set before the start, so the drawn attack already knows its parent when its action begins.
    chosen->SetParentSkillId(GetObjectId());
    return chosen->StartAction(character, target, point, seed, leading);
}

void SkillActivatedWeaponPool::SwipeAction(Character& character, const Name& event, uint32_t target,
                                           const WorldVec3& point) {
    if (Skill_WPAttack* chosen = Chosen()) chosen->SwipeAction(character, event, target, point);
}

void SkillActivatedWeaponPool::HitAction(Character& character, const Name& event, uint32_t target,
                                         const WorldVec3& point) {
    Skill_WPAttack* chosen = Chosen();
    if (!chosen) return;
    WorldVec3 lead;
    // The lead point is worked out here from the data kept by StartAction, and the drawn attack
    // receives it as a plain point with target 0.
    if (GetLeadPoint(leading_, lead))
        chosen->HitAction(character, event, 0, lead);
    else
        chosen->HitAction(character, event, target, point);
}

bool SkillActivatedWeaponPool::EndAction(Character& character) {
    Skill_WPAttack* chosen = Chosen();
    // With no attack left to ask, the action counts as ended, so it cannot hang on a missing
    // object.
    return chosen ? chosen->EndAction(character) : true;
}

bool SkillActivatedWeaponPool::GetValidTarget(const Character& character, uint32_t& target, const WorldVec3& point,
                                              bool useCasterPosition, float radius) const {
    if (ranged_) return GetValidRangedTarget(character, target, point, useCasterPosition, radius);
    // The last argument is fixed at false, where SkillActivatedWeapon passes the profile's warm-up
    // setting.
    return GetValidMeleeTarget(character, target, point, useCasterPosition, radius, false);
}

void SkillActivatedWeaponPool::PlaySkillSound1(const WorldVec3& position) const {
    // Before the first draw, or once the drawn attack is gone, the pool skill's own sound is
    // played instead.
    if (const Skill_WPAttack* chosen = Chosen())
        chosen->PlaySkillSound1(position);
    else
        SkillActivated::PlaySkillSound1(position);
}

void SkillActivatedWeaponPool::PlaySkillSound2(const WorldVec3& position) const {
    if (const Skill_WPAttack* chosen = Chosen())
        chosen->PlaySkillSound2(position);
    else
        SkillActivated::PlaySkillSound2(position);
}

}  // namespace GAME
