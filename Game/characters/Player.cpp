#include "Game/characters/Player.h"

namespace GAME {

GAME_DEFINE_CLASS(Player, Character)

// Without path finding no point around the player is known to be reachable,
// so the portal stands where the player stands.
WorldCoords Player::GetNearSpawnCoords() const { return GetCoords(); }

void Player::ContactWithObject(uint32_t) {}

}  // namespace GAME
