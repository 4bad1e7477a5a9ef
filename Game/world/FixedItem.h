#pragma once
// An interactive object fixed in a level (chest, door, shrine, teleport, portal, well).
#include "Engine/Actor.h"
#include "Game/skills/AuraManager.h"

namespace GAME {

class FixedItem : public Actor {
    GAME_DECLARE_CLASS()
public:
    // Counts down the object's auras.
    void UpdateSelf(int milliseconds) override;

    // A locked fixed item refuses to be used.
    virtual void SetLock(bool locked) { locked_ = locked; }
    bool IsLocked() const { return locked_; }

    AuraManager& GetAuraManager() { return auraManager_; }
    // Where an approaching character walks to use the object: its own place
    // until the kinds say otherwise.
    virtual WorldVec3 GetMoveToPoint(unsigned int characterId) const {
        (void)characterId;
        return GetPosition();
    }
    // A character asks to use the object; the kinds act on it.
    virtual void RequestToUse(unsigned int userId) { (void)userId; }

private:
    bool locked_ = false;
    AuraManager auraManager_;
};

}  // namespace GAME
