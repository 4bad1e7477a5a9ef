#pragma once
// The final boss chained in its scripted scene, with its chains attached.
#include "Game/characters/Monster.h"

namespace GAME {

class TyphonChained : public Monster {
    GAME_DECLARE_CLASS()
};

}  // namespace GAME
