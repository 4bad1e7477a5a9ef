// The game engine's market calls: the merchants' client markets made and
// destroyed through the client services module, and the host's calls on them.
#include "Game/core/GameEngine.h"
#include "Game/items/MarketClient.h"
#include "Game/network/GameEngineServicesModules.h"

namespace GAME {

namespace {
// The calls below that act on a market all reach it through here. Null means either that no client
// services module is set or that the module answered no market for this id, and each caller turns
// it into its own neutral answer.
MarketClient* Market(const GameEngineClientServicesModule* client, unsigned int marketId) {
    return client ? client->GetMarketClient(marketId) : nullptr;
}
}  // namespace

// Without a client services module nothing is made, and the later calls then find no market and do
// nothing or answer None, null or false.
void GameEngine::CreateMarketClient(unsigned int marketId) {
    if (currentClientServices_) currentClientServices_->CreateMarketClient(marketId);
}

void GameEngine::DestroyMarketClient(unsigned int marketId) {
    if (currentClientServices_) currentClientServices_->DestroyMarketClient(marketId);
}

// MarketItemStatus_None also stands for "no such market", so a caller cannot tell that apart from
// a market that answers None itself.
MarketItemStatus GameEngine::GetMarketItemStatus(unsigned int marketId, unsigned int itemId) const {
    MarketClient* market = Market(currentClientServices_, marketId);
    return market ? market->GetItemStatus(itemId) : MarketItemStatus_None;
}

// Null when there is no market, so check the sack before use. The const overload below differs
// only in handing out a read-only sack.
InventorySack* GameEngine::GetMarketInventorySack(unsigned int marketId, Market_TypeEnum type) {
    MarketClient* market = Market(currentClientServices_, marketId);
    return market ? market->GetInventorySack(type) : nullptr;
}

const InventorySack* GameEngine::GetMarketInventorySack(unsigned int marketId, Market_TypeEnum type) const {
    const MarketClient* market = Market(currentClientServices_, marketId);
    return market ? market->GetInventorySack(type) : nullptr;
}

bool GameEngine::GetMarketIsItemAffordable(unsigned int marketId, unsigned int itemId) const {
    MarketClient* market = Market(currentClientServices_, marketId);
    return market && market->IsItemAffordable(itemId);
}

// The type goes on to the market by reference, so Open is able to change the caller's value;
// without a market it stays as the caller set it.
void GameEngine::OpenMarket(unsigned int marketId, Market_TypeEnum& type, const Vec2& position) {
    if (MarketClient* market = Market(currentClientServices_, marketId)) market->Open(type, position);
}

void GameEngine::CloseMarket(unsigned int marketId) {
    if (MarketClient* market = Market(currentClientServices_, marketId)) market->Close();
}

void GameEngine::CreateUIPlayerBuyText(unsigned int marketId, unsigned int itemId, std::vector<GameTextLine>& lines) {
    if (MarketClient* market = Market(currentClientServices_, marketId)) market->CreateBuyText(itemId, lines);
}

void GameEngine::CreateUIPlayerSellText(unsigned int marketId, unsigned int itemId,
                                        std::vector<GameTextLine>& lines) {
    if (MarketClient* market = Market(currentClientServices_, marketId)) market->CreateSellText(itemId, lines);
}

// False covers both a missing market and a request the market turned down.
bool GameEngine::PlayerPurchaseRequest(unsigned int marketId, unsigned int itemId) {
    MarketClient* market = Market(currentClientServices_, marketId);
    return market && market->RequestPurchase(itemId);
}

// As with a purchase, a missing market counts as a refused sale; the silent flag is handed on
// unread.
bool GameEngine::PlayerSaleRequest(unsigned int marketId, unsigned int itemId, bool silent) {
    MarketClient* market = Market(currentClientServices_, marketId);
    return market && market->RequestSale(itemId, silent);
}

}  // namespace GAME
