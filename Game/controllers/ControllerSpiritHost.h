#pragma once
// The controller of a spirit host, a monster that a spirit brings to life.
#include "Game/controllers/ControllerMonster.h"

namespace GAME {

class ControllerSpiritHost : public ControllerMonster {
    GAME_DECLARE_CLASS()
public:
    // Switches to the state "Animate", in which the host comes to life.
    virtual void SetStateAnimate();

    int GetNumAnimateSwitches() const { return animateSwitches_; }

private:
    int animateSwitches_ = 0;
};

}  // namespace GAME
