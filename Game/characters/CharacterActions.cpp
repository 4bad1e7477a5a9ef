/*
 * Carries out the actions on their character, which is looked up by id at each step because it may
 * be gone by then. Execute typically checks the character, sets its action state and starts an
 * animation, a path or a skill. Animation events come back through AnimationCallback, where "End"
 * finishes some actions and moves others to their next stage. Finish also runs when another action
 * takes over, so the overrides undo there what Execute began and call the base Finish as well.
 * Actions that are over at once call Finish from Execute.
 */
#include "Game/characters/CharacterActions.h"

#include "Engine/RecycledStorage.h"

#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/attributes/DeathHandler.h"
#include "Game/characters/AnimationSet.h"
#include "Game/characters/Character.h"
#include "Game/characters/Npc.h"
#include "Game/controllers/ControllerBaseCharacter.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/RandomUniform.h"
#include "Game/items/Item.h"
#include "Game/world/FixedItem.h"
#include "Game/world/StrategicMovement.h"

namespace GAME {

namespace {

const Name kActionEnd("End");

// Plays on the character's current animation set; false without one.
bool Play(Character& character, AnimationSet_Type type, bool loop, const Name& name = Name(), float speed = 1.0f,
          unsigned int value = 0) {
    AnimationSet* set = character.GetAnimationSet();
    // False also when the set refuses the animation; most callers then finish the action, since no
    // "End" would come to do it.
    return set && set->PlayAnimation(character, type, name, speed, loop, value);
}

// For animations a character may lack: the callers have another course to take when this is false.
bool PlayIfAvailable(Character& character, AnimationSet_Type type, bool loop) {
    AnimationSet* set = character.GetAnimationSet();
    return set && set->PlayAnimationIfAvailable(character, type, Name(), 1.0f, loop, 0);
}

ControllerBaseCharacter* ControllerOf(const Character& character) {
    // Null when the character has no such controller, so callers test the result.
    return Objects().GetObject<ControllerBaseCharacter>(character.GetControllerId());
}

// Turns the character to face the point across the ground; two points on
// one spot give no direction, so the character keeps its facing.
void Face(Character& character, const WorldVec3& target) {
    WorldVec3 position = character.GetPosition();
    Vec3 d = target - position;
    // Height is left out and the limit is squared, so it stands for 0.01 units. A target 5 above
    // and 0.005 away on both x and z gives 0.00005, and the character does not turn.
    if (d.x * d.x + d.z * d.z <= 0.0001f) return;
    gEngine->GetWorld()->SetCoords(&character, WorldCoords::LookAtNoLean(position, target, Vec3(0, 1, 0)));
}

}  // namespace

// --- The base ---

void* CharacterActionBase::operator new(std::size_t size) { return TakeRecycledBlock(size); }
// Hands back the size that operator new was asked for. When an action is deleted through a
// CharacterAction pointer, it is a virtual destructor that leads here with the derived class's
// size.
void CharacterActionBase::operator delete(void* block, std::size_t size) { GiveRecycledBlock(block, size); }

Character* CharacterActionBase::GetCharacter() const { return Objects().GetObject<Character>(GetParentId()); }

Character* CharacterActionBase::GetLivingCharacterOrFinish() {
    Character* character = GetCharacter();
    if (character && character->IsAlive()) return character;
    // Finish is virtual, so a failed check runs the action's own clean-up, as in AttackAction.
    // Callers need only return on null.
    Finish();
    return nullptr;
}

void CharacterActionBase::SetPreMoveData(const WorldVec3& destination, unsigned int targetId,
                                         unsigned int skillReference, float value) {
    // A second call replaces the first: there is one pre-move per action.
    hasPreMove_ = true;
    preMoveDestination_ = destination;
    preMoveTargetId_ = targetId;
    preMoveSkillReference_ = skillReference;
    preMoveValue_ = value;
}

CharacterAction* CharacterActionBase::GetPreAction() {
    if (!hasPreMove_) return nullptr;
    Character* character = GetCharacter();
    if (!character) return nullptr;
    // The path starts from where the character is now, while the destination was stored earlier by
    // SetPreMoveData.
    return new MoveToAction(GetParentId(), character->GetPathPosition(), preMoveDestination_, preMoveTargetId_,
                            preMoveSkillReference_, preMoveValue_);
}

// --- Idle ---

void IdleAction::Execute() {
    Character* character = GetLivingCharacterOrFinish();
    // A character already idle keeps its running animation instead of starting it again.
    if (!character || character->GetActionState() == ActionState_Idle) return;
    character->SetActionState(ActionState_Idle);
    Play(*character, AnimationSet_AttackIdle, false);
}

void IdleAction::AnimationCallback(const Name& event) {
    if (event != kActionEnd) return;
    // The idle animation is played without looping, so each "End" starts it anew.
    if (Character* character = GetCharacter()) Play(*character, AnimationSet_AttackIdle, false);
}

// --- Long idle ---

void LongIdleAction::ResetTransitionTimer() {
    timer_.Reset();
    // The draw lies between 3000 and 20000; without a game engine there is no generator and the
    // shortest time is used.
    transitionTime_ = gGameEngine ? gGameEngine->GetRandomGen().IGenerate(minTransitionTime_, maxTransitionTime_)
                                  : minTransitionTime_;
}

void LongIdleAction::StartLongIdle(Character& character) {
    // The time counts from the start of the loop, so a fidget that has just ended is followed by a
    // full new wait.
    ResetTransitionTimer();
    if (Play(character, AnimationSet_LongIdle, true)) {
        phase_ = Looping;
    } else {
        phase_ = Stopped;
        Finish();
    }
}

void LongIdleAction::Execute() {
    Character* character = GetLivingCharacterOrFinish();
    if (!character) return;
    character->SetActionState(ActionState_Fidget);
    // The transition is optional. If it plays, its "End" starts the loop; if not, the loop starts
    // here.
    if (PlayIfAvailable(*character, AnimationSet_IdleTransition, false))
        phase_ = Transition;
    else
        StartLongIdle(*character);
}

void LongIdleAction::AnimationCallback(const Name& event) {
    if (event != kActionEnd) return;
    Character* character = GetCharacter();
    if (!character) return;
    switch (phase_) {
        case Transition:
        case Fidgeting:
            StartLongIdle(*character);
            break;
        case Looping:
            timer_.Update();
            // The time is checked only when an "End" arrives, so the fidget waits for the loop to
            // come round. With a drawn time of 5000, an "End" at 4000 does nothing and one at 6000
            // starts the fidget.
            if (static_cast<int64_t>(timer_.GetTotalElapsedTime()) < transitionTime_) break;
            // Without a fidget animation the loop goes on with a new time; otherwise each later
            // "End" would try again.
            if (PlayIfAvailable(*character, AnimationSet_Fidget, false))
                phase_ = Fidgeting;
            else
                ResetTransitionTimer();
            break;
        default:
            Finish();
            break;
    }
}

// --- Moving ---

void MoveToAction::Execute() {
    Character* character = GetLivingCharacterOrFinish();
    if (!character) return;
    if (character->DisallowsMovement()) {
        Finish();
        return;
    }
    if (auto* controller = ControllerOf(*character)) controller->SetTarget(targetId_);
    // The squared distance 100 means 10 units. Being 6 off on x and 8 on z gives exactly 100 and
    // takes the second branch; 11 off gives 121 and takes the first.
    if ((character->GetPosition() - start_).LengthSquared() > 100.0f)
        character->SetPathPosition(start_);
    else
        character->SetPathPositionNotCoords(start_);
    character->SetCurrentAttackTarget(targetId_, destination_, skillReference_);
    // The 0 here is answered by the 1 in Finish, and the running sound below is stopped there too.
    character->SkillWarmUp(skillReference_, 0);
    character->MoveTo(destination_, GetBlendTime());
    character->PlayLoopingRunningSound();
    // The action state tells whether MoveTo got the character moving. If it did not, no path end
    // will follow, so the controller is told at once and the action ends.
    if (character->GetActionState() != ActionState_Move) {
        if (auto* controller = ControllerOf(*character)) controller->EndOfPathReached();
        Finish();
    }
}

void MoveToAction::Finish() {
    if (Character* character = GetCharacter()) {
        // Also runs when Execute gave up early, so these calls may come without the matching ones
        // in Execute.
        character->SkillWarmUp(skillReference_, 1);
        character->StopLoopingRunningSound();
    }
    CharacterActionBase::Finish();
}

void WalkAction::Execute() {
    Character* character = GetLivingCharacterOrFinish();
    if (!character) return;
    if (character->DisallowsMovement()) {
        Finish();
        return;
    }
    if (auto* controller = ControllerOf(*character)) controller->SetTarget(targetId_);
    // A walk has no skill, hence 0, and no warm-up or running sound for a Finish of its own to
    // undo.
    character->SetCurrentAttackTarget(targetId_, destination_, 0);
    character->SetPathPositionNotCoords(start_);
    character->WalkTo(destination_, GetBlendTime());
}

// --- Picking up and using ---

void PickUpAction::Execute() {
    Character* character = GetLivingCharacterOrFinish();
    if (!character) return;
    // The lookup is by type: an id that is not an item's gives null and is tried as a character
    // below.
    if (Item* item = Objects().GetObject<Item>(targetId_)) {
        // The item may have been taken between the order and the start of this action.
        if (!item->IsInWorld()) {
            Finish();
            return;
        }
        character->SetActionState(ActionState_Pickup);
        Face(*character, item->GetPosition());
        if (!Play(*character, AnimationSet_Pickup, false)) Finish();
        return;
    }
    Character* body = Objects().GetObject<Character>(targetId_);
    if (body && !body->IsAlive() && body->IsOfInterest()) {
        // A body is touched at once, whereas an item is asked for only when the animation reaches
        // its "Pickup" event.
        body->TouchedByPlayer();
        if (!Play(*character, AnimationSet_Pickup, false)) Finish();
        return;
    }
    Finish();
}

void PickUpAction::AnimationCallback(const Name& event) {
    static const Name kPickup("Pickup");
    if (event == kActionEnd) {
        Finish();
    } else if (event == kPickup) {
        // An item another took while the animation ran is asked for no more:
        // its machine heard of that take, and the server would refuse the word.
        if (const Item* item = Objects().GetObject<Item>(targetId_); item && !item->IsInWorld()) return;
        Character* character = GetCharacter();
        if (auto* controller = character ? ControllerOf(*character) : nullptr) controller->PickupItem(targetId_);
    }
}

void UseAction::Execute() {
    if (!GetLivingCharacterOrFinish()) return;
    // The request carries the character's id, and the action does not wait for its outcome.
    if (auto* fixed = Objects().GetObject<FixedItem>(targetId_))
        fixed->RequestToUse(GetParentId());
    else if (auto* marker = Objects().GetObject<StrategicMovementBase>(targetId_))
        marker->RequestToUse(GetParentId());
    Finish();
}

// --- Attacking ---

void AttackAction::Execute() {
    Character* character = GetLivingCharacterOrFinish();
    if (!character) return;
    Character* target = Objects().GetObject<Character>(targetId_);
    // Only a target that exists and is dead stops the attack. With no target character the skill
    // still starts, aimed at targetPosition_.
    if (target && !target->IsAlive()) {
        Finish();
        return;
    }
    character->RotateTowardsTarget(true);
    if (character->StartSkill(skillReference_, targetId_, targetPosition_, seed_, leading_)) {
        character->SetActionState(ActionState_Attack);
        character->SetCurrentAttackTarget(targetId_, targetPosition_, skillReference_);
    } else {
        // A refused skill goes through the full Finish, which takes back the rotation switched on
        // above.
        Finish();
    }
}

void AttackAction::AnimationCallback(const Name& event) {
    static const Name kTurnStart("TurnStart");
    static const Name kTurnEnd("TurnEnd");
    Character* character = GetCharacter();
    if (!character) return;
    // The turn events let the character follow its target during only part of the animation.
    if (event == kTurnStart)
        character->RotateTowardsTarget(true);
    else if (event == kTurnEnd)
        character->RotateTowardsTarget(false);
    else if (character->HandleSkillAnimationCallback(event, skillReference_, targetId_, targetPosition_))
        Finish();
}

void AttackAction::Finish() {
    CharacterActionBase::Finish();
    if (Character* character = GetCharacter()) {
        // Clears the target, the rotation and the skill set up by Execute. This also happens for a
        // dead character, as long as the object still exists.
        character->SetCurrentAttackTarget(0, WorldVec3(), 0xFFFFFFFFu);
        character->RotateTowardsTarget(false);
        character->CancelSkillAction(skillReference_);
    }
}

void AttackAction::PendingActionAborted() {
    // Execute has not run, so there is no target or rotation to clear, only the skill to cancel.
    if (Character* character = GetCharacter()) character->CancelSkillAction(skillReference_);
}

// --- Status ---

void TakeStunAction::Execute() {
    Character* character = GetLivingCharacterOrFinish();
    if (!character) return;
    // The action stays current after this; unlike TakeTrapAction it does not finish itself.
    character->ExecuteStun();
    character->PlayStunSound();
}

void ImmobilizeAction::Execute() {
    if (Character* character = GetLivingCharacterOrFinish()) character->ExecuteImmobilize();
}

void TakeTrapAction::Execute() {
    Character* character = GetLivingCharacterOrFinish();
    if (!character) return;
    character->ExecuteTrap();
    // Over as soon as ExecuteTrap returns, so the handler does not keep a trap as a running
    // action.
    Finish();
}

// --- Death ---

void DieAction::Execute() {
    // No living check here: it would finish the action for a character that already counts as
    // dead, before its handlers ran.
    Character* character = GetCharacter();
    if (!character) return;
    character->SetLifeState(LifeState_Dying);
    character->SetActionState(ActionState_Dying);
    if (DeathHandlerList* handlers = character->GetDeathHandlerList()) {
        // The ids must be in place before the handlers run; they are the same ones the packet
        // carries.
        handlers->AssignObjectIds(ids_);
        handlers->ExecuteAll();
    }
    character->GetPlayStats().IncrementDeaths();
}

void DieAction::AnimationCallback(const Name& event) {
    Character* character = GetCharacter();
    // Events that arrive after the action has finished no longer reach the handlers.
    if (!character || !IsActive()) return;
    if (DeathHandlerList* handlers = character->GetDeathHandlerList()) handlers->AnimationCallback(event);
}

void DieAction::Finish() {
    // This is the step from Dying to Dead, and it is also taken when another action cuts the death
    // short.
    if (Character* character = GetCharacter()) character->SetLifeState(LifeState_Dead);
    CharacterActionBase::Finish();
}

// --- Chatting ---

void ChatAction::Execute() {
    Character* character = GetLivingCharacterOrFinish();
    if (!character || targetId_ == 0) return;
    FaceTarget(targetId_);
    character->SetActionState(ActionState_Chatting);
    Play(*character, AnimationSet_Chat, true);
}

void ChatAction::Finish() {
    CharacterActionBase::Finish();
    // The partner hears of the end however the chat stops, including when another action replaces
    // it. A target that is gone or is no Npc is passed over.
    if (Npc* npc = Objects().GetObject<Npc>(targetId_)) npc->OnConversationEnd(GetParentId());
}

void ChatAction::FaceTarget(unsigned int targetId) {
    Character* character = GetCharacter();
    Character* partner = Objects().GetObject<Character>(targetId);
    // A character chatting with itself has no direction to turn to.
    if (!character || !partner || character == partner || !character->ShouldRotateWhenChatting()) return;
    Face(*character, partner->GetPosition());
}

// --- Scripted animation, spawn and respawn ---

void PlayAnimationAction::Execute() {
    // Only existence is asked for, so a dead character can play a scripted animation too.
    Character* character = GetCharacter();
    if (!character) {
        Finish();
        return;
    }
    if (!Play(*character, animationType_, loop_, name_, speed_, value_)) Finish();
    character->SetActionState(ActionState_ScriptedAnimation);
}

void SpawnAction::Execute() {
    // Starts no animation itself; it stays current until "End" arrives from one begun elsewhere.
    if (!GetCharacter()) Finish();
}

void SpawnAction::AnimationCallback(const Name& event) {
    if (event == kActionEnd) Finish();
}

void RespawnAction::Execute() {
    Character* character = GetCharacter();
    // The reverse of the usual check: only a character that is not alive can respawn.
    if (!character || character->IsAlive()) {
        Finish();
        return;
    }
    character->StartRespawn(where_);
    // Without the animation no "End" would come, so Finish closes the respawn at once.
    if (!Play(*character, AnimationSet_Respawn, false)) Finish();
}

void RespawnAction::AnimationCallback(const Name& event) {
    if (event == kActionEnd) Finish();
}

void RespawnAction::Finish() {
    // Pairs with StartRespawn, but is also reached when Execute turned the respawn down.
    if (Character* character = GetCharacter()) character->StopRespawn();
    CharacterActionBase::Finish();
}

// --- Engaging a non-player character ---

void EngageNpcAction::Execute() {
    if (!GetLivingCharacterOrFinish()) return;
    // Target 0 means no one, so the lookup is skipped and the action just ends.
    if (targetId_ != 0)
        if (Npc* npc = Objects().GetObject<Npc>(targetId_)) npc->OnPlayerInteract(GetParentId(), flag1_, flag2_);
    // The action does not last as long as the interaction: the Npc has the character's id and both
    // flags to go on with.
    Finish();
}

}  // namespace GAME
