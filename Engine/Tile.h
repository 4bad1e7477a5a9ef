#pragma once
// A fixed piece of a level's build with a look of its own; the world tells it
// when it joins, moves within or leaves a level (OnAddToLevel and the others).
#include "Engine/Actor.h"

namespace GAME {

class Tile : public Actor {
    GAME_DECLARE_CLASS()
};

}  // namespace GAME
