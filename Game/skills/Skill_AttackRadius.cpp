/*
 * Hits the foes around a point, either in waves as a ring grows or all together when a bolt lands.
 * The ring collects its foes once at the cast; Update then compares their distances with the
 * growing radius and sends each batch it reaches, which TargetResult attacks. The lightning sends
 * its whole list at once, but TargetResult only stores it and launches the bolt, and Strike does
 * the damage later from Update. Both refuse a new cast while such stored work remains, because
 * another activation would overwrite it.
 */
#include "Game/skills/Skill_AttackRadius.h"

#include "Engine/Engine.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/attributes/ParametersCombat.h"
#include "Game/characters/Character.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/skills/SkillProfile.h"
#include "Game/skills/SkillServicesBase.h"
#include "Game/world/Lightning.h"
#include "Game/world/RadiusMagic.h"

namespace GAME {

GAME_DEFINE_CLASS(Skill_AttackRadius, SkillActivated)
GAME_DEFINE_CLASS(Skill_AttackRadiusLightning, SkillActivated)

namespace {
constexpr int kLightningTimeoutMs = 5000;
constexpr const char* kSkillAttackRadiusSource = "Project/Game/Skill_AttackRadius";

// Made from the record only when it is a T; anything else is destroyed again.
template <class T>
T* CreateKind(const std::string& record) {
    // The caller owns what it gets back until the world accepts it, so both users destroy the
    // object when AddEntity fails.
    if (record.empty()) return nullptr;
    Object* made = Objects().CreateObjectFromFile(record);
    if (!made) return nullptr;
    if (made->GetClassInfo().IsA(T::classInfo)) return static_cast<T*>(made);
    Objects().DestroyObjectEx(made, kSkillAttackRadiusSource, __LINE__);
    return nullptr;
}
}  // namespace

// ---- The expanding ring ----

Skill_AttackRadius::Skill_AttackRadius() {
    typeText_ = "^bRadius Attack";
    skillType_ = SkillType_NoTarget;
    primary_ = true;
    secondary_ = true;
}

void Skill_AttackRadius::ActivateNow(Character& character, const Name&, uint32_t target, const WorldVec3&) {
    SkillServicesBase* services = Services();
    if (!services) return;
    elapsed_ = 0;
    expansionTime_ = GetSkillProfile().GetRadiusTime(GetCurrentLevel());
    // The centre is fixed at the cast; the ring does not follow a caster who walks away.
    centre_ = character.GetCoords().GetPosition();
    SkillProfile_Modifiers data;
    GetSkillModifierData(data);
    fullRadius_ = data.targetRadius;
    pending_.clear();
    // This is the only search for foes: one who enters the area later is not hit by this ring. The
    // 0 leaves no target out.
    if (gGameEngine) gGameEngine->GetTargetsInRadius(character.GetTeam(), centre_, fullRadius_, pending_, 0, false);
    services->SendSkillActiveUpdate(GetObjectId(), SkillActiveState(0, true, false));
    PrimaryActivateSecondarySkills(character, target, pending_, centre_);
}

// A quiet update passes the state to the base class but skips the mana, cooldown, sound and
// visual.
void Skill_AttackRadius::ReceiveActiveUpdate(Character& character, const SkillActiveState& state, bool quiet) {
    SkillActivatedSpell::ReceiveActiveUpdate(character, state, quiet);
    if (state.skillActive && !quiet) {
        SubtractManaCost();
        StartCooldown();
        PlayHitSound(character.GetCoords().GetPosition());
        SkillProfile_Modifiers data;
        GetSkillModifierData(data);
        CreateVisualEffect(character.GetCoords(), data.targetRadius,
                           GetSkillProfile().GetRadiusTime(GetCurrentLevel()));
    }
    // The active flag serves only as the cast signal. The ring's progress lives in the pending
    // list, so the flag can drop at once while Update keeps working.
    ActiveState().skillActive = false;
}

void Skill_AttackRadius::CreateVisualEffect(const WorldCoords& coords, float radius, int time) {
    World* world = gEngine->GetWorld();
    if (auto* ring = CreateKind<RadiusMagic>(GetSkillProfile().GetRadiusMagicName())) {
        ring->SetEffect(radius, static_cast<float>(time));
        WorldCoords raised = coords;
        raised.Translate(Vec3(0, 1.0f, 0));
        ring->SetPhysicsType(0);
        if (!world || !world->AddEntity(ring, raised)) Objects().DestroyObjectEx(ring, kSkillAttackRadiusSource, __LINE__);
    }
    // The extra effect has its own record and appears even when no ring could be made.
    const std::string& effect = GetSkillProfile().GetRadiusEffectName();
    if (effect.empty()) return;
    if (auto* entity = Objects().CreateObjectFromFile<Entity>(effect))
        if (!world || !world->AddEntity(entity, coords)) Objects().DestroyObjectEx(entity, kSkillAttackRadiusSource, __LINE__);
}

void Skill_AttackRadius::Update(Character& character, int milliseconds) {
    SkillActivatedSpell::Update(character, milliseconds);
    SkillServicesBase* services = Services();
    if (!services || pending_.empty()) return;
    elapsed_ += milliseconds;
    // Elapsed time divided by milliseconds per unit gives the radius: at 50 ms per unit, 200 ms
    // reach 4 units, and a full radius of 10 is reached after 500 ms. With no expansion time the
    // first update already covers the full radius.
    const float radius =
        expansionTime_ > 0 ? static_cast<float>(elapsed_) / static_cast<float>(expansionTime_) : fullRadius_;
    if (gGameEngine) gGameEngine->DrawDebugRange(centre_, radius);
    std::vector<uint32_t> hits;
    size_t kept = 0;
    // Distances use each foe's present position, so walking towards the centre means an earlier
    // hit. Foes still out of reach are packed to the front of the same list; kept cannot pass the
    // read position, so no unread id is overwritten. Ids that no longer resolve are dropped, and
    // the list shrinks only after the loop has finished with it.
    for (uint32_t id : pending_) {
        const Character* target = Objects().GetObject<Character>(id);
        if (!target) continue;
        if ((target->GetCoords().GetPosition() - centre_).Length() <= radius)
            hits.push_back(id);
        else
            pending_[kept++] = id;
    }
    pending_.resize(kept);
    if (!hits.empty()) {
        services->ClearHitIteration();
        services->SendTargetResult(GetObjectId(), hits, WorldCoords(centre_), NewSeed(), 0, false);
    }
    // Foes who moved beyond the full radius are let go here. Without this they would stay pending
    // and keep the skill unavailable.
    if (radius >= fullRadius_) pending_.clear();
}

// Runs once per batch, so a ring that reaches its foes in three updates attacks and starts the
// secondary skills three times, each time with that batch only.
void Skill_AttackRadius::TargetResult(Character& attacker, const std::vector<uint32_t>& ids,
                                      const WorldCoords& coords, unsigned int seed, unsigned int, bool) {
    if (ids.empty()) return;
    AttackEach(attacker, ids, coords, seed, ParametersCombatStyle{0}, false, 0, 0.0f);
    ActivateSecondarySkills(attacker, 0, ids, coords.GetPosition());
}

bool Skill_AttackRadius::GetValidTarget(const Character&, uint32_t& target, const WorldVec3&, bool, float) const {
    target = 0;
    return true;
}

bool Skill_AttackRadius::SetAvailability(bool ignoreMana, bool ignoreCooldown) {
    // A new activation would reset the timer, centre and list of the ring still growing.
    if (!pending_.empty()) {
        reason_ = UseQuery_CoolingDown;
        return false;
    }
    return SkillActivatedSpell::SetAvailability(ignoreMana, ignoreCooldown);
}

// ---- The lightning strike ----

Skill_AttackRadiusLightning::Skill_AttackRadiusLightning() {
    typeText_ = "^bLightning Radius Attack";
    primary_ = true;
    secondary_ = true;
}

void Skill_AttackRadiusLightning::ActivateNow(Character& character, const Name&, uint32_t target,
                                              const WorldVec3& point) {
    SkillServicesBase* services = Services();
    if (!services) return;
    targetPoint_ = point;
    std::vector<uint32_t> list;
    // The chosen target goes first and the search adds the others: target 7 with foes 9 and 12
    // nearby gives three ids starting with 7. A target of 0 adds nothing.
    if (target != 0) list.push_back(target);
    SkillProfile_Modifiers data;
    GetSkillModifierData(data);
    // The target is listed once: the radius search leaves it out.
    if (gGameEngine) gGameEngine->GetTargetsInRadius(character.GetTeam(), point, data.targetRadius, list, target, false);
    services->SendTargetResult(GetObjectId(), list, WorldCoords(point), NewSeed(), target, false);
}

void Skill_AttackRadiusLightning::TargetResult(Character& attacker, const std::vector<uint32_t>& ids,
                                               const WorldCoords& coords, unsigned int seed, unsigned int targetId,
                                               bool) {
    primaryTarget_ = targetId;
    PlayHitSound(attacker.GetCoords().GetPosition());
    const Character* target = Objects().GetObject<Character>(targetId);
    // The strike point is settled now, at the target's current place or else at the sent
    // coordinates, and does not follow the target while the bolt is on its way.
    strike_ = target ? target->GetCoords() : coords;
    CreateVisualEffect(strike_);
    // Everyone listed is hit when the bolt lands, without another distance check; the seed is kept
    // for that later attack.
    targets_ = ids;
    seed_ = seed;
}

void Skill_AttackRadiusLightning::CreateVisualEffect(const WorldCoords& coords) {
    auto* bolt = CreateKind<Lightning>(GetSkillProfile().GetLightningName());
    if (!bolt) return;
    bolt->SetTarget(coords.GetPosition(), coords.GetPosition());
    World* world = gEngine->GetWorld();
    if (!world || !world->AddEntity(bolt, coords)) {
        Objects().DestroyObjectEx(bolt, kSkillAttackRadiusSource, __LINE__);
        return;
    }
    // Only the id is kept, so Update notices a bolt that has been destroyed when the lookup fails.
    // If no bolt was placed the id is not set here, and Update strikes from the waiting list
    // instead.
    lightningId_ = bolt->GetObjectId();
    timeout_ = kLightningTimeoutMs;
}

void Skill_AttackRadiusLightning::Update(Character& character, int milliseconds) {
    SkillActivatedSpell::Update(character, milliseconds);
    if (lightningId_ != 0) {
        const Lightning* bolt = Objects().GetObject<Lightning>(lightningId_);
        // The timeout keeps a bolt that does not arrive from blocking the skill: with updates of
        // 16 ms, 5000 is used up on the 313th. A bolt that has vanished strikes at once.
        if (bolt) timeout_ -= milliseconds;
        if (!bolt || bolt->HasReachedTarget() || timeout_ <= 0) Strike(character);
    } else if (!targets_.empty()) {
        Strike(character);
    }
}

void Skill_AttackRadiusLightning::Strike(Character& character) {
    // Zeroing the id first ends the wait, so the next update does not strike again.
    lightningId_ = 0;
    CreateTargetFx(strike_);
    CameraShake();
    if (!targets_.empty()) AttackEach(character, targets_, strike_, seed_, ParametersCombatStyle{0}, false, 0, 0.0f);
    ActivateSecondarySkills(character, primaryTarget_, targets_, strike_.GetPosition());
    // Cleared last, since both the attack and the secondary skills read the list; from here the
    // skill can become available again.
    targets_.clear();
}

bool Skill_AttackRadiusLightning::SetAvailability(bool ignoreMana, bool ignoreCooldown) {
    if (lightningId_ != 0 || !targets_.empty()) {
        reason_ = UseQuery_CoolingDown;
        return false;
    }
    return SkillActivatedSpell::SetAvailability(ignoreMana, ignoreCooldown);
}

}  // namespace GAME
