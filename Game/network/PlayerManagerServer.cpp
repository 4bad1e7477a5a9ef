#include "Game/network/PlayerManagerServer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/LocalizationManager.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/PartyManager.h"
#include "Game/items/Bonus.h"
#include "Game/items/Item.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/network/GameEngineServicesModules.h"
#include "Game/quests/WorldObjectActions.h"

namespace GAME {

namespace {

struct FormulaKey {
    const char* key;
    const char* failure;
};

constexpr FormulaKey kFormulaKeys[] = {
    {"ActiveExperience", "-=- Equation Load Failure: activeExperienceEquation"},
    {"PassiveExperience", "-=- Equation Load Failure: passiveExperienceEquation"},
    {"ActiveGold", "-=- Equation Load Failure: activeGoldEquation"},
    {"PassiveGold", "-=- Equation Load Failure: passiveGoldEquation"},
};

// Truncation toward zero of a designer value; what no amount can be (not a
// number, negative, or beyond 32 bits, as a division by an empty party
// gives) is 0 or the largest amount rather than undefined.
uint32_t TruncateShare(float value) {
    if (!(value > 0.0f)) return 0;
    if (value >= 4294967296.0f) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(value);
}

constexpr float kShareRadius = 25.0f;

}  // namespace

PlayerManagerServer::PlayerManagerServer() { LoadEquations(); }

PlayerManagerServer::~PlayerManagerServer() = default;

void PlayerManagerServer::LoadEquations() {
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    objects.LoadTableFile(kBonusSharingRecord);
    const LoadTable& table = objects.GetLoadTable(kBonusSharingRecord);
    missingLogged_ = 0;
    for (int i = 0; i < kNumFormulas; ++i) {
        formulas_[i].reset();
        std::string text = table.GetString(kFormulaKeys[i].key, "");
        if (text.empty()) continue;
        auto formula = std::make_unique<DesignerEquation_Algebra>();
        if (!formula->ParseEquation(text.c_str(), this)) {
            gEngine->Log(1, "%s", kFormulaKeys[i].failure);
            continue;
        }
        formulas_[i] = std::move(formula);
    }
}

bool PlayerManagerServer::GetDesignerVariable(const char* name, float& value) {
    if (std::strcmp(name, "amountOfGold") == 0) {
        value = amountOfGold_;
    } else if (std::strcmp(name, "amountOfExperience") == 0) {
        value = amountOfExperience_;
    } else if (std::strcmp(name, "evaluatingPartyMemberCount") == 0) {
        value = evaluatingPartyMemberCount_;
    } else {
        return false;
    }
    return true;
}

// The formulas read the three variables in place, so sharing a bonus asks no names.
DesignerVariableBinding<float> PlayerManagerServer::BindDesignerVariable(const char* name) {
    if (std::strcmp(name, "amountOfGold") == 0) return {&amountOfGold_};
    if (std::strcmp(name, "amountOfExperience") == 0) return {&amountOfExperience_};
    if (std::strcmp(name, "evaluatingPartyMemberCount") == 0) return {&evaluatingPartyMemberCount_};
    return {};
}

WorldVec3 PlayerManagerServer::GetPlayerLocation(uint32_t id) const {
    for (const PlayerNetBasicInfo& entry : cache_)
        if (entry.info.objectId == id) return entry.info.position;
    return {};
}

void PlayerManagerServer::AddPlayerToParty(uint32_t playerId, uint32_t partyId) {
    for (PlayerNetBasicInfo& entry : cache_)
        if (entry.info.objectId == playerId) entry.info.partyId = partyId;
}

uint32_t PlayerManagerServer::GetPartyOf(uint32_t id) const {
    for (const PlayerNetBasicInfo& entry : cache_)
        if (entry.info.objectId == id) return entry.info.partyId;
    return 0;
}

uint32_t PlayerManagerServer::GetPlayerOfHost(int host) const {
    for (uint32_t id : players_)
        if ((id >> 28) == static_cast<uint32_t>(host)) return id;
    return 0;
}

// A heartbeat is the player's own word on its life and place, not on its
// party: that changes only through the joins the server lets through.
void PlayerManagerServer::HandlePlayerHeartbeatInbound(const PlayerNetHeartbeatInfo& record) {
    for (PlayerNetBasicInfo& entry : cache_) {
        if (entry.info.objectId != record.objectId) continue;
        const uint32_t party = entry.info.partyId;
        entry = record;
        entry.info.partyId = party;
    }
}

void PlayerManagerServer::OpenBooks(uint32_t id) {
    NetworkConnectionManager& connections = *gEngine->GetNetworkConnectionManager();
    if (!connections.IsServer()) return;
    Player* player = Singleton<ObjectManager>::Get()->GetObject<Player>(id);
    if (!player) return;
    if ((id >> 28) != static_cast<uint32_t>(connections.GetLocalHostID())) {
        const auto listed = std::find(players_.begin(), players_.end(), id);
        const size_t at = static_cast<size_t>(listed - players_.begin());
        books_.Admit(*player, at < cache_.size() ? cache_[at].name : std::u16string());
        return;
    }
    // The server's own player is on no books; what it brings, and what lies
    // in the world it serves, the game made before the first count (an item
    // placed with the level and not yet made up is counted as it is made).
    ledger_.MadeAllOf(*player);
    ledger_.GoldBrought(player->GetCurrentMoney());
    if (World* world = gEngine->GetWorld())
        for (Entity* entity : world->GetAllEntities())
            if (const Item* item = Singleton<ObjectManager>::Get()->GetObject<Item>(entity->GetObjectId());
                item == entity && entity->IsInWorld() && item->IsInitialized())
                ledger_.Made(*item);
}

const char* PlayerManagerServer::ReplacePlayerOfHost(int host, const PlayerNetBasicInfo& record) {
    for (size_t i = 0; i < players_.size(); ++i) {
        if ((players_[i] >> 28) != static_cast<uint32_t>(host)) continue;
        // The first player's trades end, and it leaves its account; the
        // second is admitted as its character: the same one goes on with
        // its account, judged as a return is.
        NetworkConnectionManager& connections = *gEngine->GetNetworkConnectionManager();
        if (connections.IsServer() && host != connections.GetLocalHostID()) {
            Player* copy = Singleton<ObjectManager>::Get()->GetObject<Player>(record.info.objectId);
            if (!copy) return "a player not held here";
            trades_.HostLeft(host, players_[i]);
            books_.Admit(*copy, record.name);
        }
        players_[i] = record.info.objectId;
        if (i < cache_.size()) {
            cache_[i] = record;
            cache_[i].info.partyId = 0;
        }
        // A player made anew starts its quests afresh.
        DoorAction::ForgetClientRequests(host);
        HandlePlayerUpdateOutbound();
        return nullptr;
    }
    return "no player of its host";
}

void PlayerManagerServer::NoteInvite(uint32_t party, uint32_t invitee) {
    if (std::find(invites_.begin(), invites_.end(), std::make_pair(party, invitee)) != invites_.end()) return;
    if (invites_.size() >= kMaxInvites) invites_.erase(invites_.begin());
    invites_.emplace_back(party, invitee);
}

bool PlayerManagerServer::TakeInvite(uint32_t party, uint32_t invitee) {
    auto it = std::find(invites_.begin(), invites_.end(), std::make_pair(party, invitee));
    if (it == invites_.end()) return false;
    invites_.erase(it);
    return true;
}

void PlayerManagerServer::HandleNewPlayer(const PlayerNetBasicInfo& record) {
    const uint32_t id = record.info.objectId;
    if (std::find(players_.begin(), players_.end(), id) != players_.end()) return;
    players_.push_back(id);
    cache_.push_back(record);
    OpenBooks(id);
    HandlePlayerUpdateOutbound();
    if (!gGameEngine) return;
    gGameEngine->SendFixedItemTeleports(id);
    // By index: in single play a message is performed at once, and may reach this list.
    for (size_t i = 0; i < players_.size(); ++i)
        if (players_[i] != id) gGameEngine->DisplayMessageRemote(players_[i], id, true, "tagMessageGameJoin");
}

std::u16string PlayerManagerServer::NameOf(uint32_t id) const {
    PlayerManagerClient* client = gGameEngine ? gGameEngine->GetPlayerManagerClient() : nullptr;
    return client ? client->GetPlayerName(id) : std::u16string(u"ErrorName");
}

void PlayerManagerServer::HandleRemovePlayer(uint32_t id) {
    std::u16string text = LocalizationManager::Instance()->Format("tagMessageLeave", NameOf(id));
    if (gGameEngine)
        for (size_t i = 0; i < players_.size(); ++i)
            if (players_[i] != id) gGameEngine->DisplayWMessageRemote(players_[i], true, text);
    auto it = std::find(players_.begin(), players_.end(), id);
    if (it == players_.end()) return;
    books_.Leave(static_cast<int>(id >> 28));
    const auto at = it - players_.begin();
    players_.erase(it);
    if (static_cast<size_t>(at) < cache_.size()) cache_.erase(cache_.begin() + at);
}

void PlayerManagerServer::RemovePlayerFromGame(int host) {
    uint32_t leaving = 0;
    for (uint32_t id : players_)
        if ((id >> 28) == static_cast<uint32_t>(host)) leaving = id;
    // A host without a listed player has nobody to announce (the name would
    // be the stand-in "ErrorName").
    if (leaving != 0 && gGameEngine) {
        std::u16string text = LocalizationManager::Instance()->Format("tagMessageGameLeave", NameOf(leaving));
        for (size_t i = 0; i < players_.size(); ++i)
            if (players_[i] != leaving) gGameEngine->DisplayWMessageRemote(players_[i], true, text);
    }
    for (size_t i = players_.size(); i-- > 0;) {
        if ((players_[i] >> 28) != static_cast<uint32_t>(host)) continue;
        players_.erase(players_.begin() + static_cast<std::ptrdiff_t>(i));
        if (i < cache_.size()) cache_.erase(cache_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    const auto ofHost = [host](uint32_t id) { return (id >> 28) == static_cast<uint32_t>(host); };
    std::erase_if(invites_, [&](const auto& invite) { return ofHost(invite.first) || ofHost(invite.second); });
    trades_.HostLeft(host, leaving);
    books_.Leave(host);
    // Its quests start afresh when it joins again.
    DoorAction::ForgetClientRequests(host);
    // The party the leaver was in goes on without it.
    if (leaving != 0 && gGameEngine) gGameEngine->GetPartyManager()->CleanUpForPlayerLeave(leaving);
}

float PlayerManagerServer::GetExperienceMultiplier(uint32_t playerId, uint32_t sourceId) const {
    if (!gGameEngine) return 0.0f;
    float done = gGameEngine->GetDamageByAttacker(playerId, sourceId);
    return done > 0.0f ? done / gGameEngine->GetTotalDamageDone(sourceId) : 0.0f;
}

uint32_t PlayerManagerServer::Evaluate(Formula formula, uint32_t fallback) {
    if (formulas_[formula]) return TruncateShare((*formulas_[formula])());
    if (!(missingLogged_ & (1u << formula))) {
        missingLogged_ |= 1u << formula;
        gEngine->Log(1, "PlayerManagerServer: no %s formula; the bonus's own value is shared",
                     kFormulaKeys[formula].key);
    }
    return fallback;
}

// A bonus's first word names the player it is meant for, its last the
// creature (or object) that gave it.
void PlayerManagerServer::HandleBonus(const Bonus& bonus, const WorldVec3& position, const uint32_t& playerId) {
    GameEngineNetworkInterface* net = module_ ? module_->GetNetworkInterface() : nullptr;
    if (!net || !gGameEngine) return;
    const Monster* source = Singleton<ObjectManager>::Get()->GetObject<Monster>(bonus.trailingWord);
    if (players_.size() == 1) {
        if (playerId != gGameEngine->GetPlayerId()) return;
        float multiplier = GetExperienceMultiplier(playerId, bonus.trailingWord);
        Bonus share = bonus;
        uint32_t base = source ? source->GetExperienceReward(playerId) : bonus.experiencePoints;
        share.experiencePoints = TruncateShare(static_cast<float>(base) * multiplier);
        share.leadingWord = playerId;
        net->HandleBonusToClient(share, playerId);
        return;
    }
    PartyManager& parties = *gGameEngine->GetPartyManager();
    // By index: a share handed to this machine's own client is performed at once.
    for (size_t i = 0; i < players_.size(); ++i) {
        const uint32_t p = players_[i];
        if ((GetPlayerLocation(p) - position).Length() >= kShareRadius) continue;
        amountOfGold_ = static_cast<float>(bonus.goldPoints);
        amountOfExperience_ =
            static_cast<float>(source ? source->GetExperienceReward(p) : bonus.experiencePoints);
        evaluatingPartyMemberCount_ =
            static_cast<float>(parties.GetNumPlayersInPartyNear(parties.GetParty(p), position, kShareRadius));
        const bool earner = p == playerId;
        Bonus share = bonus;
        share.experiencePoints = Evaluate(earner ? ActiveExperience : PassiveExperience, bonus.experiencePoints);
        share.goldPoints = Evaluate(earner ? ActiveGold : PassiveGold, bonus.goldPoints);
        float partyMultiplier = parties.GetPartyExperienceMultiplier(p, bonus.trailingWord);
        share.experiencePoints = TruncateShare(static_cast<float>(share.experiencePoints) * partyMultiplier);
        share.leadingWord = p;
        // A client's player's share is in the server's copy of its purse at
        // once; its machine adds it as it hears.
        books_.Give(p, share.goldPoints);
        net->HandleBonusToClient(share, p);
    }
}

void PlayerManagerServer::Clear() {
    players_.clear();
    cache_.clear();
    invites_.clear();
    trades_.Clear();
    books_.Clear();
    ledger_.Clear();
}

void PlayerManagerServer::Update(int ms) {
    broadcastTimer_ += ms;
    if (broadcastTimer_ <= 1100) return;
    if (broadcastCounter_ >= 4) {
        HandlePlayerUpdateOutbound();
        broadcastCounter_ = 0;
    } else {
        HandlePlayerHeartbeatOutbound();
    }
    ++broadcastCounter_;
    broadcastTimer_ = 0;
}

void PlayerManagerServer::HandlePlayerHeartbeatOutbound() {
    GameEngineNetworkInterface* net = module_ ? module_->GetNetworkInterface() : nullptr;
    if (!net) return;
    heartbeats_.clear();
    for (const PlayerNetBasicInfo& entry : cache_) heartbeats_.push_back(entry.info);
    net->StoC_AllPlayersHeartbeat(heartbeats_);
}

void PlayerManagerServer::HandlePlayerUpdateOutbound() {
    if (GameEngineNetworkInterface* net = module_ ? module_->GetNetworkInterface() : nullptr)
        net->StoC_AllPlayersUpdate(cache_);
}

}  // namespace GAME
