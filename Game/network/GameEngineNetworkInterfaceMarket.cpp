// The market requests of the network interface: the outbound side sends each
// as its packet, the inbound side hands it to the market of the merchant id.
#include "Engine/Engine.h"
#include "Engine/NetworkConnectionManager.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/MarketClient.h"
#include "Game/items/MarketServer.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/network/GameEngineServicesModules.h"
#include "Game/network/RequestPackets.h"

namespace GAME {

namespace {

void SendPacket(NetPacket& packet) {
    if (NetworkConnectionManager* connections = gEngine->GetNetworkConnectionManager()) connections->Send(&packet);
}

MarketClient* ClientMarket(uint32_t marketId) {
    if (!gGameEngine) return nullptr;
    GameEngineClientServicesModule* client = gGameEngine->GetClientServices();
    return client ? client->GetMarketClient(marketId) : nullptr;
}

MarketServer* ServerMarket(uint32_t marketId) {
    if (!gGameEngine) return nullptr;
    GameEngineServerServicesModuleBase* server = gGameEngine->GetServerServices();
    return server ? server->GetMarket(marketId) : nullptr;
}

}  // namespace

void GameEngineOutboundInterface::S2C_MarketUpdate(uint32_t marketId, const std::string& marketName, uint32_t level,
                                                   uint32_t seed, const std::vector<uint32_t>& soldIndexes) {
    MarketS2CUpdatePacket packet;
    packet.marketId = marketId;
    packet.marketName = marketName;
    packet.level = level;
    packet.seed = seed;
    packet.soldIndexes = soldIndexes;
    SendPacket(packet);
}

void GameEngineOutboundInterface::S2C_MarketPurchaseConfirmation(uint32_t marketId, uint32_t itemIndex,
                                                                 uint32_t buyerId) {
    MarketS2CPurchaseConfirmationPacket packet;
    packet.marketId = marketId;
    packet.itemIndex = itemIndex;
    packet.buyerId = buyerId;
    SendPacket(packet);
}

void GameEngineOutboundInterface::S2C_MarketPurchaseDenied(uint32_t marketId, uint32_t itemIndex, uint32_t buyerId,
                                                           MarketItemStatus status) {
    MarketS2CPurchaseDeniedPacket packet;
    packet.marketId = marketId;
    packet.itemIndex = itemIndex;
    packet.buyerId = buyerId;
    packet.status = static_cast<int32_t>(status);
    SendPacket(packet);
}

void GameEngineOutboundInterface::S2C_MarketItemStatusUpdate(uint32_t marketId, uint32_t itemIndex,
                                                             MarketItemStatus status) {
    MarketS2CStatusUpdatePacket packet;
    packet.marketId = marketId;
    packet.itemIndex = itemIndex;
    packet.status = static_cast<int32_t>(status);
    SendPacket(packet);
}

void GameEngineOutboundInterface::C2S_MarketPurchaseRequest(uint32_t marketId, uint32_t level, uint32_t seed,
                                                            uint32_t itemIndex, uint32_t buyerId) {
    MarketC2SPurchaseRequestPacket packet;
    packet.marketId = marketId;
    packet.level = level;
    packet.seed = seed;
    packet.itemIndex = itemIndex;
    packet.buyerId = buyerId;
    SendPacket(packet);
}

void GameEngineOutboundInterface::C2S_MarketSellBack(uint32_t marketId, uint32_t level, uint32_t seed,
                                                     uint32_t itemIndex, uint32_t buyerId) {
    MarketC2SSellBackPacket packet;
    packet.marketId = marketId;
    packet.level = level;
    packet.seed = seed;
    packet.itemIndex = itemIndex;
    packet.buyerId = buyerId;
    SendPacket(packet);
}

void GameEngineOutboundInterface::C2S_MarketUpdateRequest(uint32_t marketId) {
    MarketC2SUpdateRequestPacket packet;
    packet.marketId = marketId;
    SendPacket(packet);
}

void GameEngineInboundInterface::S2C_MarketUpdate(uint32_t marketId, const std::string& marketName, uint32_t level,
                                                  uint32_t seed, const std::vector<uint32_t>& soldIndexes) {
    if (MarketClient* market = ClientMarket(marketId)) market->HandleMarketUpdate(marketName, level, seed, soldIndexes);
}

void GameEngineInboundInterface::S2C_MarketPurchaseConfirmation(uint32_t marketId, uint32_t itemIndex,
                                                                uint32_t buyerId) {
    if (MarketClient* market = ClientMarket(marketId)) market->PurchaseConfirmed(itemIndex, buyerId);
}

void GameEngineInboundInterface::S2C_MarketPurchaseDenied(uint32_t marketId, uint32_t itemIndex, uint32_t buyerId,
                                                          MarketItemStatus status) {
    if (MarketClient* market = ClientMarket(marketId)) market->PurchaseDenied(itemIndex, buyerId, status);
}

void GameEngineInboundInterface::S2C_MarketItemStatusUpdate(uint32_t marketId, uint32_t itemIndex,
                                                            MarketItemStatus status) {
    if (MarketClient* market = ClientMarket(marketId)) market->SetItemStatus(itemIndex, status);
}

void GameEngineInboundInterface::C2S_MarketPurchaseRequest(uint32_t marketId, uint32_t level, uint32_t seed,
                                                           uint32_t itemIndex, uint32_t buyerId) {
    if (MarketServer* market = ServerMarket(marketId)) market->PurchaseRequest(level, seed, itemIndex, buyerId);
}

void GameEngineInboundInterface::C2S_MarketSellBack(uint32_t marketId, uint32_t level, uint32_t seed,
                                                    uint32_t itemIndex, uint32_t buyerId) {
    if (MarketServer* market = ServerMarket(marketId)) market->SellBack(level, seed, itemIndex, buyerId);
}

void GameEngineInboundInterface::C2S_MarketUpdateRequest(uint32_t marketId) {
    if (MarketServer* market = ServerMarket(marketId)) market->UpdateRequest();
}

}  // namespace GAME
