#pragma once
// A point designers place in a level where the Light of Ra boss skill strikes.
#include "Engine/Actor.h"

namespace GAME {

class LightOfRaMarker : public Actor {
    GAME_DECLARE_CLASS()
public:
    // Shown only in the editor.
    LightOfRaMarker();
};

}  // namespace GAME
