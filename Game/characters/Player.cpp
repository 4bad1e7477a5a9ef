#include "Game/characters/Player.h"

#include <algorithm>

namespace GAME {

GAME_DEFINE_CLASS(Player, Character)

// Without path finding no point around the player is known to be reachable,
// so the portal stands where the player stands.
WorldCoords Player::GetNearSpawnCoords() const { return GetCoords(); }

void Player::ContactWithObject(uint32_t) {}

}  // namespace GAME

namespace GAME {

bool Player::HasToken(const char* token) const {
    return token && std::find(tokens_.begin(), tokens_.end(), token) != tokens_.end();
}

void Player::GiveToken(const std::string& token) {
    if (!HasToken(token.c_str())) tokens_.push_back(token);
}

void Player::RemoveToken(const std::string& token) {
    tokens_.erase(std::remove(tokens_.begin(), tokens_.end(), token), tokens_.end());
}

}  // namespace GAME
