#pragma once
// A decorative object placed in a level.
#include "Engine/Actor.h"

namespace GAME {

class Decoration : public Actor {
    GAME_DECLARE_CLASS()
};

}  // namespace GAME
