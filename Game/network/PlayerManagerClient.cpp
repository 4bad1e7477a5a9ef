/*
 * Keeps this machine's picture of who is in the game as two parallel vectors, ids in players_ and
 * records in cache_, which additions and removals change together. A full list from the server
 * replaces both, heartbeats refresh single records between lists, and the local player's record is
 * refilled from its live Player. Lookups by id, name or party scan the records, while the level
 * statistics, bonuses and bans go through the ids to the Player objects. Update drives the
 * periodic part: it refreshes the local record, then sends a heartbeat when one is due.
 */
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
#include "Game/core/GameRole.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/PartyManager.h"
#include "Game/items/Bonus.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/network/GameEngineServicesModules.h"
#include "Game/network/PlayerManagerServer.h"

namespace GAME {

namespace {

char16_t LowerCase(char16_t c) {
    // Code units outside ASCII and Latin-1 pass through unchanged, so Greek or Cyrillic names
    // match only in the same case. 0xD7 is the multiplication sign, which sits among the capitals
    // but has no small form; 0xC4 becomes 0xE4.
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c - u'A' + u'a');
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 0x20);  // Latin-1 capitals
    return c;
}

bool EqualIgnoringCase(const std::u16string& a, const std::u16string& b) {
    // The loop indexes b by a's length, so the sizes must agree first.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerCase(a[i]) != LowerCase(b[i])) return false;
    return true;
}

}  // namespace

void PlayerManagerClient::SetMainPlayer(uint32_t id) {
    CriticalSection::Lock lock(lock_);
    // The id is kept even when no Player exists for it yet; a later server list can still bring
    // its record, and UpdateLocalPlayer then finds the entry by this id.
    mainPlayer_ = id;
    // A player already listed is neither added twice nor announced to the local server again.
    if (IsPlayerInList(id)) return;
    // Without its Player the id is not listed either: an id without a record
    // would break the pairing the removal walks by.
    Player* player = Singleton<ObjectManager>::Get()->GetObject<Player>(id);
    if (!player) return;
    PlayerNetBasicInfo record;
    player->GetPlayerNetBasicInfo(record);
    players_.push_back(id);
    cache_.push_back(record);
    PlayerManagerServer* server = gGameEngine ? gGameEngine->GetPlayerManagerServer() : nullptr;
    if (server) {
        PlayerNetBasicInfo fresh;
        player->GetPlayerNetBasicInfo(fresh);
        server->HandleNewPlayer(fresh);
    }
}

bool PlayerManagerClient::IsPlayerInGame(uint32_t id) const {
    // Searches the ids, where IsPlayerInList searches the records; the two agree as long as the
    // vectors stay paired.
    return std::find(players_.begin(), players_.end(), id) != players_.end();
}

bool PlayerManagerClient::IsPlayerInList(uint32_t id) const {
    for (const PlayerNetBasicInfo& entry : cache_)
        if (entry.info.objectId == id) return true;
    return false;
}

uint32_t PlayerManagerClient::GetPlayerIdFromHostId(int host) const {
    // The top four bits of an object id are its host index: 0x30000012 >> 28 is 3. A negative host
    // becomes a huge unsigned number and matches nobody.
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

std::string PlayerManagerClient::GetPlayerClass(uint32_t id) const {
    for (const PlayerNetBasicInfo& entry : cache_)
        if (entry.info.objectId == id) return entry.info.classTag;
    return {};
}

std::u16string PlayerManagerClient::GetPlayerLevel(uint32_t id) const {
    for (const PlayerNetBasicInfo& entry : cache_)
        if (entry.info.objectId == id)
            return LocalizationManager::ToWChar(std::to_string(static_cast<int>(entry.info.level)));
    return {};
}

PlayerNetBasicInfo PlayerManagerClient::GetPlayerInfo(uint32_t id) const {
    for (const PlayerNetBasicInfo& entry : cache_)
        if (entry.info.objectId == id) return entry;
    return {};
}

uint32_t PlayerManagerClient::GetPlayerWithName(const std::u16string& name) const {
    std::u16string wanted = name;
    if (!wanted.empty() && wanted.front() == u'"') {
        // Below three characters there is no name between the quotes, and for a lone quote size()
        // - 2 would wrap around. For "Bob" with its quotes the size is 5, and substr(1, 3) leaves
        // Bob.
        if (wanted.size() < 3) return 0;
        wanted = wanted.substr(1, wanted.size() - 2);
    }
    for (const PlayerNetBasicInfo& entry : cache_)
        if (EqualIgnoringCase(entry.name, wanted)) return entry.info.objectId;
    return 0;
}

void PlayerManagerClient::GetPlayerInfo(PlayerInfo& out) {
    CriticalSection::Lock lock(lock_);
    out = PlayerInfo();
    uint32_t sum = 0;
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    // Levels come from the live Player objects, not the cached records, so a listed id without a
    // Player here counts in neither the sum nor numPlayers. gameDifficulty stays at the 0 set by
    // the reset.
    for (uint32_t id : players_) {
        Player* player = objects.GetObject<Player>(id);
        if (!player) continue;
        uint32_t level = player->GetCharLevel();
        // A minLevel of 0 means no level has been taken yet; without that test the minimum would
        // stay 0.
        if (out.minLevel == 0 || out.minLevel > level) out.minLevel = level;
        if (out.maxLevel < level) out.maxLevel = level;
        sum += level;
        ++out.numPlayers;
    }
    // Adding 0.5 before truncating rounds to nearest: levels 3 and 4 give 3.5 + 0.5 = 4, while 3,
    // 3 and 4 give 3.83, cut to 3.
    if (out.numPlayers != 0)
        out.averageLevel = static_cast<uint32_t>(static_cast<double>(sum) / out.numPlayers + 0.5);
}

uint32_t PlayerManagerClient::GetAveragePartyLevel(uint32_t playerId) const {
    PartyManager* parties = gGameEngine ? gGameEngine->GetPartyManager() : nullptr;
    // Without a party manager this asks for party 0, which averages the cached players whose
    // partyId is 0.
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
    // Rounds up, unlike GetPlayerInfo: levels 3, 3 and 4 average 3.33 and give 4 here.
    return static_cast<uint32_t>(std::ceil(static_cast<double>(sum) / count));
}

void PlayerManagerClient::HandlePlayerUpdate(const std::vector<PlayerNetBasicInfo>& players) {
    CriticalSection::Lock lock(lock_);
    // A client's player is the character the server lists it as: a name the
    // server refused shows on no machine, this one included.
    if (IsNetworkClient())
        if (Player* player = Singleton<ObjectManager>::Get()->GetObject<Player>(mainPlayer_))
            for (const PlayerNetBasicInfo& entry : players)
                if (entry.info.objectId == mainPlayer_ && !entry.name.empty() && entry.name != player->GetPlayerName())
                    player->SetPlayerName(entry.name);
    // Ids and records are both rebuilt from the same list in the same order, which restores the
    // pairing whatever was held before.
    players_.clear();
    for (const PlayerNetBasicInfo& entry : players) players_.push_back(entry.info.objectId);
    cache_ = players;
    // The server's record of the local player can be older than the live Player, so it is
    // overwritten at once. The name had to be settled on the Player above, before this copies from
    // it, and UpdateGameInfo comes last because it publishes the names in cache_.
    UpdateLocalPlayer();
    UpdateGameInfo();
}

void PlayerManagerClient::HandlePlayerHeartbeatInbound(const std::vector<PlayerNetHeartbeatInfo>& players) {
    const uint32_t local = gGameEngine ? gGameEngine->GetPlayerId() : mainPlayer_;
    for (const PlayerNetHeartbeatInfo& record : players) {
        // What the server holds on the local player came from this machine's earlier heartbeats,
        // so taking it back would replace newer values with older ones.
        if (record.objectId == local) continue;
        for (PlayerNetBasicInfo& entry : cache_)
            if (entry.info.objectId == record.objectId) entry = record;
    }
}

void PlayerManagerClient::AddPlayerToParty(uint32_t playerId, uint32_t partyId) {
    for (PlayerNetBasicInfo& entry : cache_)
        if (entry.info.objectId == playerId) entry.info.partyId = partyId;
}

// The bonus's leading word names the receiving player, its trailing word the giver.
void PlayerManagerClient::HandleBonus(const Bonus& bonus) {
    if (gGameEngine && bonus.trailingWord == gGameEngine->GetPlayerId()) return;
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    // The fallback below needs a nonzero id, no object of any kind under it, and this machine's
    // host index in its top bits. A bonus for another host's missing player is therefore dropped
    // and not given to the main player.
    Player* player = objects.GetObject<Player>(bonus.leadingWord);
    // Sent to this machine's player before it was made anew (its character
    // loaded again): the player it plays now takes it, or the gold is lost.
    if (!player && gGameEngine && bonus.leadingWord != 0 && !objects.GetObject(bonus.leadingWord) &&
        (bonus.leadingWord >> 28) == objects.GetHostIndex())
        player = gGameEngine->GetMainPlayer();
    if (player) player->TakeBonus(bonus, false, PlayStatsLifeType::Unknown);
}

void PlayerManagerClient::BanPlayer(const std::u16string& name) { BanPlayer(LocalizationManager::ToChar(name)); }

void PlayerManagerClient::BanPlayer(const std::string& name) {
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    for (uint32_t id : players_) {
        Player* player = objects.GetObject<Player>(id);
        // The comparison is exact, case included, unlike GetPlayerWithName. The loop goes on after
        // a match, so each host with a player of that name is kicked.
        if (!player || player->GetPlayerNameInChar() != name) continue;
        int host = static_cast<int>(id >> 28);
        gEngine->GetNetworkConnectionManager()->KickHost(host, "ban");
        gEngine->Log(0, "Banning Host %d (%s)", host, name.c_str());
    }
}

void PlayerManagerClient::DumpPlayersToConsole() const {
    gEngine->Log(0, "===================================");
    gEngine->Log(0, "Player List:");
    for (const PlayerNetBasicInfo& entry : cache_) {
        std::string name = LocalizationManager::ToChar(entry.name);
        if (name.size() > 500) name.resize(500);
        gEngine->Log(0, "Name:    %s", name.c_str());
        gEngine->Log(0, entry.isMale ? "Gender:  Male" : "Gender:  Female");
        gEngine->Log(0, "Id:      %u", entry.info.objectId);
        gEngine->Log(0, "Level:   %d", static_cast<int>(entry.info.level));
        gEngine->Log(0, "%s", "");
    }
    gEngine->Log(0, "===================================");
}

void PlayerManagerClient::RemovePlayerFromGame(int host) {
    CriticalSection::Lock lock(lock_);
    // Walks backwards so that an erase shifts only entries already visited; with three players i
    // takes 2, 1, 0, and the test before the decrement ends the loop without going below zero.
    for (size_t i = players_.size(); i-- > 0;) {
        if ((players_[i] >> 28) != static_cast<uint32_t>(host)) continue;
        // The portals go first, while players_[i] still holds the leaver's id; after the erase
        // that index means another player or none.
        if (gGameEngine) gGameEngine->RemovePortalsFor(players_[i]);
        players_.erase(players_.begin() + static_cast<std::ptrdiff_t>(i));
        if (i < cache_.size()) cache_.erase(cache_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void PlayerManagerClient::Clear() {
    players_.clear();
    cache_.clear();
    // The list and the main player are forgotten, but the module, the heartbeat timer and the kept
    // words stay as they are.
    mainPlayer_ = 0;
}

void PlayerManagerClient::Update(int ms) {
    heartbeatTimer_ += ms;
    UpdateLocalPlayer();
    words_.Update();
    // The timer restarts from zero and drops the excess: at 16 ms a frame the 57th call reaches
    // 912 and sends. It restarts even when the heartbeat found no Player or interface, so the next
    // try waits for another full interval.
    if (heartbeatTimer_ > 900) {
        HandlePlayerHeartbeatOutbound();
        heartbeatTimer_ = 0;
    }
}

void PlayerManagerClient::UpdateLocalPlayer() {
    Player* player = Singleton<ObjectManager>::Get()->GetObject<Player>(mainPlayer_);
    if (!player) return;
    for (PlayerNetBasicInfo& entry : cache_)
        if (entry.info.objectId == mainPlayer_) player->GetPlayerNetBasicInfo(entry);
}

// In single play the request reaches the local server's manager directly.
void PlayerManagerClient::HandlePlayerHeartbeatOutbound() {
    Player* player = Singleton<ObjectManager>::Get()->GetObject<Player>(mainPlayer_);
    GameEngineNetworkInterface* net = module_ ? module_->GetNetworkInterface() : nullptr;
    if (!player || !net) return;
    player->GetPlayerNetHeartbeatInfo(heartbeat_);
    net->CtoS_SinglePlayerHeartbeat(heartbeat_);
}

void PlayerManagerClient::UpdateGameInfo() {
    GameInfo* info = gEngine->GetGameInfo();
    // The update comes every few frames, mostly with the same players: their names are not copied again.
    const std::vector<std::u16string>& listed = info->GetPlayerList();
    // The size test comes first because std::equal takes its length from listed alone and would
    // otherwise read past a shorter cache_. Order counts too: the same names in another order
    // rebuild the list.
    const bool same = listed.size() == cache_.size() &&
                      std::equal(listed.begin(), listed.end(), cache_.begin(),
                                 [](const std::u16string& name, const PlayerNetBasicInfo& entry) { return name == entry.name; });
    if (!same) {
        info->ClearPlayerList();
        for (const PlayerNetBasicInfo& entry : cache_) info->AddPlayer(entry.name);
    }
    info->SetNumOfPlayers(static_cast<unsigned int>(cache_.size()));
}

}  // namespace GAME
