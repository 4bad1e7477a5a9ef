#pragma once
// A point between which wandering non-player characters stroll.
#include "Engine/Actor.h"

namespace GAME {

class NpcWanderPoint : public Actor {
    GAME_DECLARE_CLASS()
};

}  // namespace GAME
