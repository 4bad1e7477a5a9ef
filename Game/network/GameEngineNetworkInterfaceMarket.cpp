// The market requests performed here: each goes to the market of the merchant id.
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/MarketClient.h"
#include "Game/items/MarketServer.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/network/GameEngineServicesModules.h"

namespace GAME {

namespace {

// Carries out the market requests that reach this machine. The S2C requests go to a client market
// and the C2S requests to a server market, each looked up by id for every call through the
// engine's client or server services. A lookup yields null when there is no engine, no services
// module for that side or no market for the id, and the handler then drops the request without a
// log entry or a reply. The handlers keep no state between calls.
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

void GameEngineInboundInterface::S2C_MarketUpdate(uint32_t marketId, const std::string& marketName, uint32_t level,
                                                  uint32_t seed, const std::vector<uint32_t>& soldIndexes) {
    // The id is used up in finding the market; the remaining values go on unchanged.
    if (MarketClient* market = ClientMarket(marketId)) market->HandleMarketUpdate(marketName, level, seed, soldIndexes);
}

void GameEngineInboundInterface::S2C_MarketPurchaseConfirmation(uint32_t marketId, uint32_t itemIndex,
                                                                uint32_t buyerId) {
    if (MarketClient* market = ClientMarket(marketId)) market->PurchaseConfirmed(itemIndex, buyerId);
}

void GameEngineInboundInterface::S2C_MarketPurchaseDenied(uint32_t marketId, uint32_t itemIndex, uint32_t buyerId,
                                                          MarketItemStatus status) {
    // The status arrives here as the enum, though the outbound side stores it in its packet as an
    // int32_t, so the caller has already converted it back.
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
    // The market learns only that an update is wanted: the request carries no id of the player or
    // host that asked.
    if (MarketServer* market = ServerMarket(marketId)) market->UpdateRequest();
}

}  // namespace GAME
