#include "Game/network/PlayerManagerServer.h"

#include <algorithm>

#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/PartyManager.h"
#include "Game/items/Bonus.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/network/GameEngineServicesModules.h"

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
    uint32_t leaving = 0;
    for (size_t i = players_.size(); i-- > 0;) {
        if ((players_[i] >> 28) != static_cast<uint32_t>(host)) continue;
        if (leaving == 0) leaving = players_[i];
        players_.erase(players_.begin() + static_cast<std::ptrdiff_t>(i));
        if (i < cache_.size()) cache_.erase(cache_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // The party the leaver founded goes on without it.
    if (leaving != 0 && gGameEngine) gGameEngine->GetPartyManager()->CleanUpForPlayerLeave(leaving);
}

float PlayerManagerServer::GetExperienceMultiplier(uint32_t playerId, uint32_t sourceId) const {
    if (!gGameEngine) return 0.0f;
    float done = gGameEngine->GetDamageByAttacker(playerId, sourceId);
    return done > 0.0f ? done / gGameEngine->GetTotalDamageDone(sourceId) : 0.0f;
}

// A bonus's leading word names the player it is meant for, its trailing word
// the creature (or object) that gave it.
void PlayerManagerServer::HandleBonus(const Bonus& bonus, const WorldVec3&, const uint32_t& playerId) {
    GameEngineNetworkInterface* net = module_ ? module_->GetNetworkInterface() : nullptr;
    if (!net || !gGameEngine) return;
    if (players_.size() == 1) {
        if (playerId != gGameEngine->GetPlayerId()) return;
        // The experience of the source creature's reward joins with the
        // creatures' experience rewards; until then the bonus's own counts.
        Bonus share = bonus;
        float multiplier = GetExperienceMultiplier(playerId, bonus.trailingWord);
        share.experiencePoints = static_cast<uint32_t>(static_cast<float>(bonus.experiencePoints) * multiplier);
        share.leadingWord = playerId;
        net->HandleBonusToClient(share, playerId);
        return;
    }
    // Sharing among several players near the kill needs the server's
    // experience and gold formulas, which join with the rest of network play.
}

void PlayerManagerServer::Clear() {
    players_.clear();
    cache_.clear();
}

void PlayerManagerServer::Update(int ms) { broadcastTimer_ += ms; }

}  // namespace GAME
