#pragma once
// A placed, invisible entity that makes a level's background sounds.
#include "Engine/Actor.h"

namespace GAME {

class SoundObject : public Actor {
    GAME_DECLARE_CLASS()
public:
    bool ShouldServerSpawn() const override { return false; }
    bool CanCollide(const Entity*) const override { return false; }
    bool OccludesPathing() const override { return false; }
};

}  // namespace GAME
