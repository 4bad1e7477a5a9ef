/*
 * Runs the client's and the server's per-frame services through two modules, each owning a player
 * manager and a map of markets keyed by id. Both hand themselves to their player manager and
 * markets on construction, so these can reach back to the module. The server's Update also derives
 * the balance level from the player count and difficulty.
 */
#include "Game/network/GameEngineServicesModules.h"

#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/MarketClient.h"
#include "Game/items/MarketServer.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/network/PlayerManagerServer.h"

namespace GAME {

GameEngineClientServicesModule::GameEngineClientServicesModule() : playerManager_(new PlayerManagerClient()) {
    playerManager_->SetClientServicesModule(this);
}

GameEngineClientServicesModule::~GameEngineClientServicesModule() {
    // Markets hold a pointer to this module, so they go while its player manager still exists.
    markets_.clear();
    delete playerManager_;
}

void GameEngineClientServicesModule::Update(int ms) {
    for (auto& [id, market] : markets_) market->Update(ms);
    playerManager_->Update(ms);
}

MarketClient* GameEngineClientServicesModule::CreateMarketClient(uint32_t marketId) {
    // Indexing adds an empty slot for a new id, so a null slot means no market was made yet.
    std::unique_ptr<MarketClient>& slot = markets_[marketId];
    if (!slot) slot = std::make_unique<MarketClient>(this, marketId);
    return slot.get();
}

MarketClient* GameEngineClientServicesModule::GetMarketClient(uint32_t marketId) const {
    auto it = markets_.find(marketId);
    return it == markets_.end() ? nullptr : it->second.get();
}

void GameEngineClientServicesModule::DestroyMarketClient(uint32_t marketId) { markets_.erase(marketId); }

GameEngineServerServicesModule::GameEngineServerServicesModule() {
    playerManager_ = new PlayerManagerServer();
    playerManager_->SetServerServicesModule(this);
}

GameEngineServerServicesModule::~GameEngineServerServicesModule() {
    markets_.clear();
    delete playerManager_;
    playerManager_ = nullptr;
}

void GameEngineServerServicesModule::Update(int ms) {
    playerManager_->Update(ms);
    int difficulty = gGameEngine ? static_cast<int>(gGameEngine->GetGameDifficulty()) : 0;
    // The player manager has already updated, so the count is this frame's: 3 players at
    // difficulty 2 give 3 + 12 = 15.
    int level = static_cast<int>(playerManager_->GetNumberOfPlayers()) + 6 * difficulty;
    if (level != balanceLevel_) {
        balanceLevel_ = level;
        if (GameEngineNetworkInterface* net = GetNetworkInterface()) net->GameBalanceUpdate(level);
    }
    for (auto& [id, market] : markets_) market->Update(ms);
}

MarketServer* GameEngineServerServicesModule::GetMarket(uint32_t marketId) {
    if (MarketServer* market = FindMarket(marketId)) return market;
    auto market = std::make_unique<MarketServer>(this, marketId);
    // The market enters the map only after this call; until then FindMarket returns null for its
    // id.
    market->Initialize();
    markets_.emplace(marketId, std::move(market));
    // The second call finds the entry just added, so the recursion ends there.
    return GetMarket(marketId);
}

void GameEngineServerServicesModule::ForceMarketRefresh(uint32_t marketId) {
    if (marketId == 0) {
        for (auto& [id, market] : markets_) market->RequestRefresh();
    } else if (MarketServer* market = FindMarket(marketId)) {
        market->RequestRefresh();
    }
}

MarketServer* GameEngineServerServicesModule::FindMarket(uint32_t marketId) const {
    auto it = markets_.find(marketId);
    return it == markets_.end() ? nullptr : it->second.get();
}

uint64_t GameEngineServerServicesModule::GetSoldStockValue() const {
    uint64_t value = 0;
    for (const auto& [id, market] : markets_) value += market->GetSoldStockValue();
    return value;
}

}  // namespace GAME
