#pragma once
// A monster summoned by a character to fight at its side.
#include "Game/characters/Monster.h"

namespace GAME {

class Pet : public Monster {
    GAME_DECLARE_CLASS()
};

}  // namespace GAME
