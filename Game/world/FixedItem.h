#pragma once
// An interactive object fixed in a level (chest, door, shrine, teleport, portal, well).
#include "Engine/Actor.h"

namespace GAME {

class FixedItem : public Actor {
    GAME_DECLARE_CLASS()
public:
    // A locked fixed item refuses to be used.
    virtual void SetLock(bool locked) { locked_ = locked; }
    bool IsLocked() const { return locked_; }

private:
    bool locked_ = false;
};

}  // namespace GAME
