#pragma once
// The module's facade: owns the game-wide managers and tables for the game's life.
namespace GAME {

class GameEngine {
public:
    GameEngine();
    ~GameEngine();

    void Initialize();
    void Shutdown();

    bool IsInitialized() const { return initialized_; }

private:
    bool initialized_ = false;
};

}  // namespace GAME
