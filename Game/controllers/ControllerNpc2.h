#pragma once
// The controller of a non-player character.
#include "Game/controllers/ControllerAI.h"

namespace GAME {

class ControllerNpc2 : public ControllerAI {
    GAME_DECLARE_CLASS()
};

}  // namespace GAME
