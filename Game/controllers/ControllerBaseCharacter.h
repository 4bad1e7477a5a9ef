#pragma once
// The layer every creature controller shares: what the character tells its
// controller each frame and when things happen to it, and the road by which
// the controller makes its character act.
#include <cstdint>

#include "Game/controllers/Controller.h"

namespace GAME {

class CharacterAction;
class Name;
class WorldCoords;
struct CollisionData;
struct ProjectileInfo;

class ControllerBaseCharacter : public Controller {
    GAME_DECLARE_CLASS()
public:
    // Every frame while the character lives, with the frame's milliseconds.
    virtual void Update(int /*milliseconds*/) {}
    // Each animation event of the character.
    virtual void HandleEvent(const Name& /*event*/) {}
    // A move ended or did not start.
    virtual void EndOfPathReached() {}
    virtual void LowHealth() {}
    // The character lost an attack or defence slot.
    virtual void LostSlot() {}
    virtual void ProjectileNotification(uint32_t /*projectileId*/) {}
    virtual void ProjectileCollisionCallback(const ProjectileInfo& /*info*/, const CollisionData& /*collision*/) {}
    // The target of a move.
    virtual void SetTarget(uint32_t /*targetId*/) {}
    // On the "Pickup" event of a pick-up action.
    virtual void PickupItem(uint32_t /*itemId*/) {}
    virtual void Teleport(const WorldCoords& /*where*/) {}
    // Takes ownership of the action and has the character perform it.
    virtual void HandleAction(CharacterAction* action);
};

}  // namespace GAME
