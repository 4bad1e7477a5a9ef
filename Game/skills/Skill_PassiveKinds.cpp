/*
 * Gates a passive on two held weapons, filters damage through a shield, and runs timed buffs that
 * a skill puts on its own owner. A buff works in two steps: a trigger in OnHitActivation or Update
 * sends a state change through the skill services and starts the timer, and ReceiveActiveUpdate
 * turns the bonus, shield, filter and sounds on or off. Update counts remainingTime_ down and
 * sends the off state at its end. Attributes and shield depend on the active state, not on the
 * timer. Without a manager to supply services, the triggers, timers and stops do nothing.
 */
#include "Game/skills/Skill_PassiveKinds.h"

#include "Game/attributes/CharAttributeType.h"
#include "Game/characters/Character.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/RandomUniform.h"
#include "Game/items/EquipManager.h"
#include "Game/skills/SkillBuffHelpers.h"
#include "Game/skills/SkillProfile.h"
#include "Game/skills/SkillServicesBase.h"

namespace GAME {

GAME_DEFINE_CLASS(Skill_PassiveDualWieldWeapon, Skill_Passive)
GAME_DEFINE_CLASS(Skill_PassiveShield, Skill_Passive)
GAME_DEFINE_CLASS(Skill_PassiveOnHitBuffSelf, Skill)
GAME_DEFINE_CLASS(Skill_PassiveOnLifeBuffSelf, Skill)

// ---- Dual wield ----

Skill_PassiveDualWieldWeapon::Skill_PassiveDualWieldWeapon() {
    typeText_ = "^bPassive Skill - Allows Dual Wielded Weapon";
}

// Both arguments are ignored and the base check is not called: the level and the manager's hand
// state decide alone. A missing manager counts as not dual wielding. reason_ is written only on
// failure, so after a success it still holds its earlier value.
bool Skill_PassiveDualWieldWeapon::SetAvailability(bool, bool) {
    if (GetCurrentLevel() > 0 && GetManager() &&
        GetManager()->GetHandState() == EquipManager_HandState::DualWielded)
        return true;
    reason_ = UseQuery_WeaponsUnqualified;
    return false;
}

// ---- Passive shield ----

Skill_PassiveShield::Skill_PassiveShield() { typeText_ = "^bPassive Shield Skill"; }

// Damage passes through unchanged when the skill is disabled or the profile does not count its
// type as qualifying.
float Skill_PassiveShield::ModifyDamage(float damage, CombatAttributeType type) {
    if (!IsSkillEnabled() || !GetSkillProfile().IsQualifyingDamage(type)) return damage;
    return ShieldDamage(damage, absorptionPercent_, maximumAbsorption_);
}

// ---- Passive self buffs ----

SkillPassiveBuffBase::SkillPassiveBuffBase() {
    repeatable_ = false;
}

SkillServicesBase* SkillPassiveBuffBase::Services() const {
    return GetManager() ? GetManager()->GetSkillServices() : nullptr;
}

// Only sends the state; the bonus, the filter and the cooldown are handled by ApplyBuffState once
// ReceiveActiveUpdate gets it.
void SkillPassiveBuffBase::SendState(bool active) {
    if (SkillServicesBase* services = Services())
        services->SendSkillActiveUpdate(GetObjectId(), SkillActiveState(0, active, false));
}

void SkillPassiveBuffBase::StartBuffTime() {
    SkillProfile_Modifiers data;
    GetSkillModifierData(data);
    // The duration is in seconds and the timer in milliseconds, so 2.5 becomes 2500. totalTime_
    // keeps the full length while remainingTime_ counts down.
    remainingTime_ = totalTime_ = static_cast<int32_t>(data.activeDuration * 1000.0f);
}

void SkillPassiveBuffBase::ApplyBuffState(Character& character, bool active, bool fromOtherSide, bool targetFx) {
    if (fromOtherSide) return;
    if (active) {
        if (targetFx) CreateTargetFx(character.GetCoords());
        GiveSkillBonus(*this, character);
        damageAbsorption_ = GetSkillProfile().GetDamageAbsorption(GetCurrentLevel());
        absorptionPercent_ = GetSkillProfile().GetDamageAbsorptionPercent(GetCurrentLevel());
        // The shield values are set before the filter is registered, so the filter does not start
        // with the zeros of an ended buff. The character gets a pointer to this skill, which the
        // off branch has to take back.
        character.AddCombatFilter(this);
    } else {
        // The cooldown starts when the buff ends, not when it is triggered.
        StartCooldown();
        damageAbsorption_ = absorptionPercent_ = 0.0f;
        character.RemoveCombatFilter(this);
    }
    PlayActivatedSounds(character.GetCoords().GetPosition(), active);
}

float SkillPassiveBuffBase::ModifyDamage(float damage, CombatAttributeType type) {
    // The active state is the gate here rather than IsSkillEnabled, so a skill that is ready but
    // has no running buff absorbs nothing.
    if (!GetActiveState().skillActive || !GetSkillProfile().IsQualifyingDamage(type)) return damage;
    return ShieldDamage(damage, absorptionPercent_, damageAbsorption_);
}

// Like the collectors below, this adds nothing between buffs. Unlike the one in Skill_Passive, it
// reads no penalty attributes.
void SkillPassiveBuffBase::CollectPassiveCharAttributes(CharAttributeAccumulator& acc) const {
    if (!GetActiveState().skillActive) return;
    GetSkillProfile().GetCharAttributes(acc, GetCurrentLevel());
    AddModifierCharAttributes(acc);
}

void SkillPassiveBuffBase::CollectPassiveSkillAttributes(SkillAttributeAccumulator& acc) const {
    if (!GetActiveState().skillActive) return;
    GetSkillProfile().GetSkillAttributes(acc, GetCurrentLevel());
    AddModifierSkillAttributes(acc);
}

void SkillPassiveBuffBase::CollectPassiveOffensiveDamageAttributes(CombatAttributeAccumulator& acc) const {
    if (!GetActiveState().skillActive) return;
    GetSkillProfile().GetOffensiveDamageAttributes(acc, GetCurrentLevel());
    AddModifierOffensiveDamageAttributes(acc);
}

void SkillPassiveBuffBase::CollectPassiveOffensiveModifierAttributes(CombatAttributeAccumulator& acc) const {
    if (!GetActiveState().skillActive) return;
    GetSkillProfile().GetOffensiveModifierAttributes(acc, GetCurrentLevel());
    AddModifierOffensiveModifierAttributes(acc);
}

void SkillPassiveBuffBase::CollectPassiveRetaliationAttributes(CombatAttributeAccumulator& acc) const {
    if (!GetActiveState().skillActive) return;
    GetSkillProfile().GetRetaliationAttributes(acc, GetCurrentLevel());
    AddModifierRetaliationAttributes(acc);
}

void SkillPassiveBuffBase::CollectPassiveDefenseAttributes(CombatAttributeAccumulator& acc) const {
    if (!GetActiveState().skillActive) return;
    GetSkillProfile().GetDefenseAttributes(acc, GetCurrentLevel());
    AddModifierDefenseAttributes(acc);
}

void SkillPassiveBuffBase::CollectPassiveRacialBonusDamage(const std::vector<std::string>& races,
                                                           RacialBonus_Damage& bonus) const {
    if (!GetActiveState().skillActive) return;
    GetSkillProfile().GetRacialBonusDamage(races, bonus, GetCurrentLevel());
    AddModifierRacialBonusDamage(races, bonus);
}

void SkillPassiveBuffBase::CollectPassiveRacialBonusDefense(const std::vector<std::string>& races,
                                                            RacialBonus_Defense& bonus) const {
    if (!GetActiveState().skillActive) return;
    GetSkillProfile().GetRacialBonusDefense(races, bonus, GetCurrentLevel());
    AddModifierRacialBonusDefense(races, bonus);
}

// ---- On hit ----

Skill_PassiveOnHitBuffSelf::Skill_PassiveOnHitBuffSelf() { typeText_ = "^bPassive On-Hit Buff Self"; }

void Skill_PassiveOnHitBuffSelf::OnHitActivation(Character&, const ParametersCombat&) {
    // A running buff blocks a new start, so further hits neither restart nor lengthen it.
    if (!Services() || !IsSkillEnabled() || GetCurrentLevel() == 0 || remainingTime_ > 0 || !gGameEngine) return;
    const int roll = gGameEngine->GetRandomGen().IGenerate(0, 100);
    // A roll equal to the chance still starts the buff: at a chance of 25, a roll of 25 goes on
    // and 26 returns.
    if (static_cast<float>(roll) > GetSkillProfile().GetActivationChance(GetCurrentLevel())) return;
    SendState(true);
    StartBuffTime();
}

void Skill_PassiveOnHitBuffSelf::Update(Character& character, int milliseconds) {
    Skill::Update(character, milliseconds);
    if (!Services() || remainingTime_ <= 0) return;
    remainingTime_ -= milliseconds;
    // With 30 ms left and a step of 50, the timer drops to -20 and the off state is sent. The
    // guard above then returns on later calls, so the end is sent once.
    if (remainingTime_ < 1) SendState(false);
}

void Skill_PassiveOnHitBuffSelf::StopSkill(Character&) {
    if (!Services() || remainingTime_ <= 0) return;
    // With the timer cleared, the guard in Update keeps it from sending a second off state.
    remainingTime_ = 0;
    SendState(false);
}

void Skill_PassiveOnHitBuffSelf::ReceiveActiveUpdate(Character& character, const SkillActiveState& state,
                                                     bool fromOtherSide) {
    Skill::ReceiveActiveUpdate(character, state, fromOtherSide);
    ApplyBuffState(character, state.skillActive, fromOtherSide, false);
    // This also runs for an update from the other side, for which ApplyBuffState returns at once.
    ApplyActivatedVisualEffects(character, state.skillActive);
}

// ---- On life ----

Skill_PassiveOnLifeBuffSelf::Skill_PassiveOnLifeBuffSelf() { typeText_ = "^bPassive On-Life Buff Self"; }

void Skill_PassiveOnLifeBuffSelf::Update(Character& character, int milliseconds) {
    Skill::Update(character, milliseconds);
    if (!Services()) return;
    const float maximum = character.GetTotalCharAttribute(CharAttributeType::Life);
    // Without a maximum life there is no percentage to test.
    if (!(maximum > 0.0f)) return;
    const float threshold = GetSkillProfile().GetLifeMonitorPercent(GetCurrentLevel());
    const float percent = character.GetCurrentLife() / maximum * 100.0f;
    if (!triggered_) {
        // With 300 of 1000 life the percentage is 30, which triggers at a threshold of 30 or more,
        // since equality counts.
        if (percent <= threshold && IsSkillEnabled()) {
            triggered_ = true;
            risen_ = false;
            SendState(true);
            StartBuffTime();
        }
        return;
    }
    // Once life has been above the threshold, risen_ stays set, so a later fall neither stops nor
    // refills the countdown. The step that sees the rise is already charged: 5000 ms with a step
    // of 50 leaves 4950.
    if (percent > threshold) risen_ = true;
    if (!risen_) return;
    remainingTime_ -= milliseconds;
    if (remainingTime_ <= 0) {
        // risen_ stays true until the next trigger clears it. If life is at or under the threshold
        // at the next update, the buff can trigger again, provided the skill is enabled.
        triggered_ = false;
        SendState(false);
    }
}

void Skill_PassiveOnLifeBuffSelf::StopSkill(Character&) {
    if (!Services() || !triggered_) return;
    triggered_ = risen_ = false;
    remainingTime_ = 0;
    SendState(false);
}

void Skill_PassiveOnLifeBuffSelf::ReceiveActiveUpdate(Character& character, const SkillActiveState& state,
                                                      bool fromOtherSide) {
    Skill::ReceiveActiveUpdate(character, state, fromOtherSide);
    ApplyBuffState(character, state.skillActive, fromOtherSide, true);
    ApplyActivatedVisualEffects(character, state.skillActive);
    // The collected attributes change at both the start and the end of the buff, so the speed
    // update is requested for both.
    if (GetManager()) GetManager()->SetSpeedUpdateNeeded();
}

}  // namespace GAME
