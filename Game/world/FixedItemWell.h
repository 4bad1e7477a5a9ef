#pragma once
// A well: a fixed item with the base's behaviour that is never offered for use
// and ignores state changes.
#include "Game/world/FixedItem.h"

namespace GAME {

class FixedItemWell : public FixedItem {
    GAME_DECLARE_CLASS()
public:
    bool IsOfInterest() const override { return false; }
    void SetFixedItemState(FixedItem_State state, unsigned int userId, bool instantaneous, bool playSound) override;
};

}  // namespace GAME
