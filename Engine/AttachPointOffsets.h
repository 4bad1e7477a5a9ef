#pragma once
// Where an entity's named attach points lie. The stand-in has no meshes, so
// every point is the entity's origin unless a test or tool places it here.
namespace GAME {

class Entity;
class Name;
struct Vec3;

// The offset, in the entity's region, of the attach point from its origin.
void SetAttachPointOffset(const Entity& entity, const Name& attachPoint, const Vec3& offset);

}  // namespace GAME
