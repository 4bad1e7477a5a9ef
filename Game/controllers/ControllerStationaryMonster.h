#pragma once
// The controller of a monster that never leaves its place: it attacks what
// comes within reach of a skill and otherwise stays idle. A monster
// controller with a smaller table of states.
#include "Game/characters/Monster.h"
#include "Game/controllers/ControllerMonster.h"
#include "Game/controllers/ControllerMonsterState.h"
#include "Game/controllers/ControllerMonsterStatesEngagement.h"

namespace GAME {

class ControllerStationaryMonster : public ControllerMonster {
    GAME_DECLARE_CLASS()
public:
    bool CanMove() const override { return false; }

protected:
    // Exactly its fourteen states; the moving ones of the monster are missing.
    void RegisterStates() override;
};

// Idles without looking for a leader or rolling a roam time.
class ControllerStationaryMonsterStateIdle : public ControllerMonsterStateIdle {
public:
    using ControllerMonsterStateIdle::ControllerMonsterStateIdle;
    void OnBegin() override { Idle(); }
};

// Attacks from where it stands, or goes back to idle.
class ControllerStationaryMonsterStatePursue
    : public ControllerMonsterState<ControllerStationaryMonster, Monster> {
public:
    using ControllerMonsterState::ControllerMonsterState;
    bool ShouldFindEnemy() const override { return true; }
    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int) override {}
};

// Stands for fleeing, returning, following or defending a leader and scripted
// moves: each ends in idle on the spot.
class ControllerStationaryMonsterStateToIdle
    : public ControllerMonsterState<ControllerStationaryMonster, Monster> {
public:
    using ControllerMonsterState::ControllerMonsterState;
    void OnBegin() override { SetState("Idle", ControllerAIStateData()); }
    void OnEnd() override {}
    void OnUpdate(int) override {}
};

}  // namespace GAME
