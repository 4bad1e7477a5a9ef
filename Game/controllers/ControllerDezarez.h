#pragma once
// The telekinetic boss's brain: a monster whose attack goes on while the
// objects it lifted are still in play.
#include "Game/controllers/ControllerMonster.h"
#include "Game/controllers/ControllerMonsterStatesEngagement.h"

namespace GAME {

class ControllerDezarez : public ControllerMonster {
    GAME_DECLARE_CLASS()

protected:
    // The monster's 32 states with its own "Attack".
    void RegisterStates() override;
};

class ControllerDezarezStateAttack : public ControllerMonsterStateAttack {
public:
    using ControllerMonsterStateAttack::ControllerMonsterStateAttack;
    // "End" is swallowed while a telekinesis attack still has objects in play.
    void HandleEvent(const Name& event) override;
};

}  // namespace GAME
