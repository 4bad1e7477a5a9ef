#include "Game/network/MarketPacketHandlers.h"

#include "Engine/Engine.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/NpcMerchant.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/MarketServer.h"
#include "Game/network/ClientRights.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/network/PlayerManagerServer.h"
#include "Game/network/PacketHandlers.h"
#include "Game/network/RequestPackets.h"

namespace GAME {

namespace {

// A request from another host must name a merchant of this world: the server
// would otherwise keep a market for every id a peer makes up.
bool NamesMerchant(uint32_t marketId, int sourceHost) {
    if (Singleton<ObjectManager>::Get()->GetObject<NpcMerchant>(marketId)) return true;
    gEngine->Log(1, "Market request from host %d names no merchant (0x%x)", sourceHost, marketId);
    return false;
}

// A sold or requested status as the markets keep them; anything else is refused.
bool ToStatus(int32_t value, MarketItemStatus& status, int sourceHost) {
    if (value < MarketItemStatus_None || value > MarketItemStatus_Sold) {
        gEngine->Log(1, "Market answer from host %d carries no item status (%d)", sourceHost, value);
        return false;
    }
    status = static_cast<MarketItemStatus>(value);
    return true;
}

}  // namespace

void HandleMarketUpdateRequestPacket(NetPacket& received, int sourceHost) {
    auto& packet = static_cast<MarketC2SUpdateRequestPacket&>(received);
    GameEngineInboundInterface* inbound = Inbound();
    if (!inbound || !NamesMerchant(packet.marketId, sourceHost)) return;
    inbound->C2S_MarketUpdateRequest(packet.marketId);
}

// Purchases and sell-backs speak for a player: only that player's own host
// may send them. A client's sell-back is also its sale word: the item its
// machine lets go of next is sold to that merchant (the books price it).
void HandleMarketSellBackPacket(NetPacket& received, int sourceHost) {
    auto& packet = static_cast<MarketC2SSellBackPacket&>(received);
    GameEngineInboundInterface* inbound = Inbound();
    if (!inbound || !gGameEngine->IsPlayerOfSender(packet.buyerId, sourceHost)) return;
    if (!NamesMerchant(packet.marketId, sourceHost)) return;
    if (PlayerManagerServer* server = sourceHost != 0 ? gGameEngine->GetPlayerManagerServer() : nullptr)
        server->GetBooks().NoteSale(packet.buyerId, packet.marketId, packet.seed, packet.itemIndex);
    inbound->C2S_MarketSellBack(packet.marketId, packet.level, packet.seed, packet.itemIndex, packet.buyerId);
}

// A client's purchase word (past every stock index) goes to the books alone:
// the item its machine tells it made next is a good of that merchant's window.
void HandleMarketPurchaseRequestPacket(NetPacket& received, int sourceHost) {
    auto& packet = static_cast<MarketC2SPurchaseRequestPacket&>(received);
    GameEngineInboundInterface* inbound = Inbound();
    if (!inbound || !gGameEngine->IsPlayerOfSender(packet.buyerId, sourceHost)) return;
    if (!NamesMerchant(packet.marketId, sourceHost)) return;
    PlayerManagerServer* server = sourceHost != 0 ? gGameEngine->GetPlayerManagerServer() : nullptr;
    const bool boughtBack = packet.itemIndex == MarketServer::kBuyBackIndex;
    if (server && (packet.itemIndex == MarketServer::kPurchaseIndex || boughtBack)) {
        const uint32_t heard = gEngine->GetNetworkConnectionManager()->GetWordHeard();
        if (const char* why = server->GetBooks().NotePurchase(packet.buyerId, packet.marketId, packet.level,
                                                              packet.seed, boughtBack, heard))
            RefuseClientPacket(packet.GetType(), sourceHost, packet.buyerId, why);
        return;
    }
    inbound->C2S_MarketPurchaseRequest(packet.marketId, packet.level, packet.seed, packet.itemIndex,
                                       packet.buyerId);
}

void HandleMarketStatusUpdatePacket(NetPacket& received, int sourceHost) {
    auto& packet = static_cast<MarketS2CStatusUpdatePacket&>(received);
    MarketItemStatus status;
    GameEngineInboundInterface* inbound = Inbound();
    if (!inbound || !ToStatus(packet.status, status, sourceHost)) return;
    inbound->S2C_MarketItemStatusUpdate(packet.marketId, packet.itemIndex, status);
}

void HandleMarketPurchaseDeniedPacket(NetPacket& received, int sourceHost) {
    auto& packet = static_cast<MarketS2CPurchaseDeniedPacket&>(received);
    MarketItemStatus status;
    GameEngineInboundInterface* inbound = Inbound();
    if (!inbound || !ToStatus(packet.status, status, sourceHost)) return;
    inbound->S2C_MarketPurchaseDenied(packet.marketId, packet.itemIndex, packet.buyerId, status);
}

void HandleMarketPurchaseConfirmationPacket(NetPacket& received, int) {
    auto& packet = static_cast<MarketS2CPurchaseConfirmationPacket&>(received);
    if (GameEngineInboundInterface* inbound = Inbound())
        inbound->S2C_MarketPurchaseConfirmation(packet.marketId, packet.itemIndex, packet.buyerId);
}

void HandleMarketUpdatePacket(NetPacket& received, int) {
    auto& packet = static_cast<MarketS2CUpdatePacket&>(received);
    if (GameEngineInboundInterface* inbound = Inbound())
        inbound->S2C_MarketUpdate(packet.marketId, packet.marketName, packet.level, packet.seed,
                                  packet.soldIndexes);
}

}  // namespace GAME
