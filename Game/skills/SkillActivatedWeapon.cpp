/*
 * Runs attacks made with the equipped weapon. Update copies the weapon's range class into the
 * skill, and GetValidTarget relies on that copy to choose between the ranged and the melee search.
 * StartAction picks a straight or a turning animation, SwipeAction switches on the trails of the
 * swiping hands, and EndAction switches them off. ExecuteHandAttack turns a hit event into a melee
 * or ranged attack with the weapon of that hand.
 */
#include "Game/skills/SkillActivatedWeapon.h"

#include <algorithm>
#include <cmath>

#include "Engine/ObjectManager.h"
#include "Game/characters/AnimationSet.h"
#include "Game/characters/Character.h"
#include "Game/characters/Player.h"
#include "Game/items/Weapon.h"
#include "Game/skills/SkillProfile.h"

namespace GAME {

namespace {
// Converted to radians to match std::acos: 45 * 0.017453292 is about 0.785.
constexpr float kTurningAttackAngle = 45.0f * 0.017453292f;
}  // namespace

SkillActivatedWeapon::SkillActivatedWeapon() { targetType_ = SkillTarget_Enemy; }

void SkillActivatedWeapon::Update(Character& character, int milliseconds) {
    SkillActivated::Update(character, milliseconds);
    if (!GetManager()) return;
    // Refreshed on each update so that a change of weapon is noticed. Without a manager the last
    // known values stay.
    ranged_ = GetManager()->IsRangedWeapon();
    rangeProfile_ = ranged_ ? GetManager()->GetWeaponRangeProfile() : RangeProfile_Melee;
}

float SkillActivatedWeapon::GetRunSpeedAcceleration() const {
    SkillProfile_Modifiers summed;
    GetSkillModifierData(summed);
    return summed.speedAcceleration;
}

bool SkillActivatedWeapon::StartAction(Character& character, uint32_t target, const WorldVec3& point, unsigned int,
                                       const TargetLeadingData& leading) {
    if (!IsSkillEnabled()) return false;
    leading_ = leading;
    const float speed = GetManager() ? GetManager()->GetAttackSpeed() : 1.0f;
    // A special animation ends the choice here, so the turning attacks below apply only when none
    // was started.
    if (StartSpecialAnimation(character, speed, false)) return true;
    AnimationSet_Type type = AnimationSet_Attack;
    if (character.GetClassInfo().IsA(Player::classInfo)) {
        WorldVec3 aim = point;
        // The victim's current position is preferred; the given point serves only when the target
        // id finds no character.
        if (const Character* victim = Objects().GetObject<Character>(target)) aim = victim->GetCoords().GetPosition();
        Vec3 direction = aim - character.GetCoords().GetPosition();
        // Height is dropped so that a target above or below does not count as one to the side.
        direction.y = 0.0f;
        const float length = direction.Length();
        // A target on the attacker's own spot gives length 0. The test avoids a division by zero
        // and keeps the plain attack.
        if (length > 0.0f) {
            direction = direction * (1.0f / length);
            const WorldCoords& coords = character.GetCoords();
            // Rounding can push the dot product just past 1, where acos would return NaN, hence
            // the clamp. A dot product of 0.8 is about 37 degrees and stays a plain attack; 0.5 is
            // 60 degrees and turns.
            const float angle = std::acos(std::clamp(Dot(direction, coords.GetZAxis()), -1.0f, 1.0f));
            if (angle >= kTurningAttackAngle) {
                character.RotateTowardsTarget(false);
                // The sign along the X axis picks the side. A target straight behind gives 0 and
                // takes the left turn.
                type = Dot(direction, coords.GetXAxis()) >= 0.0f ? AnimationSet_AttTurnLeft90
                                                                 : AnimationSet_AttTurnRight90;
            }
        }
    }
    return StartNormalAnimation(character, type, Name(), speed, false, 0);
}

uint32_t SkillActivatedWeapon::WeaponForEvent(const Name& event) const {
    if (!GetManager()) return 0;
    const std::string& name = event.ToString();
    if (name == "RightHandHit") return GetManager()->GetRightHandWeapon();
    if (name == "LeftHandHit") return GetManager()->GetLeftHandWeapon();
    return 0;
}

void SkillActivatedWeapon::ExecuteHandAttack(Character& character, const Name& event, uint32_t target,
                                             const WorldVec3& point) {
    // An event that names neither hand gives weapon 0, and the attack is still executed with that
    // 0. The choice of ranged or melee asks the manager directly and does not use the copy in
    // ranged_.
    const uint32_t weapon = WeaponForEvent(event);
    if (GetManager() && GetManager()->IsRangedWeapon())
        ExecuteRangedAttack(character, GetCoordsFromCallback(character, event), target, point, weapon);
    else
        ExecuteMeleeAttack(character, target, point, weapon);
}

void SkillActivatedWeapon::SwipeAction(Character& character, const Name& event, uint32_t, const WorldVec3&) {
    PlayWeaponSwipeSound(character, event);
    PlaySwipeSound(character.GetCoords().GetPosition());
    if (!GetManager()) return;
    const std::string& name = event.ToString();
    // Two separate tests, not an else, because SwipeBoth has to light the trails of both hands.
    if (name == "SwipeRight" || name == "SwipeBoth")
        if (Weapon* weapon = Objects().GetObject<Weapon>(GetManager()->GetRightHandWeapon())) weapon->EnableWeaponTrail();
    if (name == "SwipeLeft" || name == "SwipeBoth")
        if (Weapon* weapon = Objects().GetObject<Weapon>(GetManager()->GetLeftHandWeapon())) weapon->EnableWeaponTrail();
}

bool SkillActivatedWeapon::EndAction(Character&) {
    // Both hands are cleared whichever one swiped, since the event is not known here. An id
    // without a live weapon is skipped.
    if (GetManager())
        for (uint32_t id : {GetManager()->GetRightHandWeapon(), GetManager()->GetLeftHandWeapon()})
            if (Weapon* weapon = Objects().GetObject<Weapon>(id)) weapon->DisableWeaponTrail();
    return true;
}

bool SkillActivatedWeapon::GetValidTarget(const Character& character, uint32_t& target, const WorldVec3& point,
                                          bool useCasterPosition, float radius) const {
    // This is the state of the last Update, so the skill must have been updated after a weapon
    // change for the right search to run.
    if (ranged_) return GetValidRangedTarget(character, target, point, useCasterPosition, radius);
    return GetValidMeleeTarget(character, target, point, useCasterPosition, radius,
                               GetSkillProfile().AllowsWarmUp());
}

}  // namespace GAME
