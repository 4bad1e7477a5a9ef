#pragma once
// Pushes apart characters that overlap in view, sharing each correction by
// the characters' path masses. The host calls it once a frame.
namespace GAME {

class GameCamera;

class InterpenetrationManager {
public:
    InterpenetrationManager() = default;
    ~InterpenetrationManager() = default;

    void FixupCharacterCollisions(const GameCamera& camera);
};

}  // namespace GAME
