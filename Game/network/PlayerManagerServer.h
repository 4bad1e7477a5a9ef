#pragma once
// The authoritative list of the players in a game (server and single play).
#include <cstdint>
#include <vector>

#include "Game/network/PlayerManagerClient.h"

namespace GAME {

class GameEngineServerServicesModule;
class Bonus;

class PlayerManagerServer {
public:
    void SetServerServicesModule(GameEngineServerServicesModule* module) { module_ = module; }

    uint32_t GetNumberOfPlayers() const { return static_cast<uint32_t>(players_.size()); }
    const std::vector<uint32_t>& GetPlayers() const { return players_; }
    WorldVec3 GetPlayerLocation(uint32_t id) const;
    void AddPlayerToParty(uint32_t playerId, uint32_t partyId);
    // Admits a player once.
    void HandleNewPlayer(const PlayerNetBasicInfo& record);
    // The player's share (0 to 1) of the damage done to the source creature.
    float GetExperienceMultiplier(uint32_t playerId, uint32_t sourceId) const;
    // Shares a kill's (or another) bonus out among the players, through the
    // current interface's HandleBonusToClient.
    void HandleBonus(const Bonus& bonus, const WorldVec3& position, const uint32_t& playerId);
    // Removes every player of that host.
    void RemovePlayerFromGame(int host);
    void Clear();
    void Update(int ms);

private:
    GameEngineServerServicesModule* module_ = nullptr;
    std::vector<uint32_t> players_;
    std::vector<PlayerNetBasicInfo> cache_;  // entry i describes players_[i]
    int broadcastTimer_ = 0;
};

}  // namespace GAME
