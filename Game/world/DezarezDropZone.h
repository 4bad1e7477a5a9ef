#pragma once
// An invisible sphere in the level above which telekinetic rocks are dropped.
#include "Engine/Actor.h"

namespace GAME {

class DezarezDropZone : public Actor {
    GAME_DECLARE_CLASS()
public:
    // Shown only in the editor.
    DezarezDropZone();

    // The actor's keys, then "radius".
    void Load(const LoadTable& table) override;
    bool CanCollide(const Entity*) const override { return false; }
    bool OccludesPathing() const override { return false; }

    float GetRadius() const { return radius_; }

private:
    float radius_ = 1.0f;
};

}  // namespace GAME
