#pragma once
// A point to which the Bandari teleport in their fights.
#include "Engine/Actor.h"

namespace GAME {

class BandariTeleportPoint : public Actor {
    GAME_DECLARE_CLASS()
};

}  // namespace GAME
