#pragma once
// An effect made from an effect record by a skill and placed in the world
// (target effects, end-of-buff effects).
#include "Engine/Entity.h"

namespace GAME {

class FxPak : public Entity {
    GAME_DECLARE_CLASS()
};

}  // namespace GAME
