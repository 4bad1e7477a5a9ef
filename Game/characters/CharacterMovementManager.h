#pragma once
// Moves one character along its path through the world.
namespace GAME {

class Character;

class CharacterMovementManager {
public:
    explicit CharacterMovementManager(Character* owner) : owner_(owner) {}
    virtual ~CharacterMovementManager() = default;
    CharacterMovementManager(const CharacterMovementManager&) = delete;
    CharacterMovementManager& operator=(const CharacterMovementManager&) = delete;

    // Forgets the path; the character stands where it is.
    void Reset();
    // Draws the path position, target and detour for developers.
    void DebugRender();

    Character* GetOwner() const { return owner_; }

private:
    Character* owner_;
};

}  // namespace GAME
