/*
 * Implements two toggled skills that wait for their owner to be hit and then fire by chance.
 * ActivateNow flips the toggle, OnHitActivation makes the roll and starts the buff or wave, and
 * Update runs the timers. Those steps need the skill services and announce changes through
 * SendSkillActiveUpdate. In the messages the first flag says the skill is toggled on and the
 * second that a buff or wave has been set off. ReceiveActiveUpdate answers them with costs, sounds
 * and effects, and the collecting methods read the same flags from the active state.
 */
#include "Game/skills/Skill_OnHit.h"

#include "Engine/Engine.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/characters/Character.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/RandomUniform.h"
#include "Game/skills/SkillBuffHelpers.h"
#include "Game/skills/SkillProfile.h"
#include "Game/skills/SkillServicesBase.h"
#include "Game/world/RadiusMagic.h"

namespace GAME {

GAME_DEFINE_CLASS(Skill_OnHitBuffSelf, SkillActivated)
GAME_DEFINE_CLASS(Skill_OnHitAttackRadius, SkillActivated)

namespace {
constexpr const char* kSkillOnHitSource = "Project/Game/Skill_OnHit";

// The draw is taken even while the kind's own cooldown makes the chance 0,
// so the shared generator advances alike whether it may fire or not.
bool ChanceFires(const Skill& skill, int32_t cooldownRemaining) {
    if (!gGameEngine) return false;
    const float roll = gGameEngine->GetRandomGen().FGenerate(0.1f, 100.0f);
    const float chance =
        cooldownRemaining > 0 ? 0.0f : skill.GetSkillProfile().GetActivationChance(skill.GetCurrentLevel());
    // The roll runs from 0.1 to 100, so a chance of 0 cannot fire and a chance of 100 does. With a
    // chance of 25, a roll of 24.9 fires and one of 25.1 does not.
    return roll <= chance;
}

}  // namespace

// ---- On-hit self buff ----

Skill_OnHitBuffSelf::Skill_OnHitBuffSelf() {
    typeText_ = "^bBuff Self - Activated On Hit";
    secondary_ = true;
}

// Flips the toggle and announces it without the transition flag, so switching on does not start
// the buff; that waits for a hit.
void Skill_OnHitBuffSelf::ActivateNow(Character&, const Name&, uint32_t, const WorldVec3&) {
    SkillServicesBase* services = Services();
    if (!services) return;
    toggledOn_ = !toggledOn_;
    toggledOn_ ? NotifyUIOnActivate() : NotifyUIOnDeactivate();
    services->SendSkillActiveUpdate(GetObjectId(), SkillActiveState(0, toggledOn_, false));
    SetIgnoreMana(toggledOn_);
}

void Skill_OnHitBuffSelf::OnHitActivation(Character&, const ParametersCombat&) {
    SkillServicesBase* services = Services();
    // These exits come before the roll, so a hit while toggled off or while the buff still runs
    // takes no random number, unlike a hit during the cooldown.
    if (!services || !toggledOn_ || remainingTime_ >= 1) return;
    if (!ChanceFires(*this, cooldownRemaining_)) return;
    services->SendSkillActiveUpdate(GetObjectId(), SkillActiveState(0, true, true));
    // Both start equal; Update lowers the remaining time while the total stays for the tracking
    // methods to compare against.
    remainingTime_ = totalTime_ = ActiveDurationMs(*this);
}

void Skill_OnHitBuffSelf::Update(Character& character, int milliseconds) {
    Skill::Update(character, milliseconds);
    if (SkillServicesBase* services = Services()) {
        // Counted down before the buff's expiry is handled, so a cooldown set below is not
        // shortened by the same update. It runs while toggled off too, and may end below zero,
        // since the tests ask only whether it is above zero.
        if (cooldownRemaining_ > 0) cooldownRemaining_ -= milliseconds;
        if (toggledOn_ && remainingTime_ > 0) {
            // With 500 ms left and updates of 300 ms, the time goes to 200 and then -100, and the
            // buff ends on the second update.
            remainingTime_ -= milliseconds;
            if (remainingTime_ < 1) {
                // The buff ends; the toggle stays.
                cooldownRemaining_ = static_cast<int32_t>(GetCooldownTime());
                services->SendSkillActiveUpdate(GetObjectId(), SkillActiveState(0, true, false));
            }
        }
    }
    // Outside the services block and driven by the received state, so it also runs where there are
    // no services.
    if (GetActiveState().skillActive) ApplyActiveCosts(character, milliseconds);
}

void Skill_OnHitBuffSelf::StopSkill(Character&) {
    SkillServicesBase* services = Services();
    // A second stop finds the toggle already off and sends nothing.
    if (!services || !toggledOn_) return;
    toggledOn_ = false;
    services->SendSkillActiveUpdate(GetObjectId(), SkillActiveState(0, false, false));
}

// The base class takes in the state first. Cost, target effect and hit sound belong to the start
// of a buff. Toggle changes and the end of a buff arrive without the transition flag and reach the
// sound branch instead. Updates from the other side skip both branches but still refresh the
// visual effects.
void Skill_OnHitBuffSelf::ReceiveActiveUpdate(Character& character, const SkillActiveState& state,
                                              bool fromOtherSide) {
    Skill::ReceiveActiveUpdate(character, state, fromOtherSide);
    const WorldVec3 at = character.GetCoords().GetPosition();
    if (!fromOtherSide) {
        if (state.skillTransition) {
            ApplyCost(true);
            CreateTargetFx(character.GetCoords());
            PlayHitSound(at);
        } else {
            PlayActivatedSounds(at, state.skillActive);
        }
    }
    ApplyActivatedVisualEffects(character, state.skillActive);
    // The new state changes which character attributes are collected, so speeds must be worked out
    // again.
    if (GetManager()) GetManager()->SetSpeedUpdateNeeded();
}

void Skill_OnHitBuffSelf::CollectPassiveCharAttributes(CharAttributeAccumulator& acc) const {
    // Penalties are added here once for both states: toggled on without the buff gives the penalty
    // alone, and with the buff the bonuses and modifiers join it.
    if (GetActiveState().skillActive) GetSkillProfile().GetCharAttributesPenalty(acc, GetCurrentLevel());
    if (!BuffRuns()) return;
    GetSkillProfile().GetCharAttributes(acc, GetCurrentLevel());
    AddModifierCharAttributes(acc);
}

void Skill_OnHitBuffSelf::CollectPassiveSkillAttributes(SkillAttributeAccumulator& acc) const {
    // The transition flag alone is enough here and in the collectors below, because the messages
    // this skill sends set it only together with the active flag.
    if (!GetActiveState().skillTransition) return;
    GetSkillProfile().GetSkillAttributes(acc, GetCurrentLevel());
    AddModifierSkillAttributes(acc);
}

void Skill_OnHitBuffSelf::CollectPassiveOffensiveDamageAttributes(CombatAttributeAccumulator& acc) const {
    if (!GetActiveState().skillTransition) return;
    GetSkillProfile().GetOffensiveDamageAttributes(acc, GetCurrentLevel());
    AddModifierOffensiveDamageAttributes(acc);
}

void Skill_OnHitBuffSelf::CollectPassiveOffensiveModifierAttributes(CombatAttributeAccumulator& acc) const {
    if (!GetActiveState().skillTransition) return;
    GetSkillProfile().GetOffensiveModifierAttributes(acc, GetCurrentLevel());
    AddModifierOffensiveModifierAttributes(acc);
}

void Skill_OnHitBuffSelf::CollectPassiveRetaliationAttributes(CombatAttributeAccumulator& acc) const {
    if (!GetActiveState().skillTransition) return;
    GetSkillProfile().GetRetaliationAttributes(acc, GetCurrentLevel());
    AddModifierRetaliationAttributes(acc);
}

void Skill_OnHitBuffSelf::CollectPassiveDefenseAttributes(CombatAttributeAccumulator& acc) const {
    if (!GetActiveState().skillTransition) return;
    GetSkillProfile().GetDefenseAttributes(acc, GetCurrentLevel());
    AddModifierDefenseAttributes(acc);
}

// Races are matched by the profile and again by the attached modifiers, both inside the buff's
// time.
void Skill_OnHitBuffSelf::CollectPassiveRacialBonusDamage(const std::vector<std::string>& races,
                                                          RacialBonus_Damage& bonus) const {
    if (!GetActiveState().skillTransition) return;
    GetSkillProfile().GetRacialBonusDamage(races, bonus, GetCurrentLevel());
    AddModifierRacialBonusDamage(races, bonus);
}

void Skill_OnHitBuffSelf::CollectPassiveRacialBonusDefense(const std::vector<std::string>& races,
                                                           RacialBonus_Defense& bonus) const {
    if (!GetActiveState().skillTransition) return;
    GetSkillProfile().GetRacialBonusDefense(races, bonus, GetCurrentLevel());
    AddModifierRacialBonusDefense(races, bonus);
}

// ---- On-hit wave ----

Skill_OnHitAttackRadius::Skill_OnHitAttackRadius() { typeText_ = "^bAttack Radius - Activated On Hit"; }

void Skill_OnHitAttackRadius::ActivateNow(Character&, const Name&, uint32_t, const WorldVec3&) {
    SkillServicesBase* services = Services();
    if (!services) return;
    toggledOn_ = !toggledOn_;
    toggledOn_ ? NotifyUIOnActivate() : NotifyUIOnDeactivate();
    services->SendSkillActiveUpdate(GetObjectId(), SkillActiveState(0, toggledOn_, false));
    SetIgnoreMana(toggledOn_);
}

void Skill_OnHitAttackRadius::OnHitActivation(Character& character, const ParametersCombat&) {
    SkillServicesBase* services = Services();
    // Foes still pending mean the last wave is on its way, and a new one would overwrite its
    // centre and clock. As with the buff, these exits take no random number.
    if (!services || !toggledOn_ || !pending_.empty()) return;
    if (!ChanceFires(*this, cooldownRemaining_)) return;
    elapsed_ = 0;
    expansionTime_ = GetSkillProfile().GetRadiusTime(GetCurrentLevel());
    // The centre is fixed at the moment of the hit, so the wave does not follow the owner
    // afterwards.
    centre_ = character.GetCoords().GetPosition();
    // Starts with the wave, where the buff skill starts its cooldown only when the buff ends.
    cooldownRemaining_ = static_cast<int32_t>(GetCooldownTime());
    SkillProfile_Modifiers data;
    GetSkillModifierData(data);
    // The targets are chosen once. A foe that walks in later is not added, and if nobody is in
    // range the cooldown and the message still go ahead.
    if (gGameEngine) gGameEngine->GetTargetsInRadius(character.GetTeam(), centre_, data.targetRadius, pending_, 0, false);
    services->SendSkillActiveUpdate(GetObjectId(), SkillActiveState(0, true, true));
}

void Skill_OnHitAttackRadius::Update(Character& character, int milliseconds) {
    Skill::Update(character, milliseconds);
    if (SkillServicesBase* services = Services()) {
        if (cooldownRemaining_ > 0) cooldownRemaining_ -= milliseconds;
        if (!pending_.empty()) {
            elapsed_ += milliseconds;
            // One unit of radius per expansion time; without one the whole wave hits at once.
            const bool whole = expansionTime_ <= 0;
            // With an expansion time of 200 ms, 500 ms after the hit the front is at 2.5: a foe 2
            // units from the centre is hit and one at 3 stays pending.
            const float front = whole ? 0.0f : static_cast<float>(elapsed_) / static_cast<float>(expansionTime_);
            std::vector<uint32_t> hits;
            // Compacts the list in place. The write position never passes the read position, and
            // the resize waits until the loop is done because it could invalidate the iterators.
            size_t kept = 0;
            for (uint32_t id : pending_) {
                const Character* target = Objects().GetObject<Character>(id);
                // A foe whose object is gone falls out of the list; otherwise it would stay
                // pending and block the next wave.
                if (!target) continue;
                // Uses the foe's present position, so one moving outward is reached later.
                if (whole || (target->GetCoords().GetPosition() - centre_).Length() <= front)
                    hits.push_back(id);
                else
                    pending_[kept++] = id;
            }
            // Foes just hit leave the list here, so a wave hits each of them once.
            pending_.resize(kept);
            if (!hits.empty()) {
                services->ClearHitIteration();
                services->SendTargetResult(GetObjectId(), hits, WorldCoords(centre_), NewSeed(), 0, false);
            }
        }
    }
    if (GetActiveState().skillActive) ApplyActiveCosts(character, milliseconds);
}

void Skill_OnHitAttackRadius::TargetResult(Character& owner, const std::vector<uint32_t>& ids,
                                           const WorldCoords& coords, unsigned int seed, unsigned int, bool) {
    if (ids.empty()) return;
    AttackEach(owner, ids, coords, seed, ParametersCombatStyle{0}, false, 0, 0.0f);
    // Runs once per result, not once per wave: a wave that reaches foes in three separate updates
    // triggers the secondary skills three times, each time with that batch and the wave's centre.
    ActivateSecondarySkills(owner, 0, ids, coords.GetPosition());
}

// Leaves the pending foes alone. Update does not test the toggle for them, so a wave already on
// its way goes on.
void Skill_OnHitAttackRadius::StopSkill(Character&) {
    SkillServicesBase* services = Services();
    if (!services || !toggledOn_) return;
    toggledOn_ = false;
    services->SendSkillActiveUpdate(GetObjectId(), SkillActiveState(0, false, false));
    NotifyUIOnDeactivate();
}

void Skill_OnHitAttackRadius::ReceiveActiveUpdate(Character& character, const SkillActiveState& state,
                                                  bool fromOtherSide) {
    Skill::ReceiveActiveUpdate(character, state, fromOtherSide);
    const WorldVec3 at = character.GetCoords().GetPosition();
    // A wave's message shows the ring on both sides and returns before the cost and the toggle's
    // sounds and effects. This skill's cost therefore goes with the toggle, where the buff skill's
    // goes with each firing.
    if (state.skillTransition) {
        if (!fromOtherSide) PlayHitSound(at);
        SkillProfile_Modifiers data;
        // Radius from the same call that OnHitActivation uses to pick its targets.
        GetSkillModifierData(data);
        CreateVisualEffect(character.GetCoords(), data.targetRadius,
                           GetSkillProfile().GetRadiusTime(GetCurrentLevel()));
        return;
    }
    if (!fromOtherSide) {
        ApplyCost(state.skillActive);
        PlayActivatedSounds(at, state.skillActive);
    }
    ApplyActivatedVisualEffects(character, state.skillActive);
}

// Makes up to two separate things, a ring and a plain effect; either name may be empty. An object
// made here must be destroyed here unless the world accepts it.
void Skill_OnHitAttackRadius::CreateVisualEffect(const WorldCoords& coords, float radius, int time) {
    World* world = gEngine->GetWorld();
    const std::string& ringName = GetSkillProfile().GetRadiusMagicName();
    if (!ringName.empty()) {
        if (Object* made = Objects().CreateObjectFromFile(ringName)) {
            // The name comes from data and could load another class, so the type is checked before
            // the static cast.
            if (!made->GetClassInfo().IsA(RadiusMagic::classInfo)) {
                Objects().DestroyObjectEx(made, kSkillOnHitSource, __LINE__);
            } else {
                auto* ring = static_cast<RadiusMagic*>(made);
                ring->SetEffect(radius, static_cast<float>(time));
                // Built from the position alone, so the owner's rotation is not carried over; the
                // ring is then raised by one unit.
                WorldCoords raised(coords.GetPosition());
                raised.Translate(Vec3(0, 1.0f, 0));
                ring->SetPhysicsType(0);
                if (!world || !world->AddEntity(ring, raised)) Objects().DestroyObjectEx(ring, kSkillOnHitSource, __LINE__);
            }
        }
    }
    const std::string& effect = GetSkillProfile().GetRadiusEffectName();
    if (effect.empty()) return;
    if (auto* entity = Objects().CreateObjectFromFile<Entity>(effect))
        if (!world || !world->AddEntity(entity, WorldCoords(coords.GetPosition())))
            Objects().DestroyObjectEx(entity, kSkillOnHitSource, __LINE__);
}

// Only the character (with penalties), skill, retaliation, defence and racial-defence shares, while toggled on.
void Skill_OnHitAttackRadius::CollectPassiveCharAttributes(CharAttributeAccumulator& acc) const {
    // Tests the active flag, not the transition flag: no message marks the end of a wave, so the
    // transition flag cannot tell whether one is still running.
    if (!GetActiveState().skillActive) return;
    GetSkillProfile().GetCharAttributes(acc, GetCurrentLevel());
    GetSkillProfile().GetCharAttributesPenalty(acc, GetCurrentLevel());
    AddModifierCharAttributes(acc);
}

void Skill_OnHitAttackRadius::CollectPassiveSkillAttributes(SkillAttributeAccumulator& acc) const {
    if (!GetActiveState().skillActive) return;
    GetSkillProfile().GetSkillAttributes(acc, GetCurrentLevel());
    AddModifierSkillAttributes(acc);
}

void Skill_OnHitAttackRadius::CollectPassiveRetaliationAttributes(CombatAttributeAccumulator& acc) const {
    if (!GetActiveState().skillActive) return;
    GetSkillProfile().GetRetaliationAttributes(acc, GetCurrentLevel());
    AddModifierRetaliationAttributes(acc);
}

void Skill_OnHitAttackRadius::CollectPassiveDefenseAttributes(CombatAttributeAccumulator& acc) const {
    if (!GetActiveState().skillActive) return;
    GetSkillProfile().GetDefenseAttributes(acc, GetCurrentLevel());
    AddModifierDefenseAttributes(acc);
}

// Follows the toggle too, so this defence holds between waves and during the cooldown.
void Skill_OnHitAttackRadius::CollectPassiveRacialBonusDefense(const std::vector<std::string>& races,
                                                               RacialBonus_Defense& bonus) const {
    if (!GetActiveState().skillActive) return;
    GetSkillProfile().GetRacialBonusDefense(races, bonus, GetCurrentLevel());
    AddModifierRacialBonusDefense(races, bonus);
}

}  // namespace GAME
