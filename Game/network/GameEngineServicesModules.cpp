#include "Game/network/GameEngineServicesModules.h"

#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/network/PlayerManagerServer.h"

namespace GAME {

GameEngineClientServicesModule::GameEngineClientServicesModule() : playerManager_(new PlayerManagerClient()) {
    playerManager_->SetClientServicesModule(this);
}

GameEngineClientServicesModule::~GameEngineClientServicesModule() { delete playerManager_; }

void GameEngineClientServicesModule::Update(int ms) { playerManager_->Update(ms); }

GameEngineServerServicesModule::GameEngineServerServicesModule() {
    playerManager_ = new PlayerManagerServer();
    playerManager_->SetServerServicesModule(this);
}

GameEngineServerServicesModule::~GameEngineServerServicesModule() {
    delete playerManager_;
    playerManager_ = nullptr;
}

void GameEngineServerServicesModule::Update(int ms) {
    playerManager_->Update(ms);
    int difficulty = gGameEngine ? static_cast<int>(gGameEngine->GetGameDifficulty()) : 0;
    int level = static_cast<int>(playerManager_->GetNumberOfPlayers()) + 6 * difficulty;
    if (level != balanceLevel_) {
        balanceLevel_ = level;
        if (GameEngineNetworkInterface* net = GetNetworkInterface()) net->GameBalanceUpdate(level);
    }
}

}  // namespace GAME
