#pragma once
// The stand-in's physics: plain and deterministic. Each frame a simulated body
// falls under gravity (9.8 down, capped by its maximum fall velocity), moves
// by its velocity, and comes to rest on its region's floor. Collisions with
// other things are reported by tests through CollisionCallback.
#include <vector>

#include "Engine/Math.h"

namespace GAME {

class Entity;
class World;

class PhysicsEngine {
public:
    static constexpr float kGravity = 9.8f;

    // The body stops: no velocity, no simulation until launched again.
    void RemoveEntityFromSimulation(Entity* entity);
    void SetEntityAngularVelocity(Entity* entity, const Vec3& velocity);
    // One step of every simulated body in the world.
    void Step(World& world, int frameTimeMs);

private:
    std::vector<Entity*> moving_;  // the step's list, kept to spare an allocation per frame
};

}  // namespace GAME
