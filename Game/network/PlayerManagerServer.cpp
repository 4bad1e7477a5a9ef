#include "Game/network/PlayerManagerServer.h"

#include <algorithm>

namespace GAME {

WorldVec3 PlayerManagerServer::GetPlayerLocation(uint32_t id) const {
    for (const PlayerNetBasicInfo& entry : cache_)
        if (entry.info.objectId == id) return entry.info.position;
    return {};
}

void PlayerManagerServer::AddPlayerToParty(uint32_t playerId, uint32_t partyId) {
    for (PlayerNetBasicInfo& entry : cache_)
        if (entry.info.objectId == playerId) entry.info.partyId = partyId;
}

void PlayerManagerServer::HandleNewPlayer(const PlayerNetBasicInfo& record) {
    if (std::find(players_.begin(), players_.end(), record.info.objectId) != players_.end()) return;
    players_.push_back(record.info.objectId);
    cache_.push_back(record);
}

void PlayerManagerServer::RemovePlayerFromGame(int host) {
    for (size_t i = players_.size(); i-- > 0;) {
        if ((players_[i] >> 28) != static_cast<uint32_t>(host)) continue;
        players_.erase(players_.begin() + static_cast<std::ptrdiff_t>(i));
        if (i < cache_.size()) cache_.erase(cache_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void PlayerManagerServer::Clear() {
    players_.clear();
    cache_.clear();
}

void PlayerManagerServer::Update(int ms) { broadcastTimer_ += ms; }

}  // namespace GAME
