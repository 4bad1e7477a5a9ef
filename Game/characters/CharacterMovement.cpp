// The character's movement, rotation and paths. Paths arrive with the
// movement manager: until then a character stands where it is put.
#include "Game/characters/Character.h"

#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"

namespace GAME {

void Character::TeleportToLocation(const WorldCoords& coords) { SetCoords(coords); }

bool Character::CanMoveTo(const WorldVec3&, float) const { return false; }

void Character::WalkTo(const WorldVec3&, float) {}

void Character::FollowPath(int) {}

void Character::RotateTowards(int, const Vec3&, const WorldVec3&) {}

bool Character::NearTarget(uint32_t, float) { return false; }

WorldCoords Character::GetChatCoords() { return GetCoords(); }

float Character::GetPathSlowdownLength() const { return gGameEngine ? gGameEngine->GetPathSlowdownLength() : 0.0f; }

void Character::CreatePhysicsObject() { Actor::CreatePhysicsObject(); }

}  // namespace GAME
