#include "Game/network/GameEngineNetworkInterface.h"

#include "Engine/Entity.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/TradeManager.h"
#include "Game/network/GameEngineServicesModules.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/network/PlayerManagerServer.h"

namespace GAME {

// Outbound: the packets of these requests join the module with the packet catalogue.
void GameEngineOutboundInterface::TradeInitiate(uint32_t, uint32_t) {}
void GameEngineOutboundInterface::TradeCancel(uint32_t, uint32_t) {}
void GameEngineOutboundInterface::CreateEntity(const WorldCoords&, const std::string&, uint32_t) {}
void GameEngineOutboundInterface::CreateFixedItemTeleport(const WorldCoords&, uint32_t, uint32_t, const std::string&,
                                                          uint32_t) {}
void GameEngineOutboundInterface::DestroyFixedItemTeleport(uint32_t) {}
void GameEngineOutboundInterface::HandleQuestMessagePacket(uint32_t, bool, const std::vector<uint32_t>&, uint32_t) {}
void GameEngineOutboundInterface::AddPlayerToParty(uint32_t, uint32_t) {}
void GameEngineOutboundInterface::InvitePlayerToParty(uint32_t, uint32_t) {}
void GameEngineOutboundInterface::GameBalanceUpdate(int) {}
void GameEngineOutboundInterface::DisplayMessageRemote(uint32_t, uint32_t, bool, const std::string&) {}
void GameEngineOutboundInterface::DisplayWMessageRemote(uint32_t, bool, const std::u16string&) {}

void GameEngineInboundInterface::TradeInitiate(uint32_t senderId, uint32_t) {
    if (gGameEngine) gGameEngine->GetTradeManager()->HandleInitiateTradeInbound(senderId);
}

void GameEngineInboundInterface::TradeCancel(uint32_t senderId, uint32_t) {
    if (gGameEngine) gGameEngine->GetTradeManager()->HandleCancelTradeInbound(senderId);
}

void GameEngineInboundInterface::CreateEntity(const WorldCoords& coords, const std::string& recordName,
                                              uint32_t objectId) {
    if (recordName.empty()) return;
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    if (objectId == 0) objectId = objects.CreateObjectID();
    if (Entity* entity = objects.CreateObjectFromFile<Entity>(recordName, objectId, true))
        gEngine->GetWorld()->AddEntity(entity, coords, false);
}

// Performed here once personal portals, quests, parties and the interface's
// messages are part of the module.
void GameEngineInboundInterface::CreateFixedItemTeleport(const WorldCoords&, uint32_t, uint32_t, const std::string&,
                                                         uint32_t) {}
void GameEngineInboundInterface::DestroyFixedItemTeleport(uint32_t) {}
void GameEngineInboundInterface::HandleQuestMessagePacket(uint32_t, bool, const std::vector<uint32_t>&, uint32_t) {}
void GameEngineInboundInterface::InvitePlayerToParty(uint32_t, uint32_t) {}
void GameEngineInboundInterface::DisplayMessageRemote(uint32_t, uint32_t, bool, const std::string&) {}
void GameEngineInboundInterface::DisplayWMessageRemote(uint32_t, bool, const std::u16string&) {}

void GameEngineInboundInterface::AddPlayerToParty(uint32_t playerId, uint32_t partyId) {
    if (!gGameEngine) return;
    if (PlayerManagerClient* client = gGameEngine->GetPlayerManagerClient()) client->AddPlayerToParty(playerId, partyId);
    if (PlayerManagerServer* server = gGameEngine->GetPlayerManagerServer()) server->AddPlayerToParty(playerId, partyId);
}

void GameEngineInboundInterface::GameBalanceUpdate(int level) {
    if (gGameEngine) gGameEngine->SetGameBalanceLevel(level);
}

}  // namespace GAME
