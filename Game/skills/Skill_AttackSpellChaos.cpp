/*
 * Runs a beam spell in two messages. ActivateNow asks for a start by sending an empty hit list
 * with the target's id; TargetResult takes that as the start, and Update then grows the beam frame
 * by frame. When the head arrives, Update sends a second result that names the target, and
 * TargetResult deals the attack and the aura. state_ carries the cast from Idle to Ending and
 * back, and a new cast is refused until ReleaseBeam resets it. Beam and target are kept as ids and
 * looked up each frame, since either may be gone.
 */
#include "Game/skills/Skill_AttackSpellChaos.h"

#include <algorithm>

#include "Engine/EngineRoots.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/attributes/ParametersCombat.h"
#include "Game/characters/Character.h"
#include "Game/characters/Team.h"
#include "Game/core/RandomUniform.h"
#include "Game/skills/SkillProfile.h"
#include "Game/skills/SkillServicesBase.h"

namespace GAME {

GAME_DEFINE_CLASS(Skill_AttackSpellChaos, SkillActivated)

namespace {
constexpr float kChaosRange = 20.0f;

WorldVec3 HandOf(const Character& character) { return character.GetAttachedCoords(Name("L Hand")).GetPosition(); }
WorldCoords TargetPointOf(const Character& character) { return character.GetAttachedCoords(Name("Target")); }
}  // namespace

Skill_AttackSpellChaos::Skill_AttackSpellChaos() {
    typeText_ = "^bChaos Spell Attack";
    primary_ = false;
    secondary_ = true;
}

void Skill_AttackSpellChaos::Load(const LoadTable& table) {
    SkillActivatedSpell::Load(table);
    maxDistance_ = table.GetFloat("maxDistance", 0.0f);
    // Both velocities are fractions of the beam per second, not distances: at 2.0 the head needs
    // half a second for a near or a far target. With the default 0 the head stays at 0 and never
    // arrives.
    headVelocity_ = table.GetFloat("headVelocity", 0.0f);
    tailVelocity_ = table.GetFloat("tailVelocity", 0.0f);
    beamRecord_ = table.GetString("chaosBeamName", "");
}

bool Skill_AttackSpellChaos::GetValidTarget(const Character& character, uint32_t& target, const WorldVec3&, bool,
                                            float) const {
    const Character* other = Objects().GetObject<Character>(target);
    return target != 0 && other && TeamManager::IsFoe(character, *other);
}

void Skill_AttackSpellChaos::ActivateNow(Character& character, const Name&, uint32_t target, const WorldVec3&) {
    SkillServicesBase* services = Services();
    if (!Objects().GetObject<Character>(target) || !services || state_ != Idle ||
        !IsTargetInRange(character, target, kChaosRange))
        return;
    // Set before sending: if the result comes back within the call, TargetResult moves the state
    // on to Start, and setting Requested afterwards would undo that.
    state_ = Requested;
    services->SendTargetResult(GetObjectId(), {}, character.GetCoords(), NewSeed(), target, false);
}

void Skill_AttackSpellChaos::TargetResult(Character& attacker, const std::vector<uint32_t>& ids,
                                          const WorldCoords& coords, unsigned int seed, unsigned int targetId, bool) {
    if (ids.empty()) {
        // Idle is accepted besides Requested, so the beam also starts where ActivateNow did not
        // run first. A start that comes while a beam is under way is dropped.
        if (targetId != 0 && (state_ == Idle || state_ == Requested) && beamId_ == 0) {
            targetId_ = targetId;
            state_ = Start;
        }
        return;
    }
    RandomUniform gen;
    // One generator serves the whole list, so the order of ids decides which draws each target
    // gets.
    gen.Seed(seed);
    const std::string& aura = GetSkillProfile().GetSpellAuraName();
    for (uint32_t id : ids) {
        Character* target = Objects().GetObject<Character>(id);
        if (!target) continue;
        const WorldCoords fxAt = TargetPointOf(*target);
        AttackOne(attacker, *target, gen, coords, ParametersCombatStyle{0}, false, 0, 0.0f, &fxAt);
        PlayHitSound(target->GetCoords().GetPosition());
        // The duration is cut to a whole number: 2.9 becomes 2.
        if (!aura.empty())
            target->AddAura(aura, false, static_cast<int>(GetSkillProfile().GetSpellAuraDuration(GetCurrentLevel())));
    }
}

void Skill_AttackSpellChaos::Update(Character& character, int milliseconds) {
    SkillActivatedSpell::Update(character, milliseconds);
    const float dt = static_cast<float>(milliseconds) * 0.001f;
    auto* beam = Objects().GetObject<ChaosBeam>(beamId_);
    const Character* target = Objects().GetObject<Character>(targetId_);
    switch (state_) {
        case Idle:
        case Requested:
            break;
        case Start: {
            head_ = tail_ = 0.0f;
            state_ = HeadTravelling;
            Object* made = beamRecord_.empty() ? nullptr : Objects().CreateObjectFromFile(beamRecord_);
            if (made && !made->GetClassInfo().IsA(ChaosBeam::classInfo)) {
                Objects().DestroyObjectEx(made, "Project/Game/Skill_AttackSpellChaos", __LINE__);
                made = nullptr;
            }
            auto* created = static_cast<ChaosBeam*>(made);
            if (!target || !created) {
                // No beam to show, or no one to reach: the beam ends.
                if (created) Objects().DestroyObjectEx(created, "Project/Game/Skill_AttackSpellChaos", __LINE__);
                state_ = Ending;
                break;
            }
            created->SetEndPoints(HandOf(character), TargetPointOf(*target).GetPosition());
            created->SetTopBottomPercent(0.0f, 0.0f);
            beamId_ = created->GetObjectId();
            if (World* world = gEngine->GetWorld()) world->AddEntity(created, character.GetCoords());
            break;
        }
        case HeadTravelling: {
            head_ = std::clamp(head_ + dt * headVelocity_, 0.0f, 1.0f);
            if (!target || !beam) {
                state_ = Withdrawing;
                break;
            }
            const WorldVec3 hand = HandOf(character);
            const WorldVec3 aim = TargetPointOf(*target).GetPosition();
            beam->SetEndPoints(hand, aim);
            beam->SetTopBottomPercent(head_, 0.0f);
            if (head_ < 1.0f) break;
            // Frozen here: the beam withdraws from the place it reached, even if the target walks
            // on.
            endPoint_ = aim;
            state_ = Withdrawing;
            // Range is measured on arrival, not at the cast, so a target that got away in the
            // meantime is missed. Clearing targetId_ then also tells Withdrawing to pull the head
            // back.
            if ((aim - hand).Length() <= maxDistance_) {
                if (SkillServicesBase* services = Services()) {
                    const std::vector<uint32_t> hit{targetId_};
                    services->SendTargetResult(GetObjectId(), hit, character.GetCoords(), NewSeed(), 0, false);
                    ActivateSecondarySkills(character, targetId_, hit, endPoint_);
                }
            } else {
                targetId_ = 0;
            }
            break;
        }
        case Withdrawing:
            tail_ = std::clamp(tail_ + dt * tailVelocity_, 0.0f, 1.0f);
            // After a miss the head comes back while the tail advances, and they meet midway. With
            // tailVelocity 2 and steps of 0.1 s, head and tail go 0.8 and 0.2, 0.6 and 0.4, then
            // 0.4 and 0.6, where the tail is set back to 0.4. After a hit the head stays and the
            // tail runs up to it.
            if (targetId_ == 0) head_ = std::clamp(head_ - dt * tailVelocity_, 0.0f, 1.0f);
            if (tail_ >= head_) {
                tail_ = head_;
                state_ = Ending;
            }
            if (beam) {
                beam->SetEndPoints(HandOf(character), endPoint_);
                beam->SetTopBottomPercent(head_, tail_);
            }
            break;
        case Ending:
            ReleaseBeam();
            break;
    }
}

// Clearing beamId_ matters as much as the state, since TargetResult refuses a start while it is
// set.
void Skill_AttackSpellChaos::ReleaseBeam() {
    if (auto* beam = Objects().GetObject<ChaosBeam>(beamId_)) beam->Liberate();
    beamId_ = 0;
    state_ = Idle;
}

// Stopped before the head arrives, the beam goes without its hit.
void Skill_AttackSpellChaos::StopSkill(Character&) { ReleaseBeam(); }

bool Skill_AttackSpellChaos::SetAvailability(bool, bool) {
    if (state_ != Idle) {
        reason_ = UseQuery_CoolingDown;
        return false;
    }
    return SkillActivatedSpell::SetAvailability(false, false);
}

}  // namespace GAME
