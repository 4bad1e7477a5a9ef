#pragma once
// The controller of a summoned pet, obeying its master (its leader): the monster controller
// under a class name of its own, so records can select it and code can tell it apart.
#include "Game/controllers/ControllerMonster.h"

namespace GAME {

class ControllerPet : public ControllerMonster {
    GAME_DECLARE_CLASS()
public:
    ControllerPet() = default;
    ~ControllerPet() override;

protected:
    void RegisterStates() override;
    void RegisterTemporaryStates() override;
};

}  // namespace GAME
