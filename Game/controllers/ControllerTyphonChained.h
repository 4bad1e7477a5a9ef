/*
 * Splits the script into one class per step, each with an empty OnUpdate, so nothing here advances
 * by a timer. Once a state has begun, what happens next comes from callbacks: quest commands, a
 * named event or the end of a path. Each state overrides just the callbacks it answers and adds no
 * fields, so whatever it needs must come from the base classes.
 */
#pragma once
// The purely scripted brain of the chained boss: invincible, it fights
// nothing and only follows the quest's animation and move commands through
// its five states, reporting each scripted step back to the quest.
#include "Game/characters/Monster.h"
#include "Game/controllers/ControllerMonster.h"
#include "Game/controllers/ControllerMonsterState.h"

namespace GAME {

class ControllerTyphonChained : public ControllerMonster {
    GAME_DECLARE_CLASS()

protected:
    // Only "Startup", "Chained", "BreakingTheChains", "WaitToWalk" and "WalkToPortal".
    void RegisterStates() override;
};

using ControllerTyphonChainedState = ControllerMonsterState<ControllerTyphonChained, Monster>;

class ControllerTyphonChainedStateStartup : public ControllerTyphonChainedState {
public:
    using ControllerTyphonChainedState::ControllerTyphonChainedState;
    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int) override {}
};

class ControllerTyphonChainedStateChained : public ControllerTyphonChainedState {
public:
    using ControllerTyphonChainedState::ControllerTyphonChainedState;
    void OnBegin() override { Idle(); }
    void OnEnd() override {}
    void OnUpdate(int) override {}
    // The one state here that overrides this command; the other four leave it to the base class.
    void QuestCommandPlayAnimation(AnimationSet_Type animation, bool loop) override;
};

class ControllerTyphonChainedStateBreakingTheChains : public ControllerTyphonChainedState {
public:
    using ControllerTyphonChainedState::ControllerTyphonChainedState;
    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int) override {}
    // With no timer to fall back on, this state can react after OnBegin only through the event it
    // receives here.
    void HandleEvent(const Name& event) override;
};

class ControllerTyphonChainedStateWaitToWalk : public ControllerTyphonChainedState {
public:
    using ControllerTyphonChainedState::ControllerTyphonChainedState;
    void OnBegin() override { LongIdle(); }
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void QuestCommandMove(uint32_t targetId, const WorldVec3& point) override;
    void QuestCommandWalk(uint32_t targetId, const WorldVec3& point) override;
};

class ControllerTyphonChainedStateWalkToPortal : public ControllerTyphonChainedState {
public:
    using ControllerTyphonChainedState::ControllerTyphonChainedState;
    // The destination is read once, on entry, so it must be set beforehand; OnUpdate does not
    // issue the walk again.
    void OnBegin() override { WalkTo(GetPointOfInterest(), 0); }
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void EndOfPathReached() override;
};

}  // namespace GAME
