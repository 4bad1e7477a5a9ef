#include "Game/controllers/ControllerSpiritHost.h"

#include "Game/controllers/ControllerAIState.h"

namespace GAME {

GAME_DEFINE_CLASS(ControllerSpiritHost, ControllerMonster)

void ControllerSpiritHost::SetStateAnimate() {
    ++animateSwitches_;
    SetState("Animate", ControllerAIStateData());
}

}  // namespace GAME
