#pragma once
// The per-frame network work of the game engine: the client's player list
// and markets, and the server's player list, markets and game balance level.
#include <cstdint>
#include <map>
#include <memory>

namespace GAME {

class GameEngineNetworkInterface;
class MarketClient;
class MarketServer;
class PlayerManagerClient;
class PlayerManagerServer;

class GameEngineClientServicesModule {
public:
    GameEngineClientServicesModule();
    virtual ~GameEngineClientServicesModule();
    GameEngineClientServicesModule(const GameEngineClientServicesModule&) = delete;
    GameEngineClientServicesModule& operator=(const GameEngineClientServicesModule&) = delete;

    // The address of the game engine's current-interface word, read at every use.
    virtual void SetNetworkInterface(GameEngineNetworkInterface** current) { current_ = current; }
    GameEngineNetworkInterface* GetNetworkInterface() const { return current_ ? *current_ : nullptr; }
    virtual void Update(int ms);
    virtual PlayerManagerClient* GetPlayerManager() const { return playerManager_; }

    // One market per merchant id: creating twice keeps the first.
    MarketClient* CreateMarketClient(uint32_t marketId);
    MarketClient* GetMarketClient(uint32_t marketId) const;
    void DestroyMarketClient(uint32_t marketId);
    size_t GetNumMarketClients() const { return markets_.size(); }

private:
    GameEngineNetworkInterface** current_ = nullptr;
    std::map<uint32_t, std::unique_ptr<MarketClient>> markets_;
    PlayerManagerClient* playerManager_;
};

// The server module of the client role: no player manager, and does nothing.
class GameEngineServerServicesModuleBase {
public:
    GameEngineServerServicesModuleBase() = default;
    virtual ~GameEngineServerServicesModuleBase() = default;
    GameEngineServerServicesModuleBase(const GameEngineServerServicesModuleBase&) = delete;
    GameEngineServerServicesModuleBase& operator=(const GameEngineServerServicesModuleBase&) = delete;

    virtual void SetNetworkInterface(GameEngineNetworkInterface** current) { current_ = current; }
    GameEngineNetworkInterface* GetNetworkInterface() const { return current_ ? *current_ : nullptr; }
    virtual void Update(int ms) { (void)ms; }
    virtual PlayerManagerServer* GetPlayerManager() const { return playerManager_; }
    // Null on the do-nothing module, so market requests reaching a client do nothing.
    virtual MarketServer* GetMarket(uint32_t marketId) {
        (void)marketId;
        return nullptr;
    }
    virtual void ForceMarketRefresh(uint32_t marketId) { (void)marketId; }
    // The market of the id when one exists; creates none.
    virtual MarketServer* FindMarket(uint32_t marketId) const {
        (void)marketId;
        return nullptr;
    }

protected:
    PlayerManagerServer* playerManager_ = nullptr;

private:
    GameEngineNetworkInterface** current_ = nullptr;
};

class GameEngineServerServicesModule : public GameEngineServerServicesModuleBase {
public:
    GameEngineServerServicesModule();
    ~GameEngineServerServicesModule() override;

    // The player manager's update, then the balance level: players + 6 x difficulty,
    // sent through the current interface whenever it changes.
    // Then every market's update, in ascending id order.
    void Update(int ms) override;
    int GetGameBalanceLevel() const { return balanceLevel_; }
    // Get-or-create: a new market is initialised from its merchant first.
    MarketServer* GetMarket(uint32_t marketId) override;
    // Id 0 asks every market; another id only an existing market.
    void ForceMarketRefresh(uint32_t marketId) override;
    MarketServer* FindMarket(uint32_t marketId) const override;
    size_t GetNumMarkets() const { return markets_.size(); }
    // What every market holds sold of its stock, at the prices it was sold for.
    uint64_t GetSoldStockValue() const;

private:
    std::map<uint32_t, std::unique_ptr<MarketServer>> markets_;
    int balanceLevel_ = 0;
};

}  // namespace GAME
