#pragma once
// What the physics reports about one collision of an entity.
#include <cstdint>

namespace GAME {

// The kind of ground or object a body hit.
enum PhysicsSurface : int32_t {
    PhysicsSurface_Default = 0,
    PhysicsSurface_Grass = 1,
    PhysicsSurface_Dirt = 2,
    PhysicsSurface_Sand = 3,
    PhysicsSurface_Snow = 4,
    PhysicsSurface_Stone = 5,
    PhysicsSurface_Wood = 6,
    PhysicsSurface_Water = 7,
};

struct CollisionData {
    // Set when the collision is one the entity should react to (a body landing).
    bool flag = false;
    PhysicsSurface surface = PhysicsSurface_Default;
};

}  // namespace GAME
