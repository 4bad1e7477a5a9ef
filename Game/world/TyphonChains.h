#pragma once
// The chains that hold the chained boss, attached to it.
#include "Engine/Actor.h"

namespace GAME {

class TyphonChains : public Actor {
    GAME_DECLARE_CLASS()
};

}  // namespace GAME
