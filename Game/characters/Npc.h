#pragma once
// A non-player character: townsfolk, merchants, quest givers.
#include "Game/characters/Character.h"

namespace GAME {

class Npc : public Character {
    GAME_DECLARE_CLASS()
};

}  // namespace GAME
