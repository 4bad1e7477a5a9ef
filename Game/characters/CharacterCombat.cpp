// The character's part in combat, death and respawn: the controller's
// notices, the distress call, involuntary effects and the effects of damage.
#include "Game/characters/Character.h"

#include <algorithm>
#include <cmath>

#include "Engine/EffectEntity.h"
#include "Engine/Engine.h"
#include "Engine/EventManager.h"
#include "Engine/Sound.h"
#include "Engine/World.h"
#include "Game/attributes/DeathHandler.h"
#include "Engine/LoadTable.h"
#include "Game/characters/AnimationSet.h"
#include "Game/characters/CharacterActionHandler.h"
#include "Game/characters/CharacterActions.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/EquipManager.h"
#include "Game/controllers/ControllerCombat.h"
#include "Game/quests/GameEvents.h"
#include "Game/skills/SkillServicesBase.h"

namespace GAME {

namespace {
// An effect entity from the record, emitting at the place; nothing when the
// record makes none.
void SpawnEffectAt(const std::string& record, const WorldCoords& where, bool emit) {
    if (record.empty()) return;
    EffectEntity* effect = Objects().CreateObjectFromFile<EffectEntity>(record);
    if (!effect) return;
    // Emission starts before the entity enters the world; with emit false the effect is only
    // placed, as StartSpawnEffect asks.
    if (emit) effect->StartEmitting();
    gEngine->GetWorld()->AddEntity(effect, where);
}

// The damage kinds shown with an effect pack; -1: none.
int DamageFxOf(CombatAttributeType type) {
    // The cases are the enum's numeric values. Start and stop both use this mapping, so they reach
    // the same pack. Values in the gaps fall to the default: 13 gives DamageFx_Bleeding, while 14
    // gives -1, which callers must test before indexing damageFx_.
    switch (static_cast<int>(type)) {
        case 5: return DamageFx_Cold;
        case 6: return DamageFx_Fire;
        case 7: return DamageFx_Poison;
        case 8: return DamageFx_Lightning;
        case 9: return DamageFx_Life;
        case 13: return DamageFx_Bleeding;
        case 15: return DamageFx_AttackSpeed;
        case 16: return DamageFx_SpellCastSpeed;
        case 17: return DamageFx_RunSpeed;
        case 18: return DamageFx_LifeLeech;
        case 19: return DamageFx_ManaLeech;
        case 20: return DamageFx_OffensiveAbility;
        case 21: return DamageFx_DefensiveAbility;
        case 22: return DamageFx_OffensiveReduction;
        case 23: return DamageFx_DefensiveReduction;
        case 24: return DamageFx_Fumble;
        default: return -1;
    }
}
}  // namespace

void Character::StopRespawn() {
    spawnEffectId_ = 0;
    SetLifeState(LifeState_Alive);
}

// The teleport comes first because StartSpawnEffect reads the character's own coordinates; done
// later, effect and sound would appear at the old place. ReloadValues only raises a flag, so life
// and mana change at the next bio update and not here. The movement ban is lifted because a trap
// may still have held it.
void Character::StartRespawn(const WorldCoords& where) {
    TeleportToLocation(where);
    bio_.ReloadValues();
    disallowsMovement_ = false;
    if (deathHandlers_) deathHandlers_->Reset();
    SetLifeState(LifeState_Respawning);
    StartSpawnEffect();
}

void Character::StartSpawnEffect() {
    SpawnEffectAt(spawnEffect_, GetCoords(), false);
    if (SoundPak* sound = Objects().GetObject<SoundPak>(spawnSoundId_)) sound->Play(GetPosition(), false, true);
}

void Character::AllyAttacked(uint32_t allyId, uint32_t attackerId) {
    if (auto* controller = FindController<ControllerCombat>()) controller->AllyAttacked(allyId, attackerId);
}

// A call sent from here uses up one of distressCallsLeft_. The one in CharacterIsDying goes
// straight to DoDistressCall and bypasses this count.
void Character::UnderAttack(uint32_t attackerId) {
    if (auto* controller = FindController<ControllerCombat>()) controller->UnderAttack(attackerId);
    if (!ShouldUseDistressCall()) return;
    DoDistressCall(attackerId);
    distressCooldown_ = distressCallTime_;
    --distressCallsLeft_;
}

bool Character::ShouldUseDistressCall() const {
    return distressCall_ && distressCallsLeft_ > 0 && distressCooldown_ >= 0;
}

void Character::DoDistressCall(uint32_t attackerId) {
    WorldVec3 centre = GetPathPosition();
    // The storage of the last call's list, taken (not shared) in case an ally's answer calls again.
    static thread_local std::vector<Character*> spare;
    // A call nested through AllyAttacked finds spare empty and builds its own list, so the loop
    // below keeps a list nobody else changes. Sharing one vector would let the inner call clear it
    // mid-loop.
    std::vector<Character*> found = std::move(spare);
    found.clear();
    GetObjectsInSphere(found, centre.GetRegion(), Sphere(centre.GetRegionPosition(), distressCallRange_));
    Team mine = GetTeam();
    for (Character* other : found)
        if (other != this && TeamManager::IsFriend(other->GetTeam(), mine))
            other->AllyAttacked(GetObjectId(), attackerId);
    spare = std::move(found);
}

// First stage of death, with ImDead as the second. Combat, skills and auras are dealt with before
// the controller is told, and the death event goes out last through CharacterIsDying. Simulation
// is not switched off here; ImDead does that.
void Character::ImDying() {
    combatManager_.ImDying();
    skillManager_.ImDead();
    auraManager_.Clear(*this);
    if (auto* controller = FindController<ControllerCombat>()) controller->CharacterIsDying();
    if (!dyingEffect_.empty())
        if (Entity* effect = Objects().CreateObjectFromFile<Entity>(dyingEffect_))
            gEngine->GetWorld()->AddEntity(effect, GetCoords());
    CharacterIsDying();
}

void Character::CharacterIsDying() {
    if (distressCallWhenDying_) DoDistressCall(combatManager_.GetAttackerId());
    GameEvent_CreatureDeath event;
    event.objectName = GetObjectName();
    event.objectId = GetObjectId();
    event.attackerId = combatManager_.GetAttackerId();
    Singleton<EventManager>::Get()->Send(&event, "GameEvent_CreatureDeath");
}

void Character::ImDead() {
    combatManager_.ImDead();
    SetSimulationEnabled(false);
    if (auto* controller = FindController<ControllerCombat>()) controller->CharacterIsDead();
    CharacterHasDied();
}

void Character::ExecuteStun() {
    // A stun on a character already stunned does not restart the animation. A missing animation
    // set or a failed start is only logged; the state is still set below, because ReleaseStun acts
    // only on that state.
    if (actionState_ != ActionState_Stun) {
        if (!currentAnimationSet_ ||
            !currentAnimationSet_->PlayAnimation(*this, AnimationSet_Type(10), Name(), 1.0f, false, 0))
            gEngine->Log(2, "Failed to start stun animation.");
    }
    SetActionState(ActionState_Stun);
}

void Character::ReleaseStun() {
    // Acts only while still stunned: if another state such as dying has taken over, a stop here
    // would interrupt it.
    if (actionState_ == ActionState_Stun) CharacterStop();
}

void Character::ExecuteImmobilize() {
    if (actionState_ == ActionState_Immobilize) return;
    SetActionState(ActionState_Immobilize);
    // A rate of 0 holds the running animation at its current pose.
    if (currentAnimationSet_) currentAnimationSet_->AdjustAnimation(*this, 0.0f);
}

void Character::ReleaseImmobilize() {
    if (actionState_ == ActionState_Immobilize) CharacterStop();
}

void Character::ExecuteTrap() {
    disallowsMovement_ = true;
    if (actionState_ != ActionState_Trap) SetActionState(ActionState_Trap);
}

// Only the movement ban is lifted; unlike the stun and immobilize releases, this neither checks
// the action state nor calls CharacterStop.
void Character::ReleaseTrap() { disallowsMovement_ = false; }

// The Begin and End methods only pass the request to the combat controller and do not set the
// action state themselves. The numbers must stay paired with those in StopInvoluntaryEffect, or an
// effect would start without its matching end. Types 36, 37 and 38 all arrive at the controller as
// BeginImmobilize.
void Character::StartInvoluntaryEffect(CombatAttributeType type) {
    switch (static_cast<int>(type)) {
        case 34: BeginStun(); break;
        case 35: BeginTrap(); break;
        case 36: BeginFreeze(); break;
        case 37: BeginPetrify(); break;
        case 38: BeginImmobilize(); break;
        default: break;
    }
}

void Character::StopInvoluntaryEffect(CombatAttributeType type) {
    switch (static_cast<int>(type)) {
        case 34: EndStun(); break;
        case 35: EndTrap(); break;
        case 36: EndFreeze(); break;
        case 37: EndPetrify(); break;
        case 38: EndImmobilize(); break;
        default: break;
    }
}

void Character::BeginStun() {
    if (auto* c = FindController<ControllerCombat>()) c->BeginStun();
}
void Character::EndStun() {
    if (auto* c = FindController<ControllerCombat>()) c->EndStun();
}
void Character::BeginTrap() {
    if (auto* c = FindController<ControllerCombat>()) c->BeginTrap();
}
void Character::EndTrap() {
    if (auto* c = FindController<ControllerCombat>()) c->EndTrap();
}
// Freeze and petrify hold the character like an immobilisation.
void Character::BeginFreeze() { BeginImmobilize(); }
void Character::EndFreeze() { EndImmobilize(); }
void Character::BeginPetrify() { BeginImmobilize(); }
void Character::EndPetrify() { EndImmobilize(); }
void Character::BeginImmobilize() {
    if (auto* c = FindController<ControllerCombat>()) c->BeginImmobilize();
}
void Character::EndImmobilize() {
    if (auto* c = FindController<ControllerCombat>()) c->EndImmobilize();
}

void Character::JoinMe(uint32_t, int, bool) {}

void Character::CombatExertInfluenceFear(int milliseconds) {
    // ScareMe takes the attacker first and TauntMe the amount first; both are numbers, so a
    // swapped pair could convert without an error.
    if (auto* c = FindController<ControllerCombat>())
        c->ScareMe(combatManager_.GetAttackerId(), static_cast<float>(milliseconds));
}

void Character::CombatExertInfluenceConfusion(int) {}

void Character::CombatExertInfluenceTaunt(float amount) {
    if (auto* c = FindController<ControllerCombat>()) c->TauntMe(amount, combatManager_.GetAttackerId());
}

void Character::StartDamageEffect(CombatAttributeType type) {
    int fx = DamageFxOf(type);
    if (fx >= 0) damageFx_[fx].Enable(true);
}

void Character::StopDamageEffect(CombatAttributeType type) {
    int fx = DamageFxOf(type);
    if (fx >= 0) damageFx_[fx].Enable(false);
}

// A type's effect fires once per arming: its fired mark stays until ResetAbsEffects clears the
// marks. Of two calls with the same type, the first spawns effect and sound and the second returns
// early; a different type still gets its own.
void Character::FireAbsEffect(CombatAttributeType type) {
    if (!absArmed_) return;
    auto entry = absEffects_.find(type);
    if (entry == absEffects_.end() || entry->second.fired) return;
    entry->second.fired = true;
    WorldCoords where = GetAttachedCoords(Name("Target"));
    SpawnEffectAt(entry->second.effectName, where, true);
    if (SoundPak* sound = Objects().GetObject<SoundPak>(entry->second.soundId))
        sound->Play(where.GetPosition(), false, true);
}

void Character::ResetAbsEffects() {
    for (auto& entry : absEffects_) entry.second.fired = false;
    absArmed_ = true;
}

void Character::DisarmAbsEffects() { absArmed_ = false; }

void Character::SetCurrentMana(float mana) { bio_.AddManaFast(mana - bio_.GetCurrentMana()); }

int Character::GetCurrentLifeInt() const {
    float life = GetCurrentLife();
    // Truncates, but never reports remaining life as 0: 57.8 gives 57, and both 1.0 and 0.3 give
    // 1.
    if (life > 1.0f) return static_cast<int>(life);
    return life > 0.0f ? 1 : 0;
}

void Character::StopAttachedEffects() {
    for (Entity* child : GetAttachedChildren())
        if (child && child->GetClassInfo().IsA(EffectEntity::classInfo)) static_cast<EffectEntity*>(child)->StopEmitting();
}

void Character::RestoreLifeState() {
    if (lifeState_ == LifeState_Dead || lifeState_ == LifeState_Dying) {
        StopAnimations();
        // The engine's keep-visible flag is not modelled: a restored body is always hidden.
        SetVisibility(false);
        SetSimulationEnabled(false);
        DisableCreateAttachements();
        return;
    }
    const InitialStateInfo& info = initialState_;
    if (info.actionState == ActionState_Move) {
        if (actionHandler_)
            actionHandler_->Execute(new MoveToAction(GetObjectId(), GetPathPosition(), info.targetPoint, info.targetId,
                                                     GetSkillReferenceNumber(info.skillId), 1.0f));
    } else if (info.actionState == ActionState_Walk) {
        if (actionHandler_)
            actionHandler_->Execute(new WalkAction(GetObjectId(), GetPathPosition(), info.targetPoint, info.targetId));
    } else if (currentAnimationSet_) {
        currentAnimationSet_->PlayAnimation(*this, AnimationSet_Type(1), Name(), 1.0f, false, 0);
    }
    // Marks the saved action as used, so a later call does not send the character to the old
    // target again. The branch for the dead returns earlier and leaves it.
    initialState_.actionState = ActionState_Unknown;
}

float Character::GetRunSpeed() const {
    float speed = combatManager_.GetRunSpeed(bio_.GetAttribute(CharAttributeType::RunSpeed));
    return skillWarmUp_ ? CapAbsoluteRunSpeed(speed) : CapRunSpeed(speed);
}

float Character::GetAttackSpeed() const {
    float base = bio_.GetAttribute(CharAttributeType::BaseAttackSpeed);
    // With two weapons only half the base speed counts, while the attribute is added whole. A base
    // of 1.0 and an attribute of 0.2 make 0.7 instead of 1.2, before the combat manager and the
    // cap.
    if (combatManager_.GetHandState() == EquipManager_HandState::DualWielded) base *= 0.5f;
    return CapAttackSpeed(combatManager_.GetAttackSpeed(bio_.GetAttribute(CharAttributeType::AttackSpeed) + base));
}

float Character::GetSpellCastSpeed() const {
    return CapSpellCastSpeed(combatManager_.ContributeSpellCastSpeed(bio_.GetAttribute(CharAttributeType::SpellCastSpeed)));
}

float Character::CapAbsoluteRunSpeed(float speed) const {
    if (!gGameEngine) return speed;
    const LoadTable& database = gGameEngine->GetDatabase();
    int difficulty = static_cast<int>(gGameEngine->GetGameDifficulty());
    float low = database.GetFloatAt("absoluteRunSpeedCapMin", difficulty, 0.0f);
    float high = database.GetFloatAt("absoluteRunSpeedCapMax", difficulty, 0.0f);
    // A cap missing from the database reads as 0, and unless both are positive the speed passes
    // unlimited. The negated tests also reject NaN.
    if (!(low > 0.0f) || !(high > 0.0f)) return speed;
    float base = bio_.GetBaseCharAttribute(CharAttributeType::RunSpeed);
    // The caps are percentages of the base run speed, taken from the base attributes alone: low
    // 50, high 200 and base 4 allow 2 to 8, so a speed of 9 becomes 8. std::clamp needs the low
    // cap not to exceed the high one.
    return std::clamp(speed, low * 0.01f * base, high * 0.01f * base);
}

void Character::ControllerAddSkillBuff(const SkillBuffTransfer& buff, const std::vector<Weapon_Type>& weapons,
                                      bool flag) {
    if (SkillServicesBase* services = skillManager_.GetSkillServices())
        services->CreateUpdateSkillBuff(buff, weapons, flag);
}

void Character::CreateRemoveSkillBuff(uint32_t skillId, const std::string& buffName, uint32_t buffLevel,
                                      const std::string& modifier1Name, uint32_t modifier1Level,
                                      const std::string& modifier2Name, uint32_t modifier2Level,
                                      int32_t timeToLive, uint32_t casterId) {
    bio_.BioIsTainted();
    skillManager_.CreateRemoveSkillBuff(skillId, buffName, buffLevel, modifier1Name, modifier1Level, modifier2Name,
                                        modifier2Level, timeToLive, casterId, false);
}

// An end of 0 starts a warm-up and any other value finishes it. The flag must change before
// ForceSpeedUpdate, because GetRunSpeed picks its caps by it. A refused start, or a finish without
// a start, leaves the speeds alone.
void Character::SkillWarmUp(uint32_t reference, uint32_t end) {
    bool warming = skillManager_.SkillWarmUp(reference, end);
    if (end == 0) {
        if (!warming) return;
        skillWarmUp_ = true;
    } else {
        if (!skillWarmUp_) return;
        skillWarmUp_ = false;
    }
    ForceSpeedUpdate();
}

void Character::ForceSpeedUpdate() {
    // Zero milliseconds rebuild the attribute totals without letting time pass, so the rates read
    // below already include the change that called for this.
    bio_.Update(*this, 0);
    if (!currentAnimationSet_) return;
    if (actionState_ == ActionState_Move) currentAnimationSet_->AdjustAnimation(*this, GetRunAnimationRate());
    else if (actionState_ == ActionState_Attack) currentAnimationSet_->AdjustAnimation(*this, GetAttackSpeed());
}

float Character::GetChanceToHit(Skill*) { return 0.0f; }

float Character::CalculateStun(float, float, float, float) { return 0.0f; }

}  // namespace GAME
