#pragma once
// A barrier in a level that stands as a character until it is broken.
#include "Game/characters/AmbientCharacter.h"

namespace GAME {

class DynamicBarrier : public AmbientCharacter {
    GAME_DECLARE_CLASS()
public:
    // A barrier never angers the creatures that meet it.
    bool CausesAnger() const override { return false; }
};

}  // namespace GAME
