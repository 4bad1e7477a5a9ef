/*
 * Hides the marker on construction unless an engine exists and is the editor.
 */
#include "Game/world/LightOfRaMarker.h"

#include "Engine/Engine.h"

namespace GAME {

GAME_DEFINE_CLASS(LightOfRaMarker, Actor)

LightOfRaMarker::LightOfRaMarker() {
    if (!gEngine || !gEngine->IsEditor()) SetVisibility(false);
}

}  // namespace GAME
