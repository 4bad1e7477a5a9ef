#include "Game/network/TradePacketHandlers.h"

#include "Engine/Engine.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/network/ClientRights.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/network/PacketHandlers.h"
#include "Game/network/PartyAndBonusPackets.h"
#include "Game/network/PlayerManagerServer.h"
#include "Game/network/RequestPackets.h"

namespace GAME {

namespace {

// The server speaks for either side of a trade: it hands on a confirmation
// held until the other's came, and ends a trade it refused on both sides.
// Anyone else only for its own player.
GameEngineInboundInterface* TradeInbound(uint32_t senderId, int sourceHost) {
    return sourceHost == 0 ? Inbound() : InboundFor(senderId, sourceHost);
}

}  // namespace

void HandleTradeInitiatePacket(NetPacket& received, int sourceHost) {
    auto& packet = static_cast<TradeInitiatePacket&>(received);
    if (GameEngineInboundInterface* inbound = TradeInbound(packet.senderId, sourceHost))
        inbound->TradeInitiate(packet.senderId, packet.receiverId);
}

void HandleTradeCancelPacket(NetPacket& received, int sourceHost) {
    auto& packet = static_cast<TradeCancelPacket&>(received);
    if (GameEngineInboundInterface* inbound = TradeInbound(packet.senderId, sourceHost))
        inbound->TradeCancel(packet.senderId, packet.receiverId);
}

void HandleTradeSetGoldPacket(NetPacket& received, int sourceHost) {
    auto& packet = static_cast<TradeSetGoldPacket&>(received);
    if (GameEngineInboundInterface* inbound = TradeInbound(packet.senderId, sourceHost))
        inbound->TradeSetGoldAmount(packet.senderId, packet.receiverId, packet.goldAmount);
}

// The offer's copy is made here under the id its sender chose: one of its own range.
void HandleTradeAddItemPacket(NetPacket& received, int sourceHost) {
    auto& packet = static_cast<TradeAddItemPacket&>(received);
    if (sourceHost >= 0 && packet.replica.objectId >> 28 != static_cast<uint32_t>(sourceHost)) {
        gEngine->Log(1, "Trade offer from host %d refused: item id 0x%x is another host's", sourceHost,
                     packet.replica.objectId);
        return;
    }
    if (GameEngineInboundInterface* inbound = TradeInbound(packet.senderId, sourceHost))
        inbound->TradeAddItem(packet.senderId, packet.receiverId, packet.position, packet.replica);
}

void HandleTradeRemoveItemPacket(NetPacket& received, int sourceHost) {
    auto& packet = static_cast<TradeRemoveItemPacket&>(received);
    if (GameEngineInboundInterface* inbound = TradeInbound(packet.senderId, sourceHost))
        inbound->TradeRemoveItem(packet.senderId, packet.receiverId, packet.itemId);
}

void HandleTradeFinalizePacket(NetPacket& received, int sourceHost) {
    auto& packet = static_cast<TradeFinalizePacket&>(received);
    if (GameEngineInboundInterface* inbound = TradeInbound(packet.senderId, sourceHost))
        inbound->TradeFinalize(packet.senderId, packet.receiverId, packet.revision);
}

// A player's gold moves only at its own host's word: the exchange of a trade
// pays each side on its own machine. The server's copy of a client's player
// holds what the books hold, and whatever changes it is counted there as the
// server's own doing: a client's word moves no gold on the server.
void HandleGiveGoldPacket(NetPacket& received, int sourceHost) {
    auto& packet = static_cast<GiveGoldPacket&>(received);
    NetworkConnectionManager& connections = *gEngine->GetNetworkConnectionManager();
    if (connections.IsServer() && sourceHost != connections.GetLocalHostID()) {
        // A client tells gold its machine added or spent itself (a quest's
        // reward, a skill reclamation): the books take what explains it.
        PlayerManagerServer* server = gGameEngine ? gGameEngine->GetPlayerManagerServer() : nullptr;
        Player* copy = server && server->GetPlayerOfHost(sourceHost) == packet.playerId
                           ? Singleton<ObjectManager>::Get()->GetObject<Player>(packet.playerId)
                           : nullptr;
        bool quiet = false;
        const char* why = !copy ? "not the sender's listed player"
                                : server->GetBooks().TakeGoldTold(*copy, packet.goldAmount, quiet);
        if (why && !quiet) RefuseClientPacket(packet.GetType(), sourceHost, packet.playerId, why);
        return;
    }
    // The server's word sets any player's purse (its books answering a machine).
    GameEngineInboundInterface* inbound = sourceHost == 0 ? Inbound() : InboundFor(packet.playerId, sourceHost);
    if (inbound) inbound->GiveGoldToPlayer(packet.playerId, packet.goldAmount);
}

}  // namespace GAME
