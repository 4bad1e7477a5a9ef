#include "Game/network/PlayerManagerClient.h"

#include <algorithm>
#include <cmath>

#include "Engine/Engine.h"
#include "Engine/GameInfo.h"
#include "Engine/LocalizationManager.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/PartyManager.h"
#include "Game/items/Bonus.h"

namespace GAME {

void PlayerManagerClient::SetMainPlayer(uint32_t id) {
    CriticalSection::Lock lock(lock_);
    mainPlayer_ = id;
}

bool PlayerManagerClient::IsPlayerInGame(uint32_t id) const {
    return std::find(players_.begin(), players_.end(), id) != players_.end();
}

bool PlayerManagerClient::IsPlayerInList(uint32_t id) const {
    for (const PlayerNetBasicInfo& entry : cache_)
        if (entry.info.objectId == id) return true;
    return false;
}

uint32_t PlayerManagerClient::GetPlayerIdFromHostId(int host) const {
    for (uint32_t id : players_)
        if ((id >> 28) == static_cast<uint32_t>(host)) return id;
    return 0;
}

std::u16string PlayerManagerClient::GetPlayerName(uint32_t id) const {
    for (const PlayerNetBasicInfo& entry : cache_)
        if (entry.info.objectId == id) return entry.name;
    return u"ErrorName";
}

WorldVec3 PlayerManagerClient::GetPlayerLocation(uint32_t id) const {
    for (const PlayerNetBasicInfo& entry : cache_)
        if (entry.info.objectId == id) return entry.info.position;
    return {};
}

void PlayerManagerClient::GetPlayerInfo(PlayerInfo& out) {
    CriticalSection::Lock lock(lock_);
    out = PlayerInfo();
    uint32_t sum = 0;
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    for (uint32_t id : players_) {
        Player* player = objects.GetObject<Player>(id);
        if (!player) continue;
        uint32_t level = player->GetCharLevel();
        if (out.minLevel == 0 || out.minLevel > level) out.minLevel = level;
        if (out.maxLevel < level) out.maxLevel = level;
        sum += level;
        ++out.numPlayers;
    }
    if (out.numPlayers != 0)
        out.averageLevel = static_cast<uint32_t>(static_cast<double>(sum) / out.numPlayers + 0.5);
}

uint32_t PlayerManagerClient::GetAveragePartyLevel(uint32_t playerId) const {
    PartyManager* parties = gGameEngine ? gGameEngine->GetPartyManager() : nullptr;
    return GetAverageLevelOfParty(parties ? static_cast<uint32_t>(parties->GetParty(playerId)) : 0);
}

uint32_t PlayerManagerClient::GetAverageLevelOfParty(uint32_t party) const {
    uint32_t sum = 0, count = 0;
    for (const PlayerNetBasicInfo& entry : cache_) {
        if (entry.info.partyId != party) continue;
        sum += entry.info.level;
        ++count;
    }
    // A party without entries has no average; 0 rather than a division by zero.
    if (count == 0) return 0;
    return static_cast<uint32_t>(std::ceil(static_cast<double>(sum) / count));
}

void PlayerManagerClient::HandlePlayerUpdate(const std::vector<PlayerNetBasicInfo>& players) {
    CriticalSection::Lock lock(lock_);
    players_.clear();
    for (const PlayerNetBasicInfo& entry : players) players_.push_back(entry.info.objectId);
    cache_ = players;
    UpdateGameInfo();
}

void PlayerManagerClient::AddPlayerToParty(uint32_t playerId, uint32_t partyId) {
    for (PlayerNetBasicInfo& entry : cache_)
        if (entry.info.objectId == playerId) entry.info.partyId = partyId;
}

// The bonus's leading word names the receiving player, its trailing word the giver.
void PlayerManagerClient::HandleBonus(const Bonus& bonus) {
    if (gGameEngine && bonus.trailingWord == gGameEngine->GetPlayerId()) return;
    if (Player* player = Singleton<ObjectManager>::Get()->GetObject<Player>(bonus.leadingWord))
        player->TakeBonus(bonus, false, PlayStatsLifeType::Unknown);
}

void PlayerManagerClient::BanPlayer(const std::u16string& name) {
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    for (uint32_t id : players_) {
        Player* player = objects.GetObject<Player>(id);
        if (!player || player->GetPlayerName() != name) continue;
        int host = static_cast<int>(id >> 28);
        gEngine->GetNetworkConnectionManager()->KickHost(host, "ban");
        gEngine->Log(0, "Banning Host %d (%s)", host, LocalizationManager::ToChar(name).c_str());
    }
}

void PlayerManagerClient::RemovePlayerFromGame(int host) {
    CriticalSection::Lock lock(lock_);
    for (size_t i = players_.size(); i-- > 0;) {
        if ((players_[i] >> 28) != static_cast<uint32_t>(host)) continue;
        players_.erase(players_.begin() + static_cast<std::ptrdiff_t>(i));
        if (i < cache_.size()) cache_.erase(cache_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void PlayerManagerClient::Clear() {
    players_.clear();
    cache_.clear();
    mainPlayer_ = 0;
}

void PlayerManagerClient::Update(int ms) { heartbeatTimer_ += ms; }

void PlayerManagerClient::UpdateGameInfo() {
    GameInfo* info = gEngine->GetGameInfo();
    info->ClearPlayerList();
    for (const PlayerNetBasicInfo& entry : cache_) info->AddPlayer(entry.name);
    info->SetNumOfPlayers(static_cast<unsigned int>(cache_.size()));
}

}  // namespace GAME
