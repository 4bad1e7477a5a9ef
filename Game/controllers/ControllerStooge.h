#pragma once
// The controller of an ambient creature, which only livens the scenery.
#include "Game/controllers/ControllerCombat.h"

namespace GAME {

class ControllerStooge : public ControllerCombat {
    GAME_DECLARE_CLASS()
};

}  // namespace GAME
