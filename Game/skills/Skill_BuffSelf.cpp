/*
 * Buffs that a character casts on itself: plain switches, timed ones, and a shield that lasts
 * until its pool is used up. ActivateNow only sets on_ and sends an active update;
 * ReceiveActiveUpdate then pays the cost, plays the effects and loads the absorption values. The
 * switch on_ drives the timers and the switching off, while the active state gates running costs,
 * attributes and invulnerability, so the two must not be mixed up. Subclasses extend Update and
 * ReceiveActiveUpdate by calling the parent's first.
 */
#include "Game/skills/Skill_BuffSelf.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Engine/Engine.h"
#include "Game/attributes/DurationDamageManager.h"
#include "Game/characters/Character.h"
#include "Game/core/ModuleEntry.h"
#include "Game/skills/SkillBuffHelpers.h"
#include "Game/skills/SkillProfile.h"
#include "Game/skills/SkillServicesBase.h"

namespace GAME {

GAME_DEFINE_CLASS(Skill_BuffSelfToggled, SkillActivated)
GAME_DEFINE_CLASS(Skill_BuffSelfDuration, Skill_BuffSelfToggled)
GAME_DEFINE_CLASS(Skill_BuffSelfColossus, Skill_BuffSelfDuration)
GAME_DEFINE_CLASS(Skill_BuffSelfImmobilize, Skill_BuffSelfDuration)
GAME_DEFINE_CLASS(Skill_BuffSelfInvulnerable, Skill_BuffSelfDuration)
GAME_DEFINE_CLASS(Skill_BuffSelfShield, Skill_BuffSelfToggled)

// ---- Toggled ----

Skill_BuffSelfToggled::Skill_BuffSelfToggled() {
    typeText_ = "^bBuff Self - Toggled";
    primary_ = false;
    secondary_ = true;
    cooldownAtDeactivation_ = true;
}

void Skill_BuffSelfToggled::Install(Character* character) {
    if (character) character->AddCombatFilter(this);
}

void Skill_BuffSelfToggled::UnInstall(Character* character) {
    // Pairs with Install, which handed this very object to the character as a filter.
    if (character) character->RemoveCombatFilter(this);
    SkillActivatedBuffSelf::UnInstall(character);
}

// Each use flips the switch, so the first sends an active update with true and the next one with
// false. Without services the method leaves on_ as it was, which keeps the switch in step with
// what has been sent.
void Skill_BuffSelfToggled::ActivateNow(Character&, const Name&, uint32_t, const WorldVec3&) {
    SkillServicesBase* services = Services();
    if (!services) return;
    on_ = !on_;
    on_ ? NotifyUIOnActivate() : NotifyUIOnDeactivate();
    services->SendSkillActiveUpdate(GetObjectId(), SkillActiveState(0, on_, false));
    SetIgnoreMana(on_);
}

void Skill_BuffSelfToggled::ReceiveActiveUpdate(Character& character, const SkillActiveState& state, bool quiet) {
    Skill::ReceiveActiveUpdate(character, state, quiet);
    const WorldVec3 at = character.GetCoords().GetPosition();
    // A quiet update restores the state without charging or rewarding it again. A loud one runs
    // this block for switching off too, but the target effect, bonus and secondary skills are only
    // for switching on.
    if (!quiet) {
        ApplyCost(state.skillActive);
        PlayActivatedSounds(at, state.skillActive);
        if (state.skillActive) {
            CreateTargetFx(character.GetCoords());
            GiveSkillBonus(*this, character);
            ActivateSecondarySkills(character, 0, {character.GetObjectId()}, at);
        }
    }
    ApplyActivatedVisualEffects(character, state.skillActive);
    // Counts() depends on the active state, so attributes that bear on speed may have just come or
    // gone.
    if (GetManager()) GetManager()->SetSpeedUpdateNeeded();
    // Needed for quiet updates as well, or the buff would be active with no absorption. An update
    // that says active refills a partly used pool.
    InitializeBuff();
}

// The pool and its total start equal, so the shield's remaining and total values begin as a full
// bar. When inactive all three values are zero.
void Skill_BuffSelfToggled::InitializeBuff() {
    if (GetActiveState().skillActive) {
        damageAbsorption_ = absorptionTotal_ = GetSkillProfile().GetDamageAbsorption(GetCurrentLevel());
        reductionPercent_ = GetSkillProfile().GetDamageAbsorptionPercent(GetCurrentLevel());
    } else {
        damageAbsorption_ = absorptionTotal_ = reductionPercent_ = 0.0f;
    }
}

void Skill_BuffSelfToggled::Update(Character& character, int milliseconds) {
    Skill::Update(character, milliseconds);
    // Costs follow the received active state, not on_, so they are not charged merely because the
    // switch was set.
    if (GetActiveState().skillActive) ApplyActiveCosts(character, milliseconds);
}

void Skill_BuffSelfToggled::SwitchOff() {
    // Cleared before sending, so the timer and pool checks in the subclasses, which test on_, ask
    // for the end once and not on each later update.
    on_ = false;
    if (SkillServicesBase* services = Services())
        services->SendSkillActiveUpdate(GetObjectId(), SkillActiveState(0, false, false));
}

void Skill_BuffSelfToggled::StopSkill(Character&) {
    if (Services() && on_) {
        SwitchOff();
        NotifyUIOnDeactivate();
    }
    suppressAttributes_ = false;
}

// Returns the damage that is left. Types the profile does not qualify pass unchanged; the others
// go through the percentage and pool that InitializeBuff loaded.
float Skill_BuffSelfToggled::ModifyDamage(float damage, CombatAttributeType type) {
    if (!GetSkillProfile().IsQualifyingDamage(type)) return damage;
    return ShieldDamage(damage, reductionPercent_, damageAbsorption_);
}

// The collectors from here on share one pattern: nothing unless Counts(), then the profile's
// values at the current level, then those of the modifiers. Counts() is also false while a
// colossus is still scaling.
void Skill_BuffSelfToggled::CollectPassiveCharAttributes(CharAttributeAccumulator& acc) const {
    if (!Counts()) return;
    GetSkillProfile().GetCharAttributes(acc, GetCurrentLevel());
    // An aura keeps only the penalties for its caster; a self buff has no other receiver, so
    // bonuses and penalties both land here.
    GetSkillProfile().GetCharAttributesPenalty(acc, GetCurrentLevel());
    AddModifierCharAttributes(acc);
}

void Skill_BuffSelfToggled::CollectPassiveSkillAttributes(SkillAttributeAccumulator& acc) const {
    if (!Counts()) return;
    GetSkillProfile().GetSkillAttributes(acc, GetCurrentLevel());
    AddModifierSkillAttributes(acc);
}

void Skill_BuffSelfToggled::CollectPassiveOffensiveDamageAttributes(CombatAttributeAccumulator& acc) const {
    if (!Counts()) return;
    GetSkillProfile().GetOffensiveDamageAttributes(acc, GetCurrentLevel());
    AddModifierOffensiveDamageAttributes(acc);
}

void Skill_BuffSelfToggled::CollectPassiveOffensiveModifierAttributes(CombatAttributeAccumulator& acc) const {
    if (!Counts()) return;
    GetSkillProfile().GetOffensiveModifierAttributes(acc, GetCurrentLevel());
    AddModifierOffensiveModifierAttributes(acc);
}

void Skill_BuffSelfToggled::CollectPassiveRetaliationAttributes(CombatAttributeAccumulator& acc) const {
    if (!Counts()) return;
    GetSkillProfile().GetRetaliationAttributes(acc, GetCurrentLevel());
    AddModifierRetaliationAttributes(acc);
}

void Skill_BuffSelfToggled::CollectPassiveDefenseAttributes(CombatAttributeAccumulator& acc) const {
    if (!Counts()) return;
    GetSkillProfile().GetDefenseAttributes(acc, GetCurrentLevel());
    AddModifierDefenseAttributes(acc);
}

void Skill_BuffSelfToggled::CollectPassiveRacialBonusDamage(const std::vector<std::string>& races,
                                                            RacialBonus_Damage& bonus) const {
    if (!Counts()) return;
    GetSkillProfile().GetRacialBonusDamage(races, bonus, GetCurrentLevel());
    AddModifierRacialBonusDamage(races, bonus);
}

void Skill_BuffSelfToggled::CollectPassiveRacialBonusDefense(const std::vector<std::string>& races,
                                                             RacialBonus_Defense& bonus) const {
    if (!Counts()) return;
    GetSkillProfile().GetRacialBonusDefense(races, bonus, GetCurrentLevel());
    AddModifierRacialBonusDefense(races, bonus);
}

// ---- Duration ----

Skill_BuffSelfDuration::Skill_BuffSelfDuration() {
    typeText_ = "^bBuff Self - Duration";
    // The toggled constructor has already run and set this to true, so it has to be undone here.
    cooldownAtDeactivation_ = false;
}

// Sets the switch instead of flipping it: a use while already on does not end the buff but starts
// the full duration again.
void Skill_BuffSelfDuration::ActivateNow(Character&, const Name&, uint32_t, const WorldVec3&) {
    SkillServicesBase* services = Services();
    if (!services) return;
    on_ = true;
    remainingTime_ = totalTime_ = ActiveDurationMs(*this);
    services->SendSkillActiveUpdate(GetObjectId(), SkillActiveState(0, true, false));
}

// Counts down only where there are services and the switch is on. With 1000 ms left and updates of
// 400 ms the time goes 600, 200, -200, and the third update switches off. A duration of 0 ends on
// the first update.
void Skill_BuffSelfDuration::Update(Character& character, int milliseconds) {
    Skill_BuffSelfToggled::Update(character, milliseconds);
    if (!Services() || !on_) return;
    remainingTime_ -= milliseconds;
    if (remainingTime_ < 1) SwitchOff();
}

// ---- Colossus ----

Skill_BuffSelfColossus::Skill_BuffSelfColossus() { typeText_ = "^bBuff Self - Colossus"; }

void Skill_BuffSelfColossus::ReceiveActiveUpdate(Character& character, const SkillActiveState& state, bool quiet) {
    // The toggled handling (cost, sounds, bonus, secondary skills, effects) runs once.
    Skill_BuffSelfToggled::ReceiveActiveUpdate(character, state, quiet);
    scaling_ = true;
    scaleTime_ = GetSkillProfile().GetActorScaleTime();
    // Growing and shrinking share the same path. The step is the distance from the present scale,
    // so a change of direction halfway still takes the full scale time: from 1.0 to 1.5 in 1000 ms
    // is 0.05 per 100 ms, but back from 1.2 to 1.0 is 0.02.
    targetScale_ = state.skillActive ? GetSkillProfile().GetActorScale() : character.GetBaseScale();
    scaleStep_ = std::fabs(targetScale_ - character.GetScale());
    // A quiet update shows no growth; the caster has the final size at once.
    if (quiet) Scale(character, 0, true);
}

void Skill_BuffSelfColossus::Update(Character& character, int milliseconds) {
    Skill_BuffSelfDuration::Update(character, milliseconds);
    // Must come before suppressAttributes_ is set, because Scale clears scaling_ on the update
    // that reaches the target.
    if (scaling_) Scale(character, milliseconds, false);
    // The attributes count from the frame the growth completes.
    suppressAttributes_ = scaling_;
}

// Moves the scale in a straight line towards targetScale_. The early returns leave scaling_ true
// for another update; a step that reaches or passes the target is cut to exactly that value, so an
// infinite step also lands on it.
void Skill_BuffSelfColossus::Scale(Character& character, int milliseconds, bool immediate) {
    if (immediate) {
        scaleTime_ = 0;
        scaling_ = false;
        character.SetScale(targetScale_);
        return;
    }
    const float current = character.GetScale();
    // Without a scale time the whole step is taken on the first update.
    const float change = scaleTime_ > 0
                             ? static_cast<float>(milliseconds) / static_cast<float>(scaleTime_) * scaleStep_
                             : std::numeric_limits<float>::infinity();
    if (current < targetScale_) {
        const float grown = current + change;
        if (grown < targetScale_) return character.SetScale(grown);
        scaling_ = false;
        // The extents change once, on arrival, and not with each partial step.
        character.SetExtentsLarge();
        character.SetScale(targetScale_);
    } else if (current == targetScale_) {
        // Already at the target, as when the buff ends before any growth, so only the flag is
        // cleared.
        scaling_ = false;
    } else {
        const float shrunk = current - change;
        if (shrunk > targetScale_) return character.SetScale(shrunk);
        scaling_ = false;
        character.SetExtentsSmall();
        character.SetScale(targetScale_);
    }
}

// ---- Immobilise ----

Skill_BuffSelfImmobilize::Skill_BuffSelfImmobilize() {
    typeText_ = "^bBuff Self - Immoblize";
    disruptionRestartsCooldown_ = false;
}

void Skill_BuffSelfImmobilize::Update(Character& character, int milliseconds) {
    Skill_BuffSelfDuration::Update(character, milliseconds);
    if (!GetActiveState().skillActive) return;
    effectCountdown_ -= milliseconds;
    if (effectCountdown_ >= 1) return;
    // The countdown starts at 0, so the first active update applies the effect. Overshoot is
    // dropped and at most one application is made per update: with updates of 40 ms it goes 100,
    // 60, 20, -20, giving one every 120 ms.
    effectCountdown_ = effectPeriod_;
    DurationDamageManager& durations = character.GetDurationDamageMgr();
    durations.AddFixedDamage(CombatAttributeType::Immobilize, 1.0f, effectDuration_);
    durations.EndAttack();
}

// ---- Invulnerable ----

Skill_BuffSelfInvulnerable::Skill_BuffSelfInvulnerable() { typeText_ = "^bBuff Self - Invulnerable"; }

// An empty race list in the profile covers every attacker. Otherwise one shared race is enough,
// and an attacker without races is not covered.
bool Skill_BuffSelfInvulnerable::ProvidesInvulnerability(const std::vector<std::string>& attackerRaces) {
    if (!GetActiveState().skillActive) return false;
    const std::vector<std::string>& races = GetSkillProfile().GetRacialProfile();
    if (races.empty()) return true;
    return std::any_of(attackerRaces.begin(), attackerRaces.end(), [&races](const std::string& race) {
        return std::find(races.begin(), races.end(), race) != races.end();
    });
}

// ---- Shield ----

Skill_BuffSelfShield::Skill_BuffSelfShield() {
    typeText_ = "^bBuff Self - Shield";
    cooldownAtDeactivation_ = true;
}

// Using the shield never turns it off; that is left to Update, once the pool is spent, and to
// StopSkill.
void Skill_BuffSelfShield::ActivateNow(Character&, const Name&, uint32_t, const WorldVec3&) {
    SkillServicesBase* services = Services();
    if (!services) return;
    on_ = true;
    services->SendSkillActiveUpdate(GetObjectId(), SkillActiveState(0, true, false));
}

float Skill_BuffSelfShield::ModifyDamage(float damage, CombatAttributeType type) {
    if (!GetSkillProfile().IsQualifyingDamage(type)) {
        gEngine->LogChannel(0, gLogCombat, "^bShield: Ignored non-qualified damage (%f)", damage);
        return damage;
    }
    // The percentage comes off first, so the pool pays only for what remains. If 100 remains and
    // the pool holds 30, 30 is absorbed, the pool drops to 0 and 70 is returned.
    damage = ShieldReduce(damage, reductionPercent_);
    if (!(damageAbsorption_ > 0.0f)) return damage;
    // Taking the smaller value keeps the pool from going below zero.
    const float absorbed = std::min(damage, damageAbsorption_);
    damageAbsorption_ -= absorbed;
    gEngine->LogChannel(0, gLogCombat, "^bShield: Absorbed (%f) of (%f) damage, shield remaining (%f)", absorbed,
                        damage, damageAbsorption_);
    return damage - absorbed;
}

void Skill_BuffSelfShield::Update(Character& character, int milliseconds) {
    Skill_BuffSelfToggled::Update(character, milliseconds);
    // ActivateNow sets on_, but the pool is filled only by the active update. That update has to
    // be handled before this test, or the empty pool would end the shield at once.
    if (Services() && on_ && damageAbsorption_ <= 0.0f) SwitchOff();
}

bool Skill_BuffSelfShield::SetAvailability(bool, bool) {
    if (on_) {
        reason_ = UseQuery_CoolingDown;
        return false;
    }
    // Both arguments are replaced by false, so a caller cannot have mana or cooldown ignored for
    // the shield.
    return SkillActivatedBuffSelf::SetAvailability(false, false);
}

}  // namespace GAME
