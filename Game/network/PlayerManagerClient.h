#pragma once
// The client's list of the players in the game, with what is known of each.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/CriticalSection.h"
#include "Engine/Region.h"
#include "Game/network/KeptWords.h"
#include "Game/network/PlayerNetInfo.h"

namespace GAME {

class GameEngineClientServicesModule;
class Bonus;

// Level statistics of the players, and the difficulty, for designer formulas.
struct PlayerInfo {
    uint32_t averageLevel = 0;
    uint32_t minLevel = 0;
    uint32_t maxLevel = 0;
    uint32_t numPlayers = 0;
    uint32_t gameDifficulty = 0;
};

class PlayerManagerClient {
public:
    PlayerManagerClient() = default;
    virtual ~PlayerManagerClient() = default;

    void SetClientServicesModule(GameEngineClientServicesModule* module) { module_ = module; }

    uint32_t GetMainPlayer() const { return mainPlayer_; }
    // The local player: listed once, with its record when its Player exists
    // (ids and records stay paired); the server's manager, where this machine
    // has one, admits it.
    void SetMainPlayer(uint32_t id);
    const std::vector<uint32_t>& GetAllPlayersInGame() const { return players_; }
    const std::vector<PlayerNetBasicInfo>& GetPlayerInfoCache() const { return cache_; }
    bool IsPlayerInGame(uint32_t id) const;
    bool IsPlayerInList(uint32_t id) const;
    // The first player whose object id carries the host index in its top four bits; 0 if none.
    uint32_t GetPlayerIdFromHostId(int host) const;
    std::u16string GetPlayerName(uint32_t id) const;
    WorldVec3 GetPlayerLocation(uint32_t id) const;
    // The class tag, or "".
    std::string GetPlayerClass(uint32_t id) const;
    // The level in decimal, or "".
    std::u16string GetPlayerLevel(uint32_t id) const;
    // A copy of the player's record, or a default one.
    PlayerNetBasicInfo GetPlayerInfo(uint32_t id) const;
    // The first player of that name, ignoring case; a name in double quotes
    // is taken without them (fewer than 3 characters in all: none). 0 if none.
    uint32_t GetPlayerWithName(const std::u16string& name) const;

    // Average (rounded), minimum and maximum level and number of the players in game.
    void GetPlayerInfo(PlayerInfo& out);
    // The ceiling of the average level of the player's party members; 0 for a party without entries.
    uint32_t GetAveragePartyLevel(uint32_t playerId) const;
    // The same for a party named by its id (0: the players without a party).
    uint32_t GetAverageLevelOfParty(uint32_t partyId) const;

    // The server's player list replaces ours.
    void HandlePlayerUpdate(const std::vector<PlayerNetBasicInfo>& players);
    // The server's heartbeats: every entry but the local player's takes its
    // record's heartbeat part (name and gender stay).
    void HandlePlayerHeartbeatInbound(const std::vector<PlayerNetHeartbeatInfo>& players);
    void AddPlayerToParty(uint32_t playerId, uint32_t partyId);
    // A bonus the server shares out: the receiving player takes it, unless
    // the local player gave it.
    void HandleBonus(const Bonus& bonus);
    // Kicks the host of every player in game of that name.
    void BanPlayer(const std::u16string& name);
    void BanPlayer(const std::string& name);
    // The player list in the log (severity 0).
    void DumpPlayersToConsole() const;
    // Removes every player of that host, with its portals.
    void RemovePlayerFromGame(int host);
    void Clear();
    // Refreshes the local entry; a heartbeat to the server once more than
    // 900 ms have gathered; the words kept for the server looked at.
    void Update(int ms);
    // What this machine told the server of its own player and keeps until taken.
    KeptWords& GetKeptWords() { return words_; }

private:
    void UpdateLocalPlayer();
    void HandlePlayerHeartbeatOutbound();
    void UpdateGameInfo();

    GameEngineClientServicesModule* module_ = nullptr;
    uint32_t mainPlayer_ = 0;
    std::vector<uint32_t> players_;
    std::vector<PlayerNetBasicInfo> cache_;  // entry i describes players_[i]
    int heartbeatTimer_ = 0;
    CriticalSection lock_;
    PlayerNetHeartbeatInfo heartbeat_;  // the outgoing record, reused
    KeptWords words_;
};

}  // namespace GAME
