#include "Game/core/GameEngine.h"

namespace GAME {

GameEngine::GameEngine() = default;

GameEngine::~GameEngine() = default;

void GameEngine::Initialize() { initialized_ = true; }

void GameEngine::Shutdown() { initialized_ = false; }

}  // namespace GAME
