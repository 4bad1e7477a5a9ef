#pragma once
// The controller of a monster that waits unseen (buried, disguised, folded
// away) until an enemy comes close, then plays its spawn animation and joins
// the fight: a monster controller whose "Startup" is the hidden state.
#include <cstdint>

#include "Game/characters/Monster.h"
#include "Game/controllers/ControllerMonster.h"
#include "Game/controllers/ControllerMonsterState.h"

namespace GAME {

class ControllerMonsterHidden : public ControllerMonster {
    GAME_DECLARE_CLASS()
public:
    static constexpr float kDefaultAppearDistance = 5.0f;

    // "appearDistance" only: the monster keys and "ViewDistance" keep their
    // construction defaults.
    void Load(const LoadTable& table) override;
    float GetAppearDistance() const { return appearDistance_; }

protected:
    // The monster's states, with the hidden state as "Startup".
    void RegisterStates() override;

private:
    float appearDistance_ = kDefaultAppearDistance;
};

class ControllerMonsterStateHidden : public ControllerMonsterState<ControllerMonsterHidden, Monster> {
public:
    using ControllerMonsterState::ControllerMonsterState;
    // A monster that has popped out before (a restored one) goes to "Idle".
    void OnBegin() override;
    // Watches round the spawn point until a foe comes strictly within the appear distance.
    void OnUpdate(int milliseconds) override;
    void OnEnd() override {}
    // The end of the spawn animation: the foe tops the anger and is pursued.
    void HandleEvent(const Name& event) override;

    uint32_t GetTarget() const { return target_; }

private:
    uint32_t target_ = 0;
};

}  // namespace GAME
