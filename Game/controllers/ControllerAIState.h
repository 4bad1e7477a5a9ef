/*
 * Declares the contract between an AI controller and its states. Requests, notices and quest
 * commands arrive as hooks on the executing state, and a state answers by acting through its
 * controller or by asking it for another state by name. ControllerAIStateData travels with such a
 * change and carries the enemy, ally, skill and place the next state works on. Done and SetDone
 * expose a completion flag, while OnBegin, OnUpdate and OnEnd carry the state's own work.
 */
#pragma once
// One behaviour of an AI controller: the event hooks the controller forwards
// to whichever state executes, and the state's own life cycle. Concrete states
// derive from ControllerAIStateT (ControllerAIStateT.h), which answers every
// hook neutrally.
#include <cstdint>

#include "Engine/Region.h"

namespace GAME {

class Name;
struct CollisionData;
struct ProjectileInfo;
// The fixed underlying type lets the enum be named here without its enumerators; it must match the
// full definition.
enum AnimationSet_Type : int32_t;

// What is handed with every state change; copied by value.
class ControllerAIStateData {
public:
    // Leaves the three ids at 0, which suits changes such as "Dying" that pass no subject.
    ControllerAIStateData() = default;
    ControllerAIStateData(uint32_t enemyId, uint32_t allyId, uint32_t skillId, const WorldVec3& pointOfInterest)
        : enemyId_(enemyId), allyId_(allyId), skillId_(skillId), pointOfInterest_(pointOfInterest) {}

    uint32_t GetEnemyID() const { return enemyId_; }
    uint32_t GetAllyID() const { return allyId_; }
    uint32_t GetSkillID() const { return skillId_; }
    WorldVec3 GetPointOfInterest() const { return pointOfInterest_; }

private:
    uint32_t enemyId_ = 0;
    uint32_t allyId_ = 0;
    uint32_t skillId_ = 0;
    WorldVec3 pointOfInterest_;
};

// Every hook is pure, so one added here also needs an answer in ControllerAIStateT, or the
// concrete states become abstract.
class ControllerAIState {
public:
    virtual ~ControllerAIState() = default;
    virtual void DebugRender() = 0;
    // The template answers false when the skill or the enemy cannot be found.
    virtual bool CloseEnoughToUseSkill(uint32_t enemyId, uint32_t skillId) = 0;
    virtual bool ShouldFindEnemy() const = 0;
    virtual bool ShouldFindClosestEnemy() const = 0;
    virtual void EnemyFound(uint32_t enemyId) = 0;
    virtual void ClosestEnemyFound(uint32_t enemyId, float distance) = 0;
    virtual void Attacked(uint32_t attackerId) = 0;
    virtual void AllyAttacked(uint32_t allyId, uint32_t attackerId) = 0;
    virtual void LowHealth() = 0;
    virtual void AllyDied(uint32_t allyId) = 0;
    virtual void AllyNeedsHelp(uint32_t allyId, uint32_t enemyId) = 0;
    virtual void HandleEvent(const Name& event) = 0;
    virtual void EndOfPathReached() = 0;
    virtual void LostSlot() = 0;
    virtual void RequestAttack(uint32_t targetId, uint32_t skillId) = 0;
    virtual void RequestMove(uint32_t targetId, const WorldVec3& position) = 0;
    virtual bool RequestConversation(uint32_t otherId) = 0;
    virtual bool IsAvailableForSidelineConversations() = 0;
    virtual void RequestSidelineConversation(const WorldVec3& position) = 0;
    virtual void NotifySidelineDialogThread() = 0;
    virtual void NotifySidelineConversationEnd() = 0;
    virtual void QuestCommandMove(uint32_t targetId, const WorldVec3& position) = 0;
    virtual void QuestCommandWalk(uint32_t targetId, const WorldVec3& position) = 0;
    virtual void QuestCommandPlayAnimation(AnimationSet_Type animation, bool looping) = 0;
    virtual void QuestCommandUseSkill(uint32_t skillId, uint32_t targetId) = 0;
    virtual void ProjectileNotification(uint32_t projectileId) = 0;
    virtual void ProjectileCollisionCallback(const ProjectileInfo& info, const CollisionData& collision) = 0;
    // Takes seconds, whereas Confused and OnUpdate take milliseconds.
    virtual void StunMe(float seconds) = 0;
    virtual void Panic(uint32_t scarerId) = 0;
    virtual void WakeUp(uint32_t wakerId) = 0;
    // Dying, death and StunMe are not idle in the template: each clears the temporary states, then
    // sets a new state. An override replaces both steps.
    virtual void CharacterIsDying() = 0;
    virtual void CharacterIsDead() = 0;
    virtual void Confused(int milliseconds) = 0;
    virtual void BeginImmobilize() = 0;
    virtual void EndImmobilize() = 0;
    virtual void BeginTrap() = 0;
    virtual void EndTrap() = 0;
    virtual void BeginStun() = 0;
    virtual void EndStun() = 0;
    virtual bool RespondsToFear() const = 0;
    virtual bool UsePathPositionAsHome() const = 0;
    // The template returns false and leaves target as the caller set it.
    virtual bool SelectPrimaryAction(bool a, bool b, const WorldVec3& point, uint32_t& target) = 0;
    virtual bool SelectSecondaryAction(bool a, bool b, const WorldVec3& point, uint32_t& target) = 0;
    virtual bool ActivateSuperSkill(bool a, bool b, const WorldVec3& point, uint32_t& target) = 0;
    virtual bool RequestUseItem(uint32_t itemId, bool flag) = 0;
    virtual bool RequestReleasePet(uint32_t petId) = 0;
    virtual bool RequestUseRelic(uint32_t relicId, uint32_t targetId) = 0;
    virtual bool Done() const = 0;
    virtual void SetDone(bool done) = 0;
    // The template leaves OnBegin, OnEnd and OnUpdate undefined, so a concrete state must supply
    // all three.
    virtual void OnBegin() = 0;
    virtual void OnEnd() = 0;
    virtual void OnUpdate(int milliseconds) = 0;
    // The template's UseSkill calls this after handing the skill to the controller, with the
    // skill's id and not its reference number.
    virtual void SkillUsed(uint32_t skillId) = 0;
};

}  // namespace GAME
