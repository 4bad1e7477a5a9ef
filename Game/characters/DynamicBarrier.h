#pragma once
// A barrier in a level that stands as a character until it is broken.
#include "Game/characters/AmbientCharacter.h"

namespace GAME {

class DynamicBarrier : public AmbientCharacter {
    GAME_DECLARE_CLASS()
};

}  // namespace GAME
