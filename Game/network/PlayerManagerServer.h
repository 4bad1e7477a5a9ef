#pragma once
// The authoritative list of the players in a game (server and single play):
// admissions and leaves, heartbeat and player-list broadcasts, bonus sharing.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Game/core/DesignerEquation.h"
#include "Game/network/ItemLedger.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/network/ServerBooks.h"
#include "Game/network/TradeBroker.h"

namespace GAME {

class GameEngineServerServicesModule;
class Bonus;

class PlayerManagerServer : public EquationInterface<float> {
public:
    static constexpr const char* kBonusSharingRecord = "Records/Game/BonusSharing.dbr";

    PlayerManagerServer();
    ~PlayerManagerServer() override;
    // Its formulas read its own variables: a copy would read the original's.
    PlayerManagerServer(const PlayerManagerServer&) = delete;
    PlayerManagerServer& operator=(const PlayerManagerServer&) = delete;

    void SetServerServicesModule(GameEngineServerServicesModule* module) { module_ = module; }
    // Reads the four sharing formulas again (a failed or empty one is absent).
    void LoadEquations();
    bool GetDesignerVariable(const char* name, float& value) override;
    DesignerVariableBinding<float> BindDesignerVariable(const char* name) override;

    uint32_t GetNumberOfPlayers() const { return static_cast<uint32_t>(players_.size()); }
    const std::vector<uint32_t>& GetPlayers() const { return players_; }
    const std::vector<PlayerNetBasicInfo>& GetPlayerInfoCache() const { return cache_; }
    WorldVec3 GetPlayerLocation(uint32_t id) const;
    void AddPlayerToParty(uint32_t playerId, uint32_t partyId);
    // The party table: a listed player's party (its founder's id; 0 for none).
    uint32_t GetPartyOf(uint32_t id) const;
    // The first listed player of a host; 0 when it has none.
    uint32_t GetPlayerOfHost(int host) const;
    // The player's latest heartbeat replaces its cached one, but for the
    // party, which the server's table decides.
    void HandlePlayerHeartbeatInbound(const PlayerNetHeartbeatInfo& record);
    // Admits a player once: everyone gets the new list, the newcomer the
    // portals, the others a join message.
    void HandleNewPlayer(const PlayerNetBasicInfo& record);
    // Another player of a host already listed takes that host's place in the
    // list (no party), with the host's books; everyone gets the new list.
    // Else why not (nothing changes).
    const char* ReplacePlayerOfHost(int host, const PlayerNetBasicInfo& record);

    // Invitations the server saw on their way (party, invitee): an acceptance
    // must answer one. The oldest go once kMaxInvites wait.
    static constexpr size_t kMaxInvites = 64;
    void NoteInvite(uint32_t party, uint32_t invitee);
    // True (and forgotten) when that invitation was seen.
    bool TakeInvite(uint32_t party, uint32_t invitee);
    // The books of the clients' players admitted here, and the trades
    // between players that pass this server.
    ServerBooks& GetBooks() { return books_; }
    const ServerBooks& GetBooks() const { return books_; }
    // What the game made and removed of items while this server served.
    ItemLedger& GetLedger() { return ledger_; }
    const ItemLedger& GetLedger() const { return ledger_; }
    TradeBroker& GetTradeBroker() { return trades_; }
    // The others are told the player left; then it leaves the list.
    void HandleRemovePlayer(uint32_t id);
    // Removes every player of that host, telling the others.
    void RemovePlayerFromGame(int host);
    // The player's share (0 to 1) of the damage done to the source creature.
    float GetExperienceMultiplier(uint32_t playerId, uint32_t sourceId) const;
    // Shares a kill's (or another) bonus out among the players near where it
    // was earned, through the current interface's HandleBonusToClient.
    void HandleBonus(const Bonus& bonus, const WorldVec3& position, const uint32_t& playerId);
    void Clear();
    // Broadcasts once more than 1100 ms have gathered: four heartbeat lists,
    // then the full list, and so on.
    void Update(int ms);
    void HandlePlayerHeartbeatOutbound();
    void HandlePlayerUpdateOutbound();

private:
    enum Formula { ActiveExperience, PassiveExperience, ActiveGold, PassiveGold, kNumFormulas };
    // The formula's value truncated, or the fallback when it is absent (logged once).
    uint32_t Evaluate(Formula formula, uint32_t fallback);
    // The leaver's name as the client's list knows it.
    std::u16string NameOf(uint32_t id) const;
    // A client's player admitted on a network server gets its books.
    void OpenBooks(uint32_t id);

    GameEngineServerServicesModule* module_ = nullptr;
    std::vector<uint32_t> players_;
    std::vector<PlayerNetBasicInfo> cache_;  // entry i describes players_[i]
    int broadcastTimer_ = 0;
    int broadcastCounter_ = 0;
    std::unique_ptr<DesignerEquation_Algebra> formulas_[kNumFormulas];
    float amountOfGold_ = 0.0f;
    float amountOfExperience_ = 0.0f;
    float evaluatingPartyMemberCount_ = 0.0f;
    unsigned missingLogged_ = 0;  // one bit per absent formula already logged
    std::vector<PlayerNetHeartbeatInfo> heartbeats_;  // the outgoing list, reused
    std::vector<std::pair<uint32_t, uint32_t>> invites_;  // (party, invitee), oldest first
    ItemLedger ledger_;
    ServerBooks books_{ledger_};
    TradeBroker trades_{books_};
};

}  // namespace GAME
