#pragma once
// The controller of a allied monster fighting on the player's side: the monster controller
// under a class name of its own, so records can select it and code can tell it apart.
#include "Game/controllers/ControllerMonster.h"

namespace GAME {

class ControllerAlly : public ControllerMonster {
    GAME_DECLARE_CLASS()
public:
    ControllerAlly() = default;
    ~ControllerAlly() override;

protected:
    void RegisterStates() override;
    void RegisterTemporaryStates() override;
};

}  // namespace GAME
