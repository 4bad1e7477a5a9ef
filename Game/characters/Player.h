#pragma once
// The character a user plays.
#include "Game/characters/Character.h"

namespace GAME {

class Player : public Character {
    GAME_DECLARE_CLASS()
};

}  // namespace GAME
