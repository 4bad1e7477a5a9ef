#pragma once
// What the physics reports about one collision of an entity.
#include <cstdint>

namespace GAME {

// The kind of ground or object a body hit.
enum PhysicsSurface : int32_t {
    PhysicsSurface_Default = 0,
    PhysicsSurface_Water = 7,
};

struct CollisionData {
    // Set when the collision is one the entity should react to (a body landing).
    bool flag = false;
    PhysicsSurface surface = PhysicsSurface_Default;
};

}  // namespace GAME
