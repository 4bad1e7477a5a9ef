#pragma once
// The template every concrete AI state derives from, for the controller class
// C it serves and the character class K that controller drives: a neutral
// answer for every hook, typed access to the controller and the character,
// and the toolkit the states share (actions, state changes, sight queries,
// path and barrier tests, the skill-range test).
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Name.h"
#include "Engine/ObjectManager.h"
#include "Game/controllers/ControllerAI.h"
#include "Game/controllers/ControllerAIState.h"
#include "Game/skills/TargetLeadingData.h"

namespace GAME {

// How near a point a move must end to count as arrived.
inline constexpr float kMoveTolerance = 0.5f;
// What an animation sends when it has played through.
inline const Name kEnd("End");

class Character;
class DynamicBarrier;
class Entity;
class UniqueId;

// The work of the toolkit, shared by every instance of the template.
namespace ControllerAIStateToolkit {
// The characters in the sphere of the view distance round the character's
// path position, itself left out, in the engine's order.
void FindCharactersInSight(const Character& self, float viewDistance, std::vector<Character*>& out);
void FindEnemiesInSight(const Character* self, float viewDistance, std::vector<Character*>& out);
void FindAlliesInSight(const Character* self, float viewDistance, std::vector<Character*>& out);
void FindAlliesOfType(const Character* self, float viewDistance, std::vector<Character*>& out,
                      const std::string& record);
int GetClosest(const Character* self, const std::vector<UniqueId>& ids);
bool BlocksPath(const Entity* entity);
bool IsPathClear(const Character* self, uint32_t targetId, Entity*& blocker);
DynamicBarrier* IsBarrierBlocking(const Character* self, uint32_t targetId);
// The skill and the enemy exist (each failure logged); fills both.
bool FindSkillAndEnemy(const Character* self, uint32_t enemyId, uint32_t skillId, Character*& enemy, bool& melee);
bool CloseEnoughToUseSkill(Character& self, Character& enemy, uint32_t skillId, bool melee, float tolerance);
Character* ValidateObjectId(uint32_t id, const std::string& who);
bool IsAlive(uint32_t id);
uint32_t GetSkillReferenceNumber(const Character* self, uint32_t skillId);
}  // namespace ControllerAIStateToolkit

template <class C, class K>
class ControllerAIStateT : public ControllerAIState {
public:
    explicit ControllerAIStateT(C* controller) : controller_(controller) {}
    ControllerAIStateT(const ControllerAIStateT&) = default;

    void DebugRender() override {}
    bool CloseEnoughToUseSkill(uint32_t enemyId, uint32_t skillId) override {
        Character* enemy = nullptr;
        bool melee = false;
        K* self = GetCharacter();
        if (!ControllerAIStateToolkit::FindSkillAndEnemy(self, enemyId, skillId, enemy, melee)) return false;
        return ControllerAIStateToolkit::CloseEnoughToUseSkill(*self, *enemy, skillId, melee,
                                                              GetSkillUseTolerance(enemyId));
    }
    bool ShouldFindEnemy() const override { return false; }
    bool ShouldFindClosestEnemy() const override { return false; }
    void EnemyFound(uint32_t) override {}
    void ClosestEnemyFound(uint32_t, float) override {}
    void Attacked(uint32_t) override {}
    void AllyAttacked(uint32_t, uint32_t) override {}
    void LowHealth() override {}
    void AllyDied(uint32_t) override {}
    void AllyNeedsHelp(uint32_t, uint32_t) override {}
    void HandleEvent(const Name&) override {}
    void EndOfPathReached() override {}
    void LostSlot() override {}
    void RequestAttack(uint32_t, uint32_t) override {}
    void RequestMove(uint32_t, const WorldVec3&) override {}
    bool RequestConversation(uint32_t) override { return false; }
    bool IsAvailableForSidelineConversations() override { return false; }
    void RequestSidelineConversation(const WorldVec3&) override {}
    void NotifySidelineDialogThread() override {}
    void NotifySidelineConversationEnd() override {}
    void QuestCommandMove(uint32_t, const WorldVec3&) override {}
    void QuestCommandWalk(uint32_t, const WorldVec3&) override {}
    void QuestCommandPlayAnimation(AnimationSet_Type, bool) override {}
    void QuestCommandUseSkill(uint32_t, uint32_t) override {}
    void ProjectileNotification(uint32_t) override {}
    void ProjectileCollisionCallback(const ProjectileInfo&, const CollisionData&) override {}
    void StunMe(float seconds) override {
        ClearTemporaryStates();
        controller_->SetStunTime(static_cast<int>(seconds));
        SetState("Stunned", ControllerAIStateData());
    }
    void Panic(uint32_t) override {}
    void WakeUp(uint32_t) override {}
    void CharacterIsDying() override {
        ClearTemporaryStates();
        SetState("Dying", ControllerAIStateData());
    }
    void CharacterIsDead() override {
        ClearTemporaryStates();
        SetState("Dead", ControllerAIStateData());
    }
    void Confused(int) override {}
    void BeginImmobilize() override {}
    void EndImmobilize() override {}
    void BeginTrap() override {}
    void EndTrap() override {}
    void BeginStun() override {}
    void EndStun() override {}
    bool RespondsToFear() const override { return false; }
    bool UsePathPositionAsHome() const override { return false; }
    bool SelectPrimaryAction(bool, bool, const WorldVec3&, uint32_t&) override { return false; }
    bool SelectSecondaryAction(bool, bool, const WorldVec3&, uint32_t&) override { return false; }
    bool ActivateSuperSkill(bool, bool, const WorldVec3&, uint32_t&) override { return false; }
    bool RequestUseItem(uint32_t, bool) override { return false; }
    bool RequestReleasePet(uint32_t) override { return false; }
    bool RequestUseRelic(uint32_t, uint32_t) override { return false; }
    bool Done() const override { return done_; }
    void SetDone(bool done) override { done_ = done; }
    void SkillUsed(uint32_t) override {}

    virtual void DoorOpened() {}
    virtual void DoorClosed() {}
    // How far within its reach the character must be to use a skill on the enemy.
    virtual float GetSkillUseTolerance(uint32_t /*enemyId*/) const { return 0.5f; }

protected:
    C* GetController() const { return controller_; }
    // Looked up by the controller's parent id until found, then kept.
    K* GetCharacter() {
        if (!character_) character_ = Singleton<ObjectManager>::Get()->GetObject<K>(controller_->GetParentId());
        return character_;
    }
    float GetViewDistance() const { return controller_->GetViewDistance(); }
    WorldVec3 GetPointOfInterest() const { return controller_->GetCurrentPointOfInterest(); }
    uint32_t GetCurrentEnemy() const { return controller_->GetCurrentEnemy(); }
    uint32_t GetCurrentAlly() const { return controller_->GetCurrentAlly(); }
    uint32_t GetCurrentSkillID() const { return controller_->GetCurrentSkillID(); }
    int GetStunTime() const { return controller_->GetStunTime(); }

    void Idle() { controller_->Idle(); }
    void LongIdle() { controller_->LongIdle(); }
    void MoveTo(const WorldVec3& to, uint32_t targetId, uint32_t skillId) { controller_->MoveTo(to, targetId, skillId); }
    void WalkTo(const WorldVec3& to, uint32_t targetId) { controller_->WalkTo(to, targetId); }
    void PickUp(uint32_t itemId) { controller_->PickUp(itemId); }
    void Use(uint32_t targetId) { controller_->Use(targetId); }
    void TakeStun() { controller_->TakeStun(); }
    void Die() { controller_->Die(); }
    void Chat(uint32_t otherId) { controller_->Chat(otherId); }
    void PlayAnimation(AnimationSet_Type type, const Name& name, float speed, bool loop, uint32_t value) {
        controller_->PlayAnimation(type, name, speed, loop, value);
    }
    void KillMe() { controller_->KillMe(); }
    void SetState(const std::string& name, const ControllerAIStateData& data) { controller_->SetState(name, data); }
    void AddTemporaryState(const std::string& name, const ControllerAIStateData& data) {
        controller_->AddTemporaryState(name, data);
    }
    void ClearTemporaryStates() { controller_->ClearTemporaryStates(); }
    // The skill goes by its reference number in the character's skill manager.
    void UseSkill(uint32_t targetId, const WorldVec3& point, uint32_t skillId, uint32_t value,
                  TargetLeadingData leading) {
        controller_->UseSkill(targetId, point, ControllerAIStateToolkit::GetSkillReferenceNumber(GetCharacter(), skillId),
                              value, leading);
        SkillUsed(skillId);
    }

    // The character of the id; logs "<who> Error - invalid Object ID." when there is none.
    Character* ValidateObjectId(uint32_t id, const std::string& who) {
        return ControllerAIStateToolkit::ValidateObjectId(id, who);
    }
    bool IsAlive(uint32_t id) { return ControllerAIStateToolkit::IsAlive(id); }
    bool BlocksPath(const Entity* entity) const { return ControllerAIStateToolkit::BlocksPath(entity); }
    void FindEnemiesInSight(std::vector<Character*>& out) {
        ControllerAIStateToolkit::FindEnemiesInSight(GetCharacter(), GetViewDistance(), out);
    }
    void FindAlliesInSight(std::vector<Character*>& out) const {
        ControllerAIStateToolkit::FindAlliesInSight(CachedCharacter(), GetViewDistance(), out);
    }
    void FindAlliesOfType(std::vector<Character*>& out, const std::string& record) {
        ControllerAIStateToolkit::FindAlliesOfType(GetCharacter(), GetViewDistance(), out, record);
    }
    // The index of the nearest entity of the list; -1 when none qualifies.
    int GetClosest(const std::vector<UniqueId>& ids) const {
        return ControllerAIStateToolkit::GetClosest(CachedCharacter(), ids);
    }
    bool IsPathClear(uint32_t targetId, Entity*& blocker) {
        return ControllerAIStateToolkit::IsPathClear(GetCharacter(), targetId, blocker);
    }
    DynamicBarrier* IsBarrierBlocking(uint32_t targetId) {
        return ControllerAIStateToolkit::IsBarrierBlocking(GetCharacter(), targetId);
    }

private:
    // The const queries look the character up without keeping it.
    K* CachedCharacter() const {
        return character_ ? character_ : Singleton<ObjectManager>::Get()->GetObject<K>(controller_->GetParentId());
    }

    C* controller_;
    K* character_ = nullptr;
    bool done_ = false;
};

}  // namespace GAME
