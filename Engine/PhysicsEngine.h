#pragma once
// The stand-in's physics: plain and deterministic. Each frame a simulated body
// falls under gravity (9.8 down, capped by its maximum fall velocity), moves
// by its velocity, and comes to rest on its region's floor. Collisions with
// other things are reported by tests through CollisionCallback.
#include <cstdint>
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
    void SetEntityLinearVelocity(Entity* entity, const Vec3& velocity);
    // The fastest the body falls (a negative y velocity).
    void SetEntityMaxFallVelocity(Entity* entity, float velocity);

    // What the physics was told, in order, for tests: the velocity setters
    // (the step's own changes are not recorded). The first kMaxRecorded
    // calls are kept until ClearRecorded.
    enum class Call : uint8_t { LinearVelocity, AngularVelocity, MaxFallVelocity };
    struct Recorded {
        Call call;
        uint32_t objectId;
        Vec3 value;  // the fall velocity in x
    };
    static constexpr size_t kMaxRecorded = 1024;
    const std::vector<Recorded>& GetRecorded() const { return recorded_; }
    void ClearRecorded() { recorded_.clear(); }
    // One step of every simulated body in the world.
    void Step(World& world, int frameTimeMs);

private:
    void Record(Call call, const Entity* entity, const Vec3& value);

    std::vector<Recorded> recorded_;
    std::vector<Entity*> moving_;  // the step's list, kept to spare an allocation per frame
};

}  // namespace GAME
