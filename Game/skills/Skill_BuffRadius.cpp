/*
 * Runs auras that pulse around the caster. One family hands out a buff or debuff, the other
 * attacks foes, and each comes in a timed and a toggled form. Activation sets on_ and sends an
 * active update; while on_ holds, Update counts down to the next pulse and reports the characters
 * in range to TargetResult. on_ is the decision of the side that has services, whereas costs,
 * visuals and passive attributes follow the received active state. Update therefore does its
 * state-driven work even without services.
 */
#include "Game/skills/Skill_BuffRadius.h"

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

GAME_DEFINE_CLASS(Skill_BuffRadius, SkillActivated)
GAME_DEFINE_CLASS(Skill_BuffRadiusToggled, Skill_BuffRadius)
GAME_DEFINE_CLASS(Skill_BuffAttackRadiusToggled, SkillActivated)
GAME_DEFINE_CLASS(Skill_BuffAttackRadiusDuration, Skill_BuffAttackRadiusToggled)

namespace {
void CollectAround(const Skill& skill, const Character& caster, bool friends, std::vector<uint32_t>& out) {
    // Emptied first, so without an engine the caller sees no targets instead of old ones.
    out.clear();
    if (!gGameEngine) return;
    SkillProfile_Modifiers data;
    skill.GetSkillModifierData(data);
    gGameEngine->GetTargetsInRadius(caster.GetTeam(), caster.GetCoords().GetPosition(), data.targetRadius, out, 0,
                                    friends);
}
}  // namespace

// ---- Aura ----

Skill_BuffRadius::Skill_BuffRadius() {
    typeText_ = "^bBuff Other in Radius";
    primary_ = false;
    secondary_ = true;
    // The toggled form sets this to true, since it ends by a second activation rather than by
    // time.
    cooldownAtDeactivation_ = false;
}

void Skill_BuffRadius::Load(const LoadTable& table) {
    buffName_ = MakeFileNameKey(table.GetString("buffSkillName", ""));
    SetResourceName(Name(buffName_));
    const LoadTable* buff = buffName_.empty() ? nullptr : Objects().LoadTableFile(buffName_);
    // Without its buff record the aura has no profile and hands out nothing useful.
    if (buff) LoadResources(*buff);
    LoadOriginalSkillResource(table);
    // A debuff turns the search from friends to foes and suppresses the bonus in TargetResult.
    // Without a buff record the aura counts as a buff.
    debuff_ = buff && buff->GetBool("debufSkill");
}

void Skill_BuffRadius::CollectTargets(const Character& caster, std::vector<uint32_t>& out) const {
    CollectAround(*this, caster, !debuff_, out);
}

// Switches off here and tells the rest through the active update. services must not be null. The
// UI is not notified, so callers that stop the aura on request do that themselves.
void Skill_BuffRadius::SendOff(SkillServicesBase* services) {
    on_ = false;
    services->SendSkillActiveUpdate(GetObjectId(), SkillActiveState(0, false, false));
}

void Skill_BuffRadius::ActivateNow(Character& character, const Name&, uint32_t target, const WorldVec3& point) {
    SkillServicesBase* services = Services();
    if (!services) return;
    on_ = true;
    // There is no check for an aura already running, so casting again restarts its full time.
    remainingTime_ = totalTime_ = ActiveDurationMs(*this);
    // A full period passes before the first pulse. Since the report below carries the first flag
    // and gives no buff, the buff itself arrives with that pulse.
    pulseCountdown_ = pulsePeriod_;
    services->SendSkillActiveUpdate(GetObjectId(), SkillActiveState(0, true, false));
    NotifyUIOnActivate();
    std::vector<uint32_t> targets;
    CollectTargets(character, targets);
    if (!targets.empty()) {
        services->ClearHitIteration();
        // The last argument marks the activation report; the pulses in Update send false.
        services->SendTargetResult(GetObjectId(), targets, character.GetCoords(), NewSeed(), 0, true);
    }
    PrimaryActivateSecondarySkills(character, target, targets, point);
}

void Skill_BuffRadius::Update(Character& character, int milliseconds) {
    Skill::Update(character, milliseconds);
    if (SkillServicesBase* services = Services()) {
        // Runs before the pulse, so an aura that ends on this tick does not pulse once more.
        UpdateSkillController(services, milliseconds);
        if (on_) {
            pulseCountdown_ -= milliseconds;
            if (pulseCountdown_ < 1) {
                // Restarts at the full period and drops any overshoot. With a period of 1000 and
                // ticks of 16, the count reaches -8 on the 63rd tick and goes back to 1000, not
                // 992.
                pulseCountdown_ = pulsePeriod_;
                std::vector<uint32_t> targets;
                CollectTargets(character, targets);
                if (!targets.empty()) {
                    services->ClearHitIteration();
                    services->SendTargetResult(GetObjectId(), targets, character.GetCoords(), NewSeed(), 0, false);
                }
            }
        }
    }
    // Depends on the received state, not on on_, and so stands outside the services check.
    if (GetActiveState().skillActive) ApplyActiveCosts(character, milliseconds);
}

// Ends the aura when its time is up or the caster no longer holds a fitting weapon. The toggled
// form overrides this to drop the time limit.
void Skill_BuffRadius::UpdateSkillController(SkillServicesBase* services, int milliseconds) {
    if (!on_) return;
    remainingTime_ -= milliseconds;
    if (remainingTime_ <= 0 || !QualifyingWeapon()) SendOff(services);
}

// The two kinds of report do different work. The activation report gives the one-time bonus,
// unless this is a debuff, and sets off the secondary skills; a pulse only renews the buff for
// buffTimeToLive_, so a character that leaves the radius loses it when that runs out.
void Skill_BuffRadius::TargetResult(Character& caster, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                                    unsigned int, unsigned int, bool first) {
    for (uint32_t id : ids) {
        Character* target = Objects().GetObject<Character>(id);
        if (!target) continue;
        if (!first)
            ApplyBuffOnTarget(caster, *target, buffName_, buffTimeToLive_);
        else if (!debuff_)
            GiveSkillBonus(*this, *target);
    }
    if (first) ActivateSecondarySkills(caster, 0, ids, coords.GetPosition());
}

void Skill_BuffRadius::ReceiveActiveUpdate(Character& character, const SkillActiveState& state, bool quiet) {
    Skill::ReceiveActiveUpdate(character, state, quiet);
    // A quiet update restores the state without charging the cost again or playing sounds and the
    // activation effect. The visuals and the speed refresh below are needed either way.
    if (!quiet) {
        ApplyCost(state.skillActive);
        PlayActivatedSounds(character.GetCoords().GetPosition(), state.skillActive);
        if (state.skillActive) CreateTargetFx(character.GetCoords());
    }
    ApplyActivatedVisualEffects(character, state.skillActive);
    if (GetManager()) GetManager()->SetSpeedUpdateNeeded();
}

void Skill_BuffRadius::CollectPassiveCharAttributes(CharAttributeAccumulator& acc) const {
    // The caster pays only the profile's penalty here; the benefits reach characters through the
    // buff.
    if (GetActiveState().skillActive) GetSkillProfile().GetCharAttributesPenalty(acc, GetCurrentLevel());
}

void Skill_BuffRadius::StopSkill(Character&) {
    SkillServicesBase* services = Services();
    // Stopping an aura that is already off sends nothing.
    if (!services || !on_) return;
    SendOff(services);
    NotifyUIOnDeactivate();
}

// ---- Toggled aura ----

Skill_BuffRadiusToggled::Skill_BuffRadiusToggled() {
    typeText_ = "^bBuff Other in Radius - Toggled";
    cooldownAtDeactivation_ = true;
}

void Skill_BuffRadiusToggled::ActivateNow(Character& character, const Name&, uint32_t, const WorldVec3&) {
    SkillServicesBase* services = Services();
    if (!services) return;
    // Reset on both paths, so time left over from an earlier run cannot shorten the wait for the
    // first pulse.
    pulseCountdown_ = pulsePeriod_;
    // A second activation switches off and returns before any targets are gathered.
    if (on_) {
        SendOff(services);
        NotifyUIOnDeactivate();
        return;
    }
    on_ = true;
    services->SendSkillActiveUpdate(GetObjectId(), SkillActiveState(0, true, false));
    NotifyUIOnActivate();
    std::vector<uint32_t> targets;
    CollectTargets(character, targets);
    if (!targets.empty()) {
        services->ClearHitIteration();
        services->SendTargetResult(GetObjectId(), targets, character.GetCoords(), NewSeed(), 0, true);
    }
}

// The elapsed time is ignored: this form lasts until it is switched off, stopped or the weapon no
// longer fits.
void Skill_BuffRadiusToggled::UpdateSkillController(SkillServicesBase* services, int) {
    if (on_ && !QualifyingWeapon()) SendOff(services);
}

// ---- Attack aura ----

Skill_BuffAttackRadiusToggled::Skill_BuffAttackRadiusToggled() {
    typeText_ = "^bBuff Attack Radius - Toggled";
    primary_ = false;
    secondary_ = true;
    cooldownAtDeactivation_ = true;
}

void Skill_BuffAttackRadiusToggled::ActivateNow(Character&, const Name&, uint32_t, const WorldVec3&) {
    SkillServicesBase* services = Services();
    if (!services) return;
    // Flipped first, because the UI notice, the update and the mana setting below all read the new
    // value.
    on_ = !on_;
    on_ ? NotifyUIOnActivate() : NotifyUIOnDeactivate();
    services->SendSkillActiveUpdate(GetObjectId(), SkillActiveState(0, on_, false));
    // Follows the toggle, so mana is ignored from switching on until the activation that switches
    // off.
    SetIgnoreMana(on_);
}

void Skill_BuffAttackRadiusToggled::ReceiveActiveUpdate(Character& character, const SkillActiveState& state,
                                                        bool quiet) {
    Skill::ReceiveActiveUpdate(character, state, quiet);
    if (!quiet) {
        ApplyCost(state.skillActive);
        PlayActivatedSounds(character.GetCoords().GetPosition(), state.skillActive);
    }
    ApplyActivatedVisualEffects(character, state.skillActive);
    if (GetManager()) GetManager()->SetSpeedUpdateNeeded();
}

void Skill_BuffAttackRadiusToggled::Update(Character& character, int milliseconds) {
    Skill::Update(character, milliseconds);
    // Comes before the services check, so costs also run where no pulses are sent.
    if (GetActiveState().skillActive) ApplyActiveCosts(character, milliseconds);
    SkillServicesBase* services = Services();
    if (!services || !on_) return;
    pulseCountdown_ -= milliseconds;
    if (pulseCountdown_ >= 1) return;
    // Restarted even if no foe is found, so the next search waits a full period.
    pulseCountdown_ = pulsePeriod_;
    std::vector<uint32_t> foes;
    // false asks for foes instead of friends.
    CollectAround(*this, character, false, foes);
    if (foes.empty()) return;
    services->ClearHitIteration();
    services->SendTargetResult(GetObjectId(), foes, character.GetCoords(), NewSeed(), 0, false);
}

// Pulses land here as attacks rather than buffs. The reported seed is passed on to the attack, and
// the first flag is ignored because each report is treated alike.
void Skill_BuffAttackRadiusToggled::TargetResult(Character& caster, const std::vector<uint32_t>& ids,
                                                 const WorldCoords& coords, unsigned int seed, unsigned int, bool) {
    AttackEach(caster, ids, coords, seed, ParametersCombatStyle{0}, false, 0, 0.0f);
    ActivateSecondarySkills(caster, 0, ids, coords.GetPosition());
}

void Skill_BuffAttackRadiusToggled::StopSkill(Character&) {
    SkillServicesBase* services = Services();
    if (!services || !on_) return;
    on_ = false;
    services->SendSkillActiveUpdate(GetObjectId(), SkillActiveState(0, false, false));
}

// Unlike the buff aura, which gives its caster only a penalty, this one also adds the profile's
// attributes and those of the modifiers. The other Collect methods below follow the same pattern
// without the penalty, and all stay silent while the skill is inactive.
void Skill_BuffAttackRadiusToggled::CollectPassiveCharAttributes(CharAttributeAccumulator& acc) const {
    if (!GetActiveState().skillActive) return;
    GetSkillProfile().GetCharAttributes(acc, GetCurrentLevel());
    GetSkillProfile().GetCharAttributesPenalty(acc, GetCurrentLevel());
    AddModifierCharAttributes(acc);
}

void Skill_BuffAttackRadiusToggled::CollectPassiveSkillAttributes(SkillAttributeAccumulator& acc) const {
    if (!GetActiveState().skillActive) return;
    GetSkillProfile().GetSkillAttributes(acc, GetCurrentLevel());
    AddModifierSkillAttributes(acc);
}

void Skill_BuffAttackRadiusToggled::CollectPassiveRetaliationAttributes(CombatAttributeAccumulator& acc) const {
    if (!GetActiveState().skillActive) return;
    GetSkillProfile().GetRetaliationAttributes(acc, GetCurrentLevel());
    AddModifierRetaliationAttributes(acc);
}

void Skill_BuffAttackRadiusToggled::CollectPassiveDefenseAttributes(CombatAttributeAccumulator& acc) const {
    if (!GetActiveState().skillActive) return;
    GetSkillProfile().GetDefenseAttributes(acc, GetCurrentLevel());
    AddModifierDefenseAttributes(acc);
}

void Skill_BuffAttackRadiusToggled::CollectPassiveRacialBonusDefense(const std::vector<std::string>& races,
                                                                     RacialBonus_Defense& bonus) const {
    if (!GetActiveState().skillActive) return;
    GetSkillProfile().GetRacialBonusDefense(races, bonus, GetCurrentLevel());
    AddModifierRacialBonusDefense(races, bonus);
}

// Ends by time, so the cooldown setting made by the toggled base constructor is reversed.
Skill_BuffAttackRadiusDuration::Skill_BuffAttackRadiusDuration() { cooldownAtDeactivation_ = false; }

// Replaces the toggle: activating again while on restarts the time instead of switching off.
void Skill_BuffAttackRadiusDuration::ActivateNow(Character&, const Name&, uint32_t, const WorldVec3&) {
    SkillServicesBase* services = Services();
    if (!services) return;
    on_ = true;
    remainingTime_ = totalTime_ = ActiveDurationMs(*this);
    services->SendSkillActiveUpdate(GetObjectId(), SkillActiveState(0, true, false));
}

void Skill_BuffAttackRadiusDuration::Update(Character& character, int milliseconds) {
    // The base does the costs and the pulse before time is counted, so the tick on which the aura
    // runs out can still attack.
    Skill_BuffAttackRadiusToggled::Update(character, milliseconds);
    SkillServicesBase* services = Services();
    if (!services || !on_) return;
    remainingTime_ -= milliseconds;
    // Less than one millisecond left counts as over: from 10 left, a 16 ms tick gives -6 and ends
    // it.
    if (remainingTime_ >= 1) return;
    on_ = false;
    services->SendSkillActiveUpdate(GetObjectId(), SkillActiveState(0, false, false));
}

}  // namespace GAME
