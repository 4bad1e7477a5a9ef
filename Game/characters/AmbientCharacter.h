#pragma once
// A creature that only livens the scenery: it takes no part in fights.
#include "Game/characters/Character.h"

namespace GAME {

class AmbientCharacter : public Character {
    GAME_DECLARE_CLASS()
};

}  // namespace GAME
