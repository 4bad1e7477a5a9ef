#pragma once
// A spawner placed in a level: it brings its monsters into the world.
#include "Engine/Actor.h"

namespace GAME {

class Proxy : public Actor {
    GAME_DECLARE_CLASS()
};

}  // namespace GAME
