#pragma once
// The per-frame network work of the game engine: the client's player list,
// and the server's player list and game balance level.
#include <cstdint>

namespace GAME {

class GameEngineNetworkInterface;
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

private:
    GameEngineNetworkInterface** current_ = nullptr;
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
    virtual void ForceMarketRefresh(uint32_t marketId) { (void)marketId; }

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
    void Update(int ms) override;
    int GetGameBalanceLevel() const { return balanceLevel_; }

private:
    int balanceLevel_ = 0;
};

}  // namespace GAME
