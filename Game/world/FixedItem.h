#pragma once
// The base of the objects fixed in a level that players use: chests, doors,
// shrines, teleports, portals and wells.
#include "Engine/Actor.h"

namespace GAME {

class FixedItem : public Actor {
    GAME_DECLARE_CLASS()
public:
    // A locked item cannot be used; quests lock and unlock items.
    virtual void SetLock(bool locked) { locked_ = locked; }
    bool IsLocked() const { return locked_; }

private:
    bool locked_ = false;
};

}  // namespace GAME
