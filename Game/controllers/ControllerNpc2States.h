#pragma once
// The eight named states of the NPC controller and the quest responses they share.
#include <cstdint>

#include "Game/characters/Npc.h"
#include "Game/controllers/ControllerAIStateT.h"
#include "Game/controllers/ControllerNpc2.h"

namespace GAME {

class ControllerNpcStateBase : public ControllerAIStateT<ControllerNpc2, Npc> {
public:
    using ControllerAIStateT::ControllerAIStateT;

protected:
    void DefaultQuestCommandMoveResponse(uint32_t id, const WorldVec3& to);
    // Only when the NPC can get there.
    void DefaultQuestCommandWalkResponse(uint32_t id, const WorldVec3& to);
    void DefaultQuestCommandPlayAnimationResponse(AnimationSet_Type animation, bool looping);
    // The NPC's first social target; 0 when none (or the NPC is gone).
    uint32_t GetSocialTarget();
    // Sets "Chat" with the social target as ally when there is one.
    bool ChatWhenEngaged();
};

// The three quest responses as the hooks of most states.
#define GAME_NPC_DEFAULT_QUEST_HOOKS(Move, Walk, Animation)                                        \
    void QuestCommandMove([[maybe_unused]] uint32_t id, [[maybe_unused]] const WorldVec3& to) override { Move; } \
    void QuestCommandWalk([[maybe_unused]] uint32_t id, [[maybe_unused]] const WorldVec3& to) override { Walk; } \
    void QuestCommandPlayAnimation([[maybe_unused]] AnimationSet_Type animation,                   \
                                   [[maybe_unused]] bool looping) override {                        \
        Animation;                                                                                  \
    }
#define GAME_NPC_MOVE DefaultQuestCommandMoveResponse(id, to)
#define GAME_NPC_WALK DefaultQuestCommandWalkResponse(id, to)
#define GAME_NPC_ANIMATION DefaultQuestCommandPlayAnimationResponse(animation, looping)
#define GAME_NPC_IGNORED (void)0

class ControllerNpcStateIdle : public ControllerNpcStateBase {
public:
    using ControllerNpcStateBase::ControllerNpcStateBase;
    void OnBegin() override;
    void OnUpdate(int milliseconds) override;
    void OnEnd() override {}
    // "Wait Time: " and the time left.
    void DebugRender() override;
    GAME_NPC_DEFAULT_QUEST_HOOKS(GAME_NPC_MOVE, GAME_NPC_WALK, GAME_NPC_ANIMATION)

    int GetWaitTime() const { return waitTime_; }

protected:
    int32_t waitTime_ = 0;
};

class ControllerNpcStateLongIdle : public ControllerNpcStateIdle {
public:
    using ControllerNpcStateIdle::ControllerNpcStateIdle;
    void OnBegin() override;
    void OnUpdate(int milliseconds) override;
};

class ControllerNpcStateWander : public ControllerNpcStateBase {
public:
    static constexpr int kFirstAttractionSearch = 10000;
    static constexpr float kAttractionRadius = 5.0f;

    using ControllerNpcStateBase::ControllerNpcStateBase;
    void OnBegin() override;
    void OnUpdate(int milliseconds) override;
    void OnEnd() override {}
    void EndOfPathReached() override;
    void LostSlot() override;
    GAME_NPC_DEFAULT_QUEST_HOOKS(GAME_NPC_MOVE, GAME_NPC_WALK, GAME_NPC_ANIMATION)

    int GetAttractionCountdown() const { return attractionCountdown_; }
    uint32_t GetAttraction() const { return attraction_; }

private:
    void MoveToNextWanderPoint();
    // Walks to a random spot within the first live wander point from the current one on.
    bool MoveToCurrentWanderPoint();
    uint32_t FindAttraction();

    int32_t attractionCountdown_ = 0;
    uint32_t attraction_ = 0;
    // A walk that ends as it starts reports its end from inside the walk.
    bool startingWalk_ = false;
};

class ControllerNpcStateChat : public ControllerNpcStateBase {
public:
    using ControllerNpcStateBase::ControllerNpcStateBase;
    void OnBegin() override;
    void OnUpdate(int milliseconds) override;
    void OnEnd() override {}
    GAME_NPC_DEFAULT_QUEST_HOOKS(GAME_NPC_MOVE, GAME_NPC_WALK, GAME_NPC_ANIMATION)
};

class ControllerNpcStateWatchAttraction : public ControllerNpcStateBase {
public:
    using ControllerNpcStateBase::ControllerNpcStateBase;
    void OnBegin() override;
    void OnUpdate(int milliseconds) override;
    // Gives the spot beside the attraction back.
    void OnEnd() override;
    void LostSlot() override;
    GAME_NPC_DEFAULT_QUEST_HOOKS(GAME_NPC_MOVE, GAME_NPC_WALK, GAME_NPC_ANIMATION)

    int GetWatchTime() const { return watchTime_; }

private:
    int32_t watchTime_ = 0;
};

// Runs to the quest's point; reports the move over however it ends.
class ControllerNpcStateQuestMove : public ControllerNpcStateBase {
public:
    using ControllerNpcStateBase::ControllerNpcStateBase;
    void OnBegin() override;
    void OnUpdate(int) override {}
    void OnEnd() override;
    void EndOfPathReached() override;
    GAME_NPC_DEFAULT_QUEST_HOOKS(GAME_NPC_IGNORED, GAME_NPC_WALK, GAME_NPC_ANIMATION)
};

// Walks to the quest's point; reports the move over however it ends.
class ControllerNpcStateQuestWalk : public ControllerNpcStateBase {
public:
    using ControllerNpcStateBase::ControllerNpcStateBase;
    void OnBegin() override;
    void OnUpdate(int) override {}
    void OnEnd() override;
    void EndOfPathReached() override;
    GAME_NPC_DEFAULT_QUEST_HOOKS(GAME_NPC_MOVE, GAME_NPC_IGNORED, GAME_NPC_ANIMATION)
};

// Plays the quest's animation; a looping one ends only by another command or a chat.
class ControllerNpcStateQuestPlayAnimation : public ControllerNpcStateBase {
public:
    using ControllerNpcStateBase::ControllerNpcStateBase;
    void OnBegin() override;
    void OnUpdate(int milliseconds) override;
    void OnEnd() override;
    void HandleEvent(const Name& event) override;
    GAME_NPC_DEFAULT_QUEST_HOOKS(GAME_NPC_MOVE, GAME_NPC_WALK, GAME_NPC_IGNORED)
};

#undef GAME_NPC_DEFAULT_QUEST_HOOKS
#undef GAME_NPC_MOVE
#undef GAME_NPC_WALK
#undef GAME_NPC_ANIMATION
#undef GAME_NPC_IGNORED

}  // namespace GAME
