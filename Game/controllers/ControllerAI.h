#pragma once
// The base of every controller that thinks for a creature: a machine of named
// states, one registered state current at a time with a queue of temporary
// states above it; every notice from the character goes to the state that
// executes. It also builds the states' actions and remembers quest commands
// that arrive before the states exist.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Region.h"
#include "Game/characters/AnimationSet.h"
#include "Game/controllers/ControllerAIState.h"
#include "Game/controllers/ControllerCombat.h"

namespace GAME {

class ControllerAIStatePreStart;
class Team;
struct TargetLeadingData;

class ControllerAI : public ControllerCombat {
    GAME_DECLARE_CLASS()
public:
    // A quest command remembered before the first update.
    struct PreloadQuestAction {
        enum Kind : int32_t { Move = 0, Walk = 1, PlayAnimation = 2, UseSkill = 3, Orient = 4 };
        int32_t kind = Move;
        uint32_t id = 0;
        WorldVec3 position;
        bool allowInterruptions = false;
        bool looping = false;
        AnimationSet_Type animation{};
        uint32_t skillId = 0;
        std::string skillName;
    };

    static constexpr float kDefaultViewDistance = 20.0f;
    static constexpr float kLoadedViewDistance = 15.0f;

    ControllerAI();
    ~ControllerAI() override;

    // "ViewDistance" (15.0 when missing).
    void Load(const LoadTable& table) override;
    // Registers the states and lets the subclass choose the first one.
    void InitialUpdate() override;
    // The combat update, finished temporary states leave the queue, the
    // executing state updates, then remembered quest commands replay.
    void Update(int milliseconds) override;
    void DebugRender() override;

    // --- Notices, forwarded to the executing state ---
    void HandleEvent(const Name& event) override;
    void LowHealth() override;
    void EndOfPathReached() override;
    void LostSlot() override;
    void ProjectileNotification(uint32_t projectileId) override;
    void ProjectileCollisionCallback(const ProjectileInfo& info, const CollisionData& collision) override;
    void StunMe(float seconds) override;
    void TauntMe(float /*amount*/, uint32_t /*taunterId*/) override {}
    void UnderAttack(uint32_t attackerId) override;
    void AllyAttacked(uint32_t allyId, uint32_t attackerId) override;
    void CharacterIsDying() override;
    void CharacterIsDead() override;
    virtual void Panic(uint32_t scarerId);
    virtual void WakeUp(uint32_t wakerId);
    // The character's team changed.
    virtual void TeamChanged() {}
    virtual void GoToIdleState();
    virtual void RequestAttack(uint32_t targetId, uint32_t skillId);
    virtual void RequestMove(uint32_t targetId, const WorldVec3& position);
    // True when the creature takes up the conversation.
    virtual bool RequestConversation(uint32_t otherId);
    // False while the creature is not interested in talking yet.
    virtual bool IsAvailableForSidelineConversations();
    virtual void RequestSidelineConversation(const WorldVec3& position);
    virtual void NotifySidelineDialogThread();
    virtual void NotifySidelineConversationEnd();
    // Quest commands; allow says whether the creature may be interrupted.
    virtual void QuestCommandMove(uint32_t targetId, const WorldVec3& position, bool allow);
    virtual void QuestCommandWalk(uint32_t targetId, const WorldVec3& position, bool allow);
    virtual void QuestCommandPlayAnimation(AnimationSet_Type animation, bool looping, bool allow);
    virtual void QuestCommandUseSkill(uint32_t skillId, uint32_t targetId, bool allow);

    void SetConversationDisinterest(int milliseconds) { conversationDisinterest_ = milliseconds; }
    int GetConversationDisinterest() const { return conversationDisinterest_; }

    // --- State registry (the controller owns the states) ---
    // Replaces (and destroys) a state of that name silently.
    void AddState(const std::string& name, ControllerAIState* state);
    // Replaces (and destroys) a temporary state of that name, with a log line.
    void AddTemporaryState(const std::string& name, ControllerAIState* state);
    ControllerAIState* GetState(const std::string& name) const;
    // States that hand over to one another while being begun may nest this
    // deep; a deeper change is a loop, which is logged once and refused.
    static constexpr int kMaxNestedStateBegins = 32;

    // Ends the current state and begins the named one; while temporary states
    // run, the named one only becomes current and is begun when they are done.
    void SetState(const std::string& name, const ControllerAIStateData& data);
    // Interrupts the current state with the named temporary state, or queues
    // it behind the temporary states that run.
    void AddTemporaryState(const std::string& name, const ControllerAIStateData& data);
    // Empties the queue; no state is ended.
    void ClearTemporaryStates() { queue_.clear(); }
    // The front of the temporary queue, else the current state.
    ControllerAIState* GetExecutingState() const;
    // The look-ahead of the character's update: the executing state's first lines.
    void PrefetchExecutingState() const {
        if (const ControllerAIState* state = GetExecutingState()) PrefetchBytes<2 * kCacheLine>(state);
    }
    ControllerAIState* GetCurrentState() const { return current_; }
    size_t GetNumTemporaryStatesQueued() const { return queue_.size(); }
    ControllerAIStateData GetCurrentStateData() const;
    uint32_t GetCurrentEnemy() const { return GetCurrentStateData().GetEnemyID(); }
    uint32_t GetCurrentAlly() const { return GetCurrentStateData().GetAllyID(); }
    uint32_t GetCurrentSkillID() const { return GetCurrentStateData().GetSkillID(); }
    // Out of line: the host finds it in the module by name.
    WorldVec3 GetCurrentPointOfInterest() const;

    // --- Action builders (each hands one action to HandleAction) ---
    void Idle();
    void LongIdle();
    void PickUp(uint32_t itemId);
    void Use(uint32_t targetId);
    // The skill is given by its reference number; value is narrowed to 16 bits.
    void UseSkill(uint32_t targetId, const WorldVec3& point, uint32_t skillReference, uint32_t value,
                  const TargetLeadingData& leading);
    void TakeStun();
    void Immobilize();
    void TakeTrap();
    void Chat(uint32_t otherId);
    void PlayAnimation(AnimationSet_Type animation, const Name& name, float speed, bool loop, uint32_t value);
    void MoveTo(const WorldVec3& to, uint32_t targetId, uint32_t skillId);
    void WalkTo(const WorldVec3& to, uint32_t targetId);
    void Die();

    // --- Command senders ---
    void RemoveTrap();
    void SetCausesAnger(bool causesAnger);
    void SetInvincible(bool invincible);
    void SetTeam(const Team& team);

    // --- Queries ---
    Character* GetAI() const { return GetParentCharacter(); }
    bool IsMoving() const;
    float GetViewDistance() const { return viewDistance_; }
    void SetViewDistance(float distance) { viewDistance_ = distance; }
    // Nearest by path position; the first wins ties; null for an empty list.
    Character* FindClosest(const std::vector<Character*>& list) const;
    // Highest current life; the first wins ties.
    Character* FindStrongest(const std::vector<Character*>& list) const;
    // Lowest ratio of life to its limit, counting only those below full life.
    Character* FindWeakest(const std::vector<Character*>& list) const;
    Character* FindMostVulnerable(const std::vector<Character*>& /*list*/) const { return nullptr; }

    void AddPreloadQuestAction(const PreloadQuestAction& action) { preloadQuestActions_.push_back(action); }
    const std::vector<PreloadQuestAction>& GetPreloadQuestActions() const { return preloadQuestActions_; }
    ControllerAIStatePreStart* GetPreStartState() const { return preStart_.get(); }

    void SetStunTime(int milliseconds) { stunTime_ = static_cast<float>(milliseconds); }
    int GetStunTime() const { return static_cast<int>(stunTime_); }
    void SetMoveTerrainPoint(const WorldVec3& point) { moveTerrainPoint_ = point; }
    const WorldVec3& GetMoveTerrainPoint() const { return moveTerrainPoint_; }
    void SetQuestAnimation(AnimationSet_Type animation, bool looping) {
        questAnimation_ = animation;
        questAnimationLooping_ = looping;
    }
    AnimationSet_Type GetQuestAnimation() const { return questAnimation_; }
    bool GetQuestAnimationLooping() const { return questAnimationLooping_; }
    bool GetAllowQuestInterruptions() const { return allowQuestInterruptions_; }

protected:
    virtual void RegisterStates() {}
    virtual void RegisterTemporaryStates() {}
    virtual void InitializeStates() {}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"  // no virtual base: the offset is fixed
    // For the look-ahead of a frame: where this layer's per-frame members
    // start, at a line's start.
    static constexpr size_t FrameMembersOffset() { return offsetof(ControllerAI, current_); }
#pragma GCC diagnostic pop

private:
    struct QueuedState {
        ControllerAIState* state;
        ControllerAIStateData data;
    };

    // The executing state's name, registered map first; empty when unnamed.
    std::string GetExecutingStateName() const;
    // Begins the state; the pre-start state is never begun.
    void Begin(ControllerAIState* state);
    // Ends the state unless its OnEnd is already running further up the stack.
    void End(ControllerAIState* state);
    // True when beginning another state now would nest beyond the bound: the
    // states hand over to one another without end.
    bool RefuseLoopingChange(const std::string& name);
    void ReleaseSlots(bool defenseToo) const;

    std::map<std::string, std::unique_ptr<ControllerAIState>> states_;
    ControllerAIStateData currentData_;
    std::map<std::string, std::unique_ptr<ControllerAIState>> temporaryStates_;
    float stunTime_ = 0.0f;
    std::unique_ptr<ControllerAIStatePreStart> preStart_;
    WorldVec3 moveTerrainPoint_;
    AnimationSet_Type questAnimation_{};
    bool allowQuestInterruptions_ = false;
    bool questAnimationLooping_ = false;
    // States whose OnEnd is running.
    std::vector<ControllerAIState*> ending_;
    // OnBegin calls running, one inside the other.
    int beginDepth_ = 0;
    // Set once a loop is refused, until the outermost OnBegin returns: every
    // change asked for meanwhile is part of the loop.
    bool loopBroken_ = false;
    bool loopLogged_ = false;

    // Read every frame (the view distance every 200 ms): last, so that the
    // per-frame members a derived controller puts first follow directly.
    alignas(kCacheLine) ControllerAIState* current_ = nullptr;
    // A few entries at most, taken from the front.
    std::vector<QueuedState> queue_;
    std::vector<PreloadQuestAction> preloadQuestActions_;
    int32_t conversationDisinterest_ = 0;
    float viewDistance_ = kDefaultViewDistance;
};

}  // namespace GAME
