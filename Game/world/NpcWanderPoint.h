#pragma once
// A point round which wandering non-player characters stroll, within its radius.
#include "Engine/Actor.h"

namespace GAME {

class NpcWanderPoint : public Actor {
    GAME_DECLARE_CLASS()
public:
    NpcWanderPoint();
    ~NpcWanderPoint() override;
    void Load(const LoadTable& table) override;
    void InitialUpdate() override;
    // Editor picking against the sphere of the radius.
    void GetIntersection(const Ray& ray, Intersection& out, PhysicsSurface surface) override;
    float GetRadius() const { return radius_; }

private:
    float radius_ = 1.0f;
};

}  // namespace GAME
