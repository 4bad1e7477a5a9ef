#pragma once
// A particle effect placed in the world or attached to an entity. The stand-in
// emits nothing; it keeps its emitting state and whether its light was faded.
#include "Engine/Entity.h"

namespace GAME {

class EffectEntity : public Entity {
    GAME_DECLARE_CLASS()
public:
    void StartEmitting() { emitting_ = true; }
    void StopEmitting() { emitting_ = false; }
    bool IsEmitting() const { return emitting_; }
    // Lets the effect's light die out with its particles.
    void FadeLight() { lightFading_ = true; }
    bool IsLightFading() const { return lightFading_; }
    // Places the effect in the world at the coordinates.
    void AddToWorld(const WorldCoords& coords);

private:
    bool emitting_ = false;
    bool lightFading_ = false;
};

}  // namespace GAME
