/*
 * A weapon attack that belongs to a parent skill and can draw on that parent's resources. Most
 * overrides follow one pattern: the attack's own part runs first, then the same call goes to the
 * parent if SharingParent returns one. The basic variant strikes with the weapon in hand and
 * reports its hits to the pool that owns it.
 */
#include "Game/skills/Skill_WPAttack.h"

#include "Engine/ObjectManager.h"
#include "Game/characters/Character.h"
#include "Game/skills/SkillActivatedWeaponPool.h"
#include "Game/skills/SkillProfile.h"

namespace GAME {

GAME_DEFINE_CLASS(Skill_WPAttack, SkillActivated)
GAME_DEFINE_CLASS(Skill_WPAttack_BasicAttack, Skill_WPAttack)

Skill_WPAttack::Skill_WPAttack() {
    typeText_ = "^bBasic Weapon Attack";
    primary_ = false;
    secondary_ = false;
}

// Null when the parent is gone or is not a weapon pool, so callers must check it.
SkillActivatedWeaponPool* Skill_WPAttack::ParentPool() const {
    return Objects().GetObject<SkillActivatedWeaponPool>(parentSkillId_);
}

// Null when there is no parent, when it no longer exists or when it does not share. The attack
// then counts only its own values.
const Skill* Skill_WPAttack::SharingParent() const {
    if (parentSkillId_ == 0) return nullptr;  // no object has id 0
    const Skill* parent = Objects().GetObject<Skill>(parentSkillId_);
    return parent && parent->ShouldWpUseParentResources() ? parent : nullptr;
}

// The caller's flags are dropped and both checks are always ignored, so mana and cooldown do not
// make this attack unavailable.
bool Skill_WPAttack::SetAvailability(bool, bool) { return Skill::SetAvailability(true, true); }

int Skill_WPAttack::GetChanceWeight(bool regardless) const {
    // A disabled attack weighs nothing in the choice, unless the caller asks for its weight
    // regardless.
    if (!IsSkillEnabled() && !regardless) return 0;
    return GetSkillProfile().GetChanceWeight(GetCurrentLevel());
}

void Skill_WPAttack::PlaySwipeSound(const WorldVec3& position) const {
    SkillActivatedWeapon::PlaySwipeSound(position);
    if (const Skill* parent = SharingParent()) parent->PlaySwipeSound(position);
}

void Skill_WPAttack::PlayHitSound(const WorldVec3& position) const {
    SkillActivatedWeapon::PlayHitSound(position);
    if (const Skill* parent = SharingParent()) parent->PlayHitSound(position);
}

// Both skills write to the same data, the parent after the attack itself.
void Skill_WPAttack::GetSkillModifierData(SkillProfile_Modifiers& data) const {
    SkillActivatedWeapon::GetSkillModifierData(data);
    if (const Skill* parent = SharingParent()) parent->GetSkillModifierData(data);
}

// The cost builds up in one variable, so a sharing parent's mana cost comes on top of the attack's
// own.
void Skill_WPAttack::AddManaCost(float& cost) const {
    SkillActivatedWeapon::AddManaCost(cost);
    if (const Skill* parent = SharingParent()) parent->AddManaCost(cost);
}

// The pool adds its own share only: the character's reductions count once.
float Skill_WPAttack::GetTotalSkillAttribute(SkillAttributeType type) const {
    // With a total of 30 here and 20 of the parent's own, the result is 50.
    float total = SkillActivatedWeapon::GetTotalSkillAttribute(type);
    if (const Skill* parent = SharingParent()) total += parent->GetOwnSkillAttribute(type);
    return total;
}

// Follows the two terms of GetTotalSkillAttribute, the full total for this skill and only the own
// share for the parent. Change one and the other must change with it.
void Skill_WPAttack::DrawTotalSkillAttributeSeeds() const {
    SkillActivatedWeapon::DrawTotalSkillAttributeSeeds();
    if (const Skill* parent = SharingParent()) parent->DrawOwnSkillAttributeSeed();
}

void Skill_WPAttack::AddProjectileModifier(ProjectileBase* projectile) const {
    SkillActivatedWeapon::AddProjectileModifier(projectile);
    if (const Skill* parent = SharingParent()) parent->AddProjectileModifier(projectile);
}

// The parent's damage goes into the same accumulator as the attack's, so both make up a single
// hit.
void Skill_WPAttack::CollectLocalOffensiveDamageAttributes(CombatAttributeAccumulator& acc) const {
    SkillActivatedWeapon::CollectLocalOffensiveDamageAttributes(acc);
    if (const Skill* parent = SharingParent()) parent->CollectLocalOffensiveDamageAttributes(acc);
}

void Skill_WPAttack::CollectLocalOffensiveModifierAttributes(CombatAttributeAccumulator& acc) const {
    SkillActivatedWeapon::CollectLocalOffensiveModifierAttributes(acc);
    if (const Skill* parent = SharingParent()) parent->CollectLocalOffensiveModifierAttributes(acc);
}

void Skill_WPAttack::CreateTargetFx(const WorldCoords& coords) const {
    SkillActivatedWeapon::CreateTargetFx(coords);
    if (const Skill* parent = SharingParent()) parent->CreateTargetFx(coords);
}

Skill_WPAttack_BasicAttack::Skill_WPAttack_BasicAttack() { typeText_ = "^bPooled Weapon Attack"; }

void Skill_WPAttack_BasicAttack::ActivateNow(Character& character, const Name& event, uint32_t target,
                                             const WorldVec3& point) {
    ExecuteHandAttack(character, event, target, point);
}

void Skill_WPAttack_BasicAttack::TargetResult(Character& attacker, const std::vector<uint32_t>& ids,
                                              const WorldCoords& coords, unsigned int seed, unsigned int weaponId,
                                              bool melee) {
    ApplyWeaponDamage(attacker, ids, coords, seed, weaponId, melee);
    // The pool hears of the hits only after the damage is done, so its callback may find targets
    // that this attack has killed. Without a pool the attack ends with its damage.
    if (SkillActivatedWeaponPool* pool = ParentPool()) pool->WPAttackCallback(attacker, ids);
}

}  // namespace GAME
