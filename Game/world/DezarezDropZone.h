#pragma once
// An invisible sphere in the level above which telekinetic rocks are
// dropped: seen and picked only in the editor, never in play.
#include "Engine/Actor.h"

namespace GAME {

class DezarezDropZone : public Actor {
    GAME_DECLARE_CLASS()
public:
    // Shown only in the editor.
    DezarezDropZone();

    // The actor's keys, then "radius".
    void Load(const LoadTable& table) override;
    // In the editor the zone shows its size.
    void InitialUpdate() override;
    bool CanCollide(const Entity*) const override { return false; }
    bool OccludesPathing() const override { return false; }
    // The editor's ray meets the sphere; in play nothing is ever hit.
    void GetIntersection(const Ray& ray, Intersection& out, PhysicsSurface surface) override;

    float GetRadius() const { return radius_; }

private:
    float radius_ = 1.0f;
};

}  // namespace GAME
