// Creature deaths and the damage records behind kill bonuses, bans, and the
// calls the game engine only forwards to the current network interface.
#include <algorithm>

#include "Engine/LocalizationManager.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/PartyManager.h"
#include "Game/items/Bonus.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/network/GameEngineServicesModules.h"
#include "Game/network/ItemLedger.h"
#include "Game/network/PlayerManagerServer.h"
#include "Game/quests/GameEvents.h"

namespace GAME {

void GameEngine::GameEventCreatureDeathListener::HandleEvent(const GameEvent* event) {
    // The cast is unchecked, so this listener must be registered for creature death events alone.
    if (owner_ && event) owner_->OnCreatureDeath(*static_cast<const GameEvent_CreatureDeath*>(event));
}

// Runs where the server or single-player game runs, as damage records are kept nowhere else. A
// creature that can no longer be found gives no bonus, but its record is still erased so that it
// does not linger.
void GameEngine::OnCreatureDeath(const GameEvent_CreatureDeath& event) {
    if (!IsServerOrSingle()) return;
    if (Character* creature = Singleton<ObjectManager>::Get()->GetObject<Character>(event.objectId)) {
        Bonus bonus;
        bonus.trailingWord = creature->GetObjectId();  // the creature that gave it
        // The kill is credited to the attacker's leader if it has one, the same rule
        // RegisterDamage uses, so the bonus and the damage record name the same id.
        HandleBonusToServerInbound(bonus, creature->GetPosition(), GetMasterAttacker(event.attackerId));
    }
    // After the bonus: the bonus shares experience by this record.
    RemoveDamageEntry(event.objectId);
}

// ---- Damage records ----

void GameEngine::RegisterDamage(unsigned int creature, unsigned int attacker, float damage) {
    if (!IsServerOrSingle()) return;
    // Damage done to players is not recorded; records exist for other targets only.
    if (Singleton<ObjectManager>::Get()->GetObject<Player>(creature)) return;
    // Folded into the leader before the search, so both share one entry. If leader 7 deals 30 and
    // its follower deals 20, the record holds the single pair 7 and 50.
    attacker = GetMasterAttacker(attacker);
    // The first hit on a creature creates its empty record here; later hits find it and add to it.
    auto& record = damageRecords_[creature];
    auto pair = std::find_if(record.begin(), record.end(), [attacker](const auto& p) { return p.first == attacker; });
    if (pair != record.end())
        pair->second += damage;
    else
        record.emplace_back(attacker, damage);
}

void GameEngine::RemoveDamageEntry(unsigned int creature) {
    // Erasing a creature that has no record does nothing, so a death without recorded damage needs
    // no special case.
    if (IsServerOrSingle()) damageRecords_.erase(creature);
}

float GameEngine::GetTotalDamageDone(unsigned int creature) const {
    // Looked up with find, so asking about an undamaged creature returns zero without adding an
    // empty record.
    auto it = damageRecords_.find(creature);
    if (it == damageRecords_.end()) return 0.0f;
    float total = 0.0f;
    for (const auto& pair : it->second) total += pair.second;
    return total;
}

// The attacker id is matched as given. Damage by a follower was booked under its leader, so
// callers should pass the leader's id, or GetMasterAttacker's result, to find it.
float GameEngine::GetDamageByAttacker(unsigned int attacker, unsigned int creature) const {
    auto it = damageRecords_.find(creature);
    if (it == damageRecords_.end()) return 0.0f;
    float total = 0.0f;
    for (const auto& pair : it->second)
        if (pair.first == attacker) total += pair.second;
    return total;
}

float GameEngine::GetPlayerDamagePercent(unsigned int attacker, unsigned int creature) const {
    // A record of nothing but zero damage gives no share rather than 0 / 0.
    float total = GetTotalDamageDone(creature);
    // The result is a fraction, not a number out of a hundred: 50 damage out of a total of 200
    // gives 0.25.
    return total != 0.0f ? GetDamageByAttacker(attacker, creature) / total : 0.0f;
}

// Follows one step only: a leader's own leader is not looked up. An attacker that is not a
// monster, or a monster whose leader is 0, comes back unchanged.
unsigned int GameEngine::GetMasterAttacker(unsigned int attacker) const {
    const Monster* monster = Singleton<ObjectManager>::Get()->GetObject<Monster>(attacker);
    return monster && monster->GetLeader() != 0 ? monster->GetLeader() : attacker;
}

// ---- Bonuses ----

void GameEngine::HandleBonusToServerInbound(const Bonus& bonus, const WorldVec3& position, unsigned int playerId,
                                            int senderHost) {
    // The bonus is applied in the name of playerId, so the sending host must own that player.
    // Where no server player manager exists, the bonus is dropped.
    if (!IsPlayerOfSender(playerId, senderHost)) return;
    if (PlayerManagerServer* server = GetPlayerManagerServer()) server->HandleBonus(bonus, position, playerId);
}

void GameEngine::HandleBonusToServerOutbound(const Bonus& bonus, const WorldVec3& position, unsigned int playerId) {
    // The sending half goes through the current interface, while the inbound half above hands the
    // bonus straight to the server's player manager.
    if (currentInterface_) currentInterface_->HandleBonusToServer(bonus, position, playerId);
}

// ---- Bans ----

void GameEngine::BanPlayer(unsigned int playerId, bool ask) {
    PlayerManagerClient* players = GetPlayerManagerClient();
    if (!players) return;
    const LocalizationManager& text = *LocalizationManager::Instance();
    // A ban takes two calls. With ask set, this one only opens the question and keeps the id in
    // pendingBan_; nobody is banned until a call with ask false arrives.
    if (ask) {
        dialogManager_.AddDialog(DialogManager::DialogYesNo, false, DialogManager::PartyBan,
                                 text.Format("tagQuestionBan", players->GetPlayerName(playerId)), true, true);
        pendingBan_ = playerId;
        return;
    }
    // The ban goes by name: a player who left before the answer has none, and
    // banning the stand-in name would ban nobody or the wrong one.
    if (!players->IsPlayerInList(playerId)) {
        gEngine->Log(1, "GameEngine: player %u left before the ban was confirmed", playerId);
        return;
    }
    // The name is copied before the ban, since both the message and the ban itself need it.
    std::u16string name = players->GetPlayerName(playerId);
    std::u16string message = text.Format("tagMessageBan", name);
    // The other players are told before the ban is carried out, and the banned player is skipped.
    // Without an interface nobody is told, but the ban still goes through.
    if (currentInterface_)
        for (uint32_t recipient : players->GetAllPlayersInGame())
            if (recipient != playerId) currentInterface_->DisplayWMessageRemote(recipient, true, message);
    players->BanPlayer(name);
}

// ---- Forwarding calls ----

// Loot, gold and a fixed item's contents the world lets fall, and a reward
// made for one of this machine's characters: the game makes them, and the
// server counts them. A client's character makes its own, which the server's
// books take as its replica shows them.
void GameEngine::CreateItem(const WorldCoords& coords, const ItemReplicaInfo& replica) {
    // Leaves before the ledger is touched: with no interface no item is made, so none may be
    // counted.
    if (!currentInterface_) return;
    // OfServer gives null where there is no ledger to keep, and the item is then created without
    // being counted.
    if (ItemLedger* ledger = ItemLedger::OfServer()) ledger->Made(replica);
    currentInterface_->CreateItem(0, coords, replica, nullptr);
}

void GameEngine::CreateItemForCharacter(unsigned int characterId, const WorldCoords& coords,
                                        const ItemReplicaInfo& replica, std::u16string* description) {
    if (!currentInterface_) return;
    // Counted only when the character belongs to this machine, judged by the top four bits of its
    // id. With local host 0, character 0x00000012 is counted and 0x20000012 is not, though the
    // item is created for both.
    if (ItemLedger* ledger = ItemLedger::OfServer();
        ledger && characterId >> 28 == static_cast<uint32_t>(gEngine->GetNetworkConnectionManager()->GetLocalHostID()))
        ledger->Made(replica);
    currentInterface_->CreateItem(characterId, coords, replica, description);
}

void GameEngine::CreateEntity(const WorldCoords& coords, const std::string& recordName, unsigned int objectId) {
    // An id of 0 asks for a fresh one. It is chosen here, before forwarding, so the interface
    // receives a real id; a caller that needs to know the id must pass its own.
    if (objectId == 0) objectId = Singleton<ObjectManager>::Get()->CreateObjectID();
    if (currentInterface_) currentInterface_->CreateEntity(coords, recordName, objectId);
}

void GameEngine::CreateFixedItemTeleport(const WorldCoords& coords, unsigned int ownerId, unsigned int objectId,
                                         const std::string& name, unsigned int host) {
    if (currentInterface_) currentInterface_->CreateFixedItemTeleport(coords, ownerId, objectId, name, host);
}

void GameEngine::DestroyFixedItemTeleport(unsigned int id) {
    if (currentInterface_) currentInterface_->DestroyFixedItemTeleport(id);
}

void GameEngine::AddPlayerToParty(unsigned int playerId, int partyId) {
    if (currentInterface_) currentInterface_->AddPlayerToParty(playerId, static_cast<uint32_t>(partyId));
}

void GameEngine::InvitePlayerToParty(unsigned int playerId, int partyId) {
    // A lone inviter hears that the invitation went out; a party hears who was invited.
    if (partyManager_->GetNumInPlayersParty(GetPlayerId()) == 1) {
        // A party of one is the inviter alone, so the notice goes to the inviter and names the
        // invited player.
        if (currentInterface_) currentInterface_->DisplayMessageRemote(GetPlayerId(), playerId, true, "tagInviteSend");
    } else {
        partyManager_->MessagePlayerInvited(static_cast<uint32_t>(partyId), playerId);
    }
    // The invitation itself goes out in both cases, after the notice.
    if (currentInterface_) currentInterface_->InvitePlayerToParty(playerId, static_cast<uint32_t>(partyId));
}

void GameEngine::QuestCommandMove(unsigned int characterId, unsigned int targetId, const WorldVec3& position,
                                  bool fight) {
    // Like the other quest commands below, this acts only through the current interface; with none
    // set, the command is dropped and not kept for later.
    if (currentInterface_) currentInterface_->QuestCommandMove(characterId, targetId, position, fight);
}

void GameEngine::QuestCommandWalk(unsigned int characterId, unsigned int targetId, const WorldVec3& position,
                                  bool fight) {
    if (currentInterface_) currentInterface_->QuestCommandWalk(characterId, targetId, position, fight);
}

void GameEngine::QuestCommandPlayAnimation(unsigned int characterId, int animationType, bool looping,
                                           bool allowInterruptions) {
    if (currentInterface_)
        currentInterface_->QuestCommandPlayAnimation(characterId, animationType, looping, allowInterruptions);
}

void GameEngine::QuestCommandUseSkill(unsigned int characterId, const std::string& skillName, unsigned int targetId,
                                      bool allowInterruptions) {
    if (currentInterface_)
        currentInterface_->QuestCommandUseSkill(characterId, skillName, targetId, allowInterruptions);
}

void GameEngine::QuestCommandLockFixedItem(unsigned int objectId, bool locked) {
    if (currentInterface_) currentInterface_->QuestCommandLockFixedItem(objectId, locked);
}

void GameEngine::ForceMarketRefresh(unsigned int marketId) {
    // Goes through the server services rather than the network interface, so it does nothing on a
    // machine where those are not set, even if an interface is.
    if (currentServerServices_) currentServerServices_->ForceMarketRefresh(marketId);
}

}  // namespace GAME
