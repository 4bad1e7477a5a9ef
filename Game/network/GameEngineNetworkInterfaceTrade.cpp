// The trade and gold requests of the network interface: the outbound side
// sends each as its packet, the inbound side hands it to the trade manager or
// pays the player.
#include "Engine/Engine.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/TradeManager.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/network/PartyAndBonusPackets.h"
#include "Game/network/RequestPackets.h"

namespace GAME {

namespace {

void SendPacket(NetPacket& packet) {
    if (NetworkConnectionManager* connections = gEngine->GetNetworkConnectionManager()) connections->Send(&packet);
}

TradeManager* Trades() { return gGameEngine ? gGameEngine->GetTradeManager() : nullptr; }

}  // namespace

void GameEngineOutboundInterface::TradeInitiate(uint32_t senderId, uint32_t receiverId) {
    TradeInitiatePacket packet;
    packet.senderId = senderId;
    packet.receiverId = receiverId;
    SendPacket(packet);
}

void GameEngineOutboundInterface::TradeCancel(uint32_t senderId, uint32_t receiverId) {
    TradeCancelPacket packet;
    packet.senderId = senderId;
    packet.receiverId = receiverId;
    SendPacket(packet);
}

void GameEngineOutboundInterface::TradeFinalize(uint32_t senderId, uint32_t receiverId, uint32_t revision) {
    TradeFinalizePacket packet;
    packet.senderId = senderId;
    packet.receiverId = receiverId;
    packet.revision = revision;
    SendPacket(packet);
}

void GameEngineOutboundInterface::TradeAddItem(uint32_t senderId, uint32_t receiverId, const Vec2& position,
                                               const ItemReplicaInfo& replica) {
    TradeAddItemPacket packet;
    packet.senderId = senderId;
    packet.receiverId = receiverId;
    packet.position = position;
    packet.replica = replica;
    SendPacket(packet);
}

void GameEngineOutboundInterface::TradeRemoveItem(uint32_t senderId, uint32_t receiverId, uint32_t itemId) {
    TradeRemoveItemPacket packet;
    packet.senderId = senderId;
    packet.receiverId = receiverId;
    packet.itemId = itemId;
    SendPacket(packet);
}

void GameEngineOutboundInterface::TradeSetGoldAmount(uint32_t senderId, uint32_t receiverId, uint32_t goldAmount) {
    TradeSetGoldPacket packet;
    packet.senderId = senderId;
    packet.receiverId = receiverId;
    packet.goldAmount = goldAmount;
    SendPacket(packet);
}

void GameEngineOutboundInterface::GiveGoldToPlayer(uint32_t playerId, int32_t amount) {
    // The exchange pays the local player on its own machine: a packet to
    // one's own host would come back through the server and be dropped.
    if (gGameEngine && playerId == gGameEngine->GetPlayerId()) {
        gGameEngine->GetInboundNetworkInterface()->GiveGoldToPlayer(playerId, amount);
        return;
    }
    GiveGoldPacket packet;
    packet.playerId = playerId;
    packet.goldAmount = amount;
    SendPacket(packet);
}

void GameEngineInboundInterface::TradeInitiate(uint32_t senderId, uint32_t) {
    if (TradeManager* trades = Trades()) trades->HandleInitiateTradeInbound(senderId);
}

void GameEngineInboundInterface::TradeCancel(uint32_t senderId, uint32_t) {
    if (TradeManager* trades = Trades()) trades->HandleCancelTradeInbound(senderId);
}

void GameEngineInboundInterface::TradeFinalize(uint32_t senderId, uint32_t, uint32_t revision) {
    if (TradeManager* trades = Trades()) trades->HandleFinalizeTradeInbound(senderId, revision);
}

void GameEngineInboundInterface::TradeAddItem(uint32_t senderId, uint32_t, const Vec2& position,
                                              const ItemReplicaInfo& replica) {
    if (TradeManager* trades = Trades()) trades->HandleAddItemInbound(senderId, position, replica);
}

void GameEngineInboundInterface::TradeRemoveItem(uint32_t senderId, uint32_t, uint32_t itemId) {
    if (TradeManager* trades = Trades()) trades->HandleRemoveItemInbound(senderId, itemId);
}

void GameEngineInboundInterface::TradeSetGoldAmount(uint32_t senderId, uint32_t, uint32_t goldAmount) {
    if (TradeManager* trades = Trades()) trades->HandleSetGoldAmountInbound(senderId, goldAmount);
}

void GameEngineInboundInterface::GiveGoldToPlayer(uint32_t playerId, int32_t amount) {
    Player* player = Singleton<ObjectManager>::Get()->GetObject<Player>(playerId);
    if (!player) return;
    // Negated in unsigned arithmetic: the lowest amount has no positive twin.
    if (amount > 0)
        player->AddMoney(static_cast<uint32_t>(amount));
    else
        player->SubtractMoney(0u - static_cast<uint32_t>(amount));
}

}  // namespace GAME
