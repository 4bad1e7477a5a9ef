#include "Game/characters/Player.h"

#include <algorithm>

#include "Engine/Engine.h"
#include "Engine/GameInfo.h"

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

namespace GAME {

namespace {

bool Contains(const std::vector<UniqueId>& ids, const UniqueId& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

size_t DifficultyIndex() {
    int difficulty = gEngine->GetGameInfo()->GetDifficulty();
    return difficulty >= 0 && difficulty < 3 ? static_cast<size_t>(difficulty) : 0;
}

}  // namespace

Player::Discoveries& Player::Current() { return discoveries_[DifficultyIndex()]; }
const Player::Discoveries& Player::Current() const { return discoveries_[DifficultyIndex()]; }

bool Player::IsMarkerUIDKnown(const UniqueId& id) const { return Contains(Current().markers, id); }
bool Player::IsRespawnUIDKnown(const UniqueId& id) const { return Contains(Current().respawns, id); }
bool Player::IsTeleportUIDKnown(const UniqueId& id) const { return Contains(Current().teleports, id); }
bool Player::IsCurrentRespawnPoint(const UniqueId& id) const { return Current().currentRespawn == id; }

void Player::AddMarkerUID(const UniqueId& id) {
    if (IsMarkerUIDKnown(id)) return;
    Current().markers.push_back(id);
    dataChanged_ = true;
}

void Player::AddRespawnUID(const UniqueId& id) {
    Discoveries& known = Current();
    if (!Contains(known.respawns, id)) known.respawns.push_back(id);
    if (!(known.currentRespawn == id)) known.currentRespawn = id;
    dataChanged_ = true;
}

void Player::AddTeleportUID(const UniqueId& id) {
    if (IsTeleportUIDKnown(id)) return;
    Current().teleports.push_back(id);
    dataChanged_ = true;
}

}  // namespace GAME
