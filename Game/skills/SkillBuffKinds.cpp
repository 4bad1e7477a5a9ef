/*
 * Gives the kinds of buff their behaviour over time: holding the host, attacking it, spreading
 * from it, or wearing out as a shield. An Update override passes the time to its base class first
 * and then lowers its own countdown, which fires once it falls below 1. The countdown restarts at
 * the full period, so overshot time is dropped and one update fires a timer once at most. Trap and
 * freeze share one Install and one Update and differ only in the two virtual methods these call.
 */
#include "Game/skills/SkillBuffKinds.h"

#include <cmath>

#include "Engine/ObjectManager.h"
#include "Game/attributes/CombatAttributeAccumulator.h"
#include "Game/attributes/CombatAttributeType.h"
#include "Game/attributes/DurationDamageManager.h"
#include "Game/attributes/ParametersCombat.h"
#include "Game/characters/Character.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/RandomUniform.h"
#include "Game/skills/SkillBuffTransfer.h"
#include "Game/skills/SkillProfile.h"
#include "Game/skills/SkillServicesBase.h"

namespace GAME {

GAME_DEFINE_CLASS(SkillBuff_Passive, SkillBuff)
GAME_DEFINE_CLASS(SkillBuff_BuffImmobilize, SkillBuff_Passive)
GAME_DEFINE_CLASS(SkillBuff_PassiveShield, SkillBuff_Passive)
GAME_DEFINE_CLASS(SkillBuff_Debuf, SkillBuff)
GAME_DEFINE_CLASS(SkillBuff_Contageous, SkillBuff_Debuf)
GAME_DEFINE_CLASS(SkillBuff_DebufTrap, SkillBuff_Debuf)
GAME_DEFINE_CLASS(SkillBuff_DebufFreeze, SkillBuff_DebufTrap)

namespace {
// A fixed effect (immobilise, trap, freeze) of amount 1 for the given seconds.
void AddFixedEffect(Character& character, CombatAttributeType type, float seconds) {
    DurationDamageManager& durations = character.GetDurationDamageMgr();
    durations.AddFixedDamage(type, 1.0f, seconds);
    durations.EndAttack();
}
}  // namespace

// ---- Dispellable ----

SkillBuff_Passive::SkillBuff_Passive() {
    typeText_ = "^bSkill Buff Passive";
    // Derived constructors run after this one: the immobilising buff turns the flag off again,
    // while the pooled shield keeps it.
    disruptionRestartsCooldown_ = true;
}

void SkillBuff_Passive::DispelBuff(Character&) {
    // A profile with the not-dispel setting makes the dispel do nothing.
    if (!GetSkillProfile().GetNotDispelSetting()) RemoveThroughServices();
}

// ---- Immobilise ----

SkillBuff_BuffImmobilize::SkillBuff_BuffImmobilize() {
    typeText_ = "^bSkill Buff Immobilize";
    disruptionRestartsCooldown_ = false;
}

void SkillBuff_BuffImmobilize::Update(Character& character, int milliseconds) {
    SkillBuff::Update(character, milliseconds);
    // The countdown starts at 0, so the first update already immobilises. After that the hold of
    // 0.25 seconds is renewed about every 100 ms, before the previous one runs out. With updates
    // of 30 ms the fourth brings 100 down to -20 and fires, and the countdown goes back to 100,
    // not 80.
    effectCountdown_ -= milliseconds;
    if (effectCountdown_ >= 1) return;
    effectCountdown_ = effectPeriod_;
    AddFixedEffect(character, CombatAttributeType::Immobilize, effectDuration_);
}

// ---- Pooled shield ----

SkillBuff_PassiveShield::SkillBuff_PassiveShield() { typeText_ = "^bSkill Buff Passive Shield"; }

void SkillBuff_PassiveShield::InitializeBuff() {
    SkillBuff::InitializeBuff();
    // Filled after the base class has initialised, from the absorption held at that moment.
    absorptionPool_ = damageAbsorption_;
}

float SkillBuff_PassiveShield::ModifyDamage(float damage, CombatAttributeType type) {
    // With a pool of 50, a hit of 40 that passes as 10 leaves 20. A second such hit takes the pool
    // to -10 and ends the buff, yet is still lowered in full.
    const float passed = SkillBuff::ModifyDamage(damage, type);
    // The percent taken off counts against the pool too.
    absorptionPool_ -= damage - passed;
    if (absorptionPool_ <= 0.0f) ExpireAtNextUpdate();
    return passed;
}

// ---- Periodic attack ----

SkillBuff_Debuf::SkillBuff_Debuf() {
    typeText_ = "^bSkill Buff Debuf";
    disruptionRestartsCooldown_ = false;
}

void SkillBuff_Debuf::Update(Character& character, int milliseconds) {
    SkillBuff::Update(character, milliseconds);
    attackCountdown_ -= milliseconds;
    if (attackCountdown_ >= 1) return;
    attackCountdown_ = attackPeriod_;
    RandomUniform gen;
    gen.Seed(character.GetObjectId());
    ParametersCombat params(gen);
    CollectCombatParameters(character, &character, ParametersCombatStyle{0}, false, 0, params, 0.0f);
    // The host was passed in as the collecting character, so the attacker is set to the caster
    // afterwards, just before the attack is dealt.
    params.attackerId = GetCasterId();
    // A take-hit with a zero direction and zeros for the rest, so the periodic attack brings no
    // push of its own.
    params.ragDollData = CharacterRagDoll::EffectData{CharacterRagDoll::TakeHit, Vec3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f};
    character.TakeAttack(params);
}

void SkillBuff_Debuf::DispelDeBuff(Character&) {
    if (!GetSkillProfile().GetNotDispelSetting()) RemoveThroughServices();
}

// ---- Contagion ----

SkillBuff_Contageous::SkillBuff_Contageous() {
    typeText_ = "^bSkill Buff Contageous";
    // Only holds until Install puts the host's team in its place.
    hostTeam_.Set(1, 1);
}

void SkillBuff_Contageous::Install(Character* character) {
    SkillBuff::Install(character);
    if (!character) return;
    contagionCountdown_ = GetSkillProfile().GetContagionInterval(GetCurrentLevel());
    spreadsLeft_ = GetSkillProfile().GetContagionMaxSpread(GetCurrentLevel());
    // A copy taken at install: if the host changes team later, the buff still spreads by the old
    // one.
    hostTeam_ = character->GetTeam();
}

void SkillBuff_Contageous::Update(Character& character, int milliseconds) {
    SkillBuff_Debuf::Update(character, milliseconds);
    contagionCountdown_ -= milliseconds;
    // While skillTransition is off the countdown keeps falling but nothing spreads and nothing
    // restarts it.
    if (!GetActiveState().skillTransition || contagionCountdown_ >= 1) return;
    // Restarted before the spreading, so an attempt that finds nobody also waits a full interval.
    contagionCountdown_ = GetSkillProfile().GetContagionInterval(GetCurrentLevel());
    Spread(character);
}

void SkillBuff_Contageous::Spread(Character& character) {
    const SkillProfile& profile = GetSkillProfile();
    const unsigned int level = GetCurrentLevel();
    SkillProfile_Modifiers data;
    GetSkillModifierData(data);
    const float radius = profile.GetContagionRadius(level);
    int limit = profile.GetContagionLimit(level);
    if (!(radius > 0.0f) || !gGameEngine) return;
    std::vector<uint32_t> found;
    gGameEngine->GetTargetsInRadius(hostTeam_, character.GetCoords().GetPosition(), radius, found,
                                    character.GetObjectId(), true);
    if (found.empty()) return;

    SkillBuffTransfer transfer;
    transfer.buffName = GetObjectName();
    transfer.buffLevel = level;
    GetModifierInfo(0, transfer.modifierName1, transfer.modifierLevel1);
    GetModifierInfo(1, transfer.modifierName2, transfer.modifierLevel2);
    // The copy gets the full active duration, not what is left of this buff's time.
    transfer.timeToLive = static_cast<int32_t>(data.activeDuration * 1000.0f);
    // The host, not whoever cast this buff, is named as the caster of the copies.
    transfer.casterId = character.GetObjectId();
    // With a limit of 3, a budget of 1 and five allies without the buff, three receive it: the
    // first turns skillTransition off and the budget ends at -2.
    for (uint32_t id : found) {
        if (limit <= 0) break;
        Character* ally = Objects().GetObject<Character>(id);
        // An ally that already has the buff costs neither limit nor budget.
        if (!ally || ally->IsSkillBuffActive(transfer.buffName)) continue;
        ally->ControllerAddSkillBuff(transfer, profile.GetQualifyingWeapons(), profile.GetQualifyingDualWeapons());
        // The budget is tested once per tick: the rest of this tick's limit still spreads.
        if (--spreadsLeft_ < 1) ActiveState().skillTransition = false;
        --limit;
    }
}

// ---- Trap and freeze ----

SkillBuff_DebufTrap::SkillBuff_DebufTrap() { typeText_ = "^bSkill DeBuff Trap"; }

void SkillBuff_DebufTrap::Install(Character* character) {
    SkillBuff::Install(character);
    // Without skill services the time is not shortened here and no stun sound plays.
    if (!character || !GetManager() || !GetManager()->GetSkillServices()) return;
    CombatAttributeAccumulator acc;
    acc.SetSeed(gGameEngine ? gGameEngine->GetRandomSeed() : 0);
    character->GetAllDefenseAttributes(acc);
    acc.ProcessDefense(*character, 0.0f, 0.0f, 0.0f, 0.0f);
    const float resistance = GetResistance(acc);
    // Only a positive resistance counts, so a negative one does not lengthen the buff. With 4000
    // ms left and a resistance of 25, 3000 ms remain.
    if (resistance > 0.0f) {
        const float remaining = static_cast<float>(GetRemainingTime());
        SetRemainingTime(static_cast<int32_t>(remaining - resistance * 0.01f * remaining));
    }
    character->PlayStunSound();
}

float SkillBuff_DebufTrap::GetResistance(const CombatAttributeAccumulator& acc) const {
    return acc.GetTotalDefenseType(CombatAttributeType::Trap);
}

void SkillBuff_DebufTrap::Update(Character& character, int milliseconds) {
    SkillBuff_Debuf::Update(character, milliseconds);
    effectCountdown_ -= milliseconds;
    if (effectCountdown_ >= 1) return;
    effectCountdown_ = effectPeriod_;
    // Virtual, so the freeze kind uses this same timer for its own effect.
    ApplyBuffDamage(character);
}

void SkillBuff_DebufTrap::ApplyBuffDamage(Character& character) {
    AddFixedEffect(character, CombatAttributeType::Trap, effectDuration_);
}

SkillBuff_DebufFreeze::SkillBuff_DebufFreeze() { typeText_ = "^bSkill DeBuff Freeze"; }

void SkillBuff_DebufFreeze::ApplyBuffDamage(Character& character) {
    AddFixedEffect(character, CombatAttributeType::Freeze, effectDuration_);
}

float SkillBuff_DebufFreeze::GetResistance(const CombatAttributeAccumulator& acc) const {
    return acc.GetTotalDefenseType(CombatAttributeType::Freeze);
}

}  // namespace GAME
