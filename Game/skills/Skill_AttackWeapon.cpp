/*
 * Runs weapon attacks whose flow starts in ActivateNow, passes through the inherited hand attack
 * and ends in TargetResult, which deals the damage and then sets off the secondary skills. Two
 * flags carry the warm-up. warming_ is true between WarmUpStart and WarmUpEnd and gates the
 * Collect methods, while warmUpWasActive_ outlives the warm-up until a hit report or Cancel clears
 * it. The charged form reads that second flag to decide whether its modifiers fire. The ranged
 * spread replaces only the ranged step, sending several projectiles with random drift.
 */
#include "Game/skills/Skill_AttackWeapon.h"

#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Character.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/RandomUniform.h"
#include "Game/skills/SkillProfile.h"
#include "Game/skills/SkillServicesBase.h"
#include "Game/skills/Skill_Modifier.h"

namespace GAME {

GAME_DEFINE_CLASS(Skill_AttackWeapon, SkillActivated)
GAME_DEFINE_CLASS(Skill_AttackWeaponCharge, Skill_AttackWeapon)
GAME_DEFINE_CLASS(Skill_AttackWeaponRangedSpread, Skill_AttackWeapon)

Skill_AttackWeapon::Skill_AttackWeapon() {
    typeText_ = "^bWeapon Attack";
    primary_ = true;
    secondary_ = true;
    // Read outside this class; the charged form switches it back off in its own constructor, which
    // runs after this one.
    useDefaultWhenShortOfMana_ = true;
}

void Skill_AttackWeapon::ActivateNow(Character& character, const Name& event, uint32_t target,
                                     const WorldVec3& point) {
    ExecuteHandAttack(character, event, target, point);
}

void Skill_AttackWeapon::TargetResult(Character& attacker, const std::vector<uint32_t>& ids,
                                      const WorldCoords& coords, unsigned int seed, unsigned int weaponId,
                                      bool melee) {
    ApplyWeaponDamage(attacker, ids, coords, seed, weaponId, melee);
    ActivateSecondarySkills(attacker, 0, ids, coords.GetPosition());
    // The hit has used up the warm-up, so a later Cancel must not charge mana and cooldown for it.
    warmUpWasActive_ = false;
}

bool Skill_AttackWeapon::WarmUpStart() {
    Character* caster = GetManager() ? GetManager()->GetParent() : nullptr;
    // Each of the three checks can refuse the warm-up: no owning character, a disabled skill, or a
    // profile that does not allow it. A refusal also ends the warming state, so the Collect
    // methods stop adding attributes.
    if (!caster || !IsSkillEnabled() || !GetSkillProfile().AllowsWarmUp()) {
        warming_ = false;
        return false;
    }
    warming_ = true;
    PlayWarmUpSound(caster->GetCoords().GetPosition());
    WarmUpEffect(*caster, true);
    // Set last, once sound and effect have been started, because Cancel takes this flag as proof
    // that there is something to pay for.
    warmUpWasActive_ = true;
    return true;
}

void Skill_AttackWeapon::WarmUpEnd() {
    // Makes a second call, or a call without a started warm-up, do nothing. warmUpWasActive_ is
    // left alone on purpose of the flow: Cancel and the charged attack still need it after the
    // warm-up has ended.
    if (!warming_) return;
    warming_ = false;
    if (Character* caster = GetManager() ? GetManager()->GetParent() : nullptr) WarmUpEffect(*caster, false);
}

void Skill_AttackWeapon::Cancel(Character& character) {
    SkillActivatedWeapon::Cancel(character);
    // Without a warm-up on record, cancelling costs nothing here.
    if (!warmUpWasActive_) return;
    // Cleared before the charge, so cancelling twice pays once.
    warmUpWasActive_ = false;
    SubtractManaCost();
    StartCooldown();
}

// Adds the caster's own attributes for as long as the warm-up runs. This is the one Collect method
// here that also adds the profile's penalties; the other three add only bonuses and modifiers.
void Skill_AttackWeapon::CollectPassiveCharAttributes(CharAttributeAccumulator& acc) const {
    if (!warming_) return;
    GetSkillProfile().GetCharAttributes(acc, GetCurrentLevel());
    GetSkillProfile().GetCharAttributesPenalty(acc, GetCurrentLevel());
    AddModifierCharAttributes(acc);
}

void Skill_AttackWeapon::CollectPassiveRetaliationAttributes(CombatAttributeAccumulator& acc) const {
    if (!warming_) return;
    GetSkillProfile().GetRetaliationAttributes(acc, GetCurrentLevel());
    AddModifierRetaliationAttributes(acc);
}

void Skill_AttackWeapon::CollectPassiveDefenseAttributes(CombatAttributeAccumulator& acc) const {
    if (!warming_) return;
    GetSkillProfile().GetDefenseAttributes(acc, GetCurrentLevel());
    AddModifierDefenseAttributes(acc);
}

void Skill_AttackWeapon::CollectPassiveRacialBonusDefense(const std::vector<std::string>& races,
                                                          RacialBonus_Defense& bonus) const {
    if (!warming_) return;
    GetSkillProfile().GetRacialBonusDefense(races, bonus, GetCurrentLevel());
    AddModifierRacialBonusDefense(races, bonus);
}

// ---- Charged ----

Skill_AttackWeaponCharge::Skill_AttackWeaponCharge() {
    typeText_ = "^bMelee Weapon Attack with Charge";
    useDefaultWhenShortOfMana_ = false;
}

void Skill_AttackWeaponCharge::ActivateNow(Character& character, const Name& event, uint32_t target,
                                           const WorldVec3& point) {
    // The plain weapon attack goes first, and without a warm-up it is the whole attack.
    Skill_AttackWeapon::ActivateNow(character, event, target, point);
    if (!warmUpWasActive_) return;
    // Modifier ids that do not resolve to a melee modifier are passed over, so other kinds of
    // modifier can share the list.
    for (uint32_t id : GetModifiers())
        if (auto* modifier = Objects().GetObject<Skill_MeleeModifier>(id))
            modifier->ActivateModifierAttack(character, target, point);
}

// ---- Ranged spread ----

Skill_AttackWeaponRangedSpread::Skill_AttackWeaponRangedSpread() { typeText_ = "^bWeapon Attack - Ranged Spread"; }

void Skill_AttackWeaponRangedSpread::Load(const LoadTable& table) {
    Skill_AttackWeapon::Load(table);
    driftMin_ = table.GetFloat("driftMin", 0.5f);
    driftMax_ = table.GetFloat("driftMax", 2.0f);
}

bool Skill_AttackWeaponRangedSpread::ExecuteRangedAttack(Character& character, const WorldCoords& coords,
                                                         uint32_t target, const WorldVec3& point, uint32_t weaponId) {
    SkillServicesBase* services = Services();
    // Both are needed below, the services to send shots and the engine for its random generator,
    // so false is returned before anything has been sent.
    if (!services || !gGameEngine) return false;
    const int n = GetSkillProfile().GetNumberOfProjectiles();
    if (n == 0) return false;
    const WorldCoords& caster = character.GetCoords();
    const WorldVec3 from = caster.GetPosition();
    // Distance from the caster's origin to the launch point; it sets how close a target may be
    // before the later shots stop aiming at it.
    const float launchDistance = (coords.GetPosition() - from).Length();
    WorldVec3 base = point;
    for (int i = 0; i < n; ++i) {
        WorldVec3 aim = base;
        if (i == 0) {
            // When the target is a character, its position replaces the given point for this shot
            // and, through base, for the later ones. Otherwise all of them work from the given
            // point.
            if (const Character* victim = Objects().GetObject<Character>(target)) {
                aim = victim->GetCoords().GetPosition();
                base = aim;
            }
        } else {
            // Aiming at something nearly at the launch point would give wild directions once drift
            // is added. With a launch distance of 1.5, a target closer than 3 is replaced by a
            // point 3 ahead of the caster and 1 up.
            if ((aim - from).Length() < 2.0f * launchDistance) {
                aim = from;
                aim.Translate(caster.GetZAxis() * (2.0f * launchDistance) + Vec3(0, 1.0f, 0));
            }
            // The drift comes from the shared generator, in this order: side, forward, drop.
            RandomUniform& gen = gGameEngine->GetRandomGen();
            const float a = gen.FGenerate(driftMin_, driftMax_);
            const float b = gen.FGenerate(driftMin_, driftMax_);
            // Odd shots go against the right vector and even ones along it, so with five shots 1
            // and 3 take one side, 2 and 4 the other.
            const float sign = (i % 2 != 0) ? -1.0f : 1.0f;
            Vec3 right = caster.GetXAxis();
            // Flattened so that the sideways drift does not change the height.
            right.y = 0.0f;
            Vec3 forward = caster.GetZAxis();
            // The drop is scaled by the forward drift: with b at 2 and a draw of -0.5 the aim
            // sinks by 1.
            forward.y = gen.FGenerate(-0.5f, 0.0f);
            aim.Translate(right * (a * sign));
            aim.Translate(forward * b);
            services->ClearHitIteration();
        }
        // Only the first shot carries the target id; the drifting ones send 0 and fly at a point.
        // Each shot gets its own seed.
        services->SendCreateProjectile(GetObjectId(), coords, i == 0 ? target : 0, aim, NewSeed(), weaponId);
    }
    return true;
}

}  // namespace GAME
