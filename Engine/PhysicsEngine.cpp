/*
 * Moves the simulated entities of a world in steps of the frame time. Velocities live on the
 * entities, not here: the setters write them there and note the call, and Step reads them, applies
 * gravity and the floor, and writes them back. Null entities are ignored.
 */
#include "Engine/PhysicsEngine.h"

#include "Engine/Engine.h"
#include "Engine/World.h"

namespace GAME {

PhysicsEngine* Engine::GetPhysicsEngine() {
    static PhysicsEngine physics;  // keeps no state between steps but its record: one serves every context
    return &physics;
}

// Leaves nothing in the record, unlike the setters below.
void PhysicsEngine::RemoveEntityFromSimulation(Entity* entity) {
    if (!entity) return;
    entity->SetSimulationEnabled(false);
    entity->SetLinearVelocity(Vec3());
    entity->SetAngularVelocity(Vec3());
}

void PhysicsEngine::SetEntityAngularVelocity(Entity* entity, const Vec3& velocity) {
    if (!entity) return;
    entity->SetAngularVelocity(velocity);
    Record(Call::AngularVelocity, entity, velocity);
}

void PhysicsEngine::SetEntityLinearVelocity(Entity* entity, const Vec3& velocity) {
    if (!entity) return;
    entity->SetLinearVelocity(velocity);
    Record(Call::LinearVelocity, entity, velocity);
}

// Only a negative value limits the fall; Step treats zero or more as no limit.
void PhysicsEngine::SetEntityMaxFallVelocity(Entity* entity, float velocity) {
    if (!entity) return;
    entity->SetMaxFallVelocity(velocity);
    Record(Call::MaxFallVelocity, entity, Vec3(velocity, 0.0f, 0.0f));
}

void PhysicsEngine::Record(Call call, const Entity* entity, const Vec3& value) {
    // Keeps the id instead of the pointer, so an entry stays readable after its entity is gone.
    if (recorded_.size() < kMaxRecorded) recorded_.push_back({call, entity->GetObjectId(), value});
}

void PhysicsEngine::Step(World& world, int frameTimeMs) {
    if (frameTimeMs <= 0) return;
    const float dt = static_cast<float>(frameTimeMs) * 0.001f;
    // Moving an entity may run its level callbacks, which may change the world's list.
    moving_.clear();
    world.GetSimulatedEntities(moving_);
    for (Entity* entity : moving_) {
        Vec3 velocity = entity->GetLinearVelocity();
        if (entity->IsGravityEnabled()) {
            // Velocity changes before position. From rest, 100 ms gives a y velocity of -0.98 and
            // a move of -0.098.
            velocity.y -= kGravity * dt;
            const float maxFall = entity->GetMaxFallVelocity();
            if (maxFall < 0.0f && velocity.y < maxFall) velocity.y = maxFall;
        }
        WorldCoords coords = entity->GetCoords();
        Coords frame = coords.GetRegionCoords();
        // Only the origin moves; the angular velocity does not turn the frame here.
        frame.origin += velocity * dt;
        Region* region = coords.GetRegion();
        // Needs downward motion, so a body launched upwards from the floor is not stopped at once.
        // With the floor at 0, a body falling from 0.05 to -0.048 is put at 0 and leaves the
        // simulation.
        if (entity->IsGravityEnabled() && region && velocity.y < 0.0f && frame.origin.y <= region->GetFloorHeight()) {
            frame.origin.y = region->GetFloorHeight();  // landed: at rest
            velocity = Vec3();
            entity->SetAngularVelocity(Vec3());
            entity->SetSimulationEnabled(false);
        }
        entity->SetLinearVelocity(velocity);
        coords.SetRegionCoords(frame);
        // Comes last, so callbacks run by the move find the velocity and simulation flag already
        // updated.
        entity->SetCoords(coords);
    }
}

}  // namespace GAME
