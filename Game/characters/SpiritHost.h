#pragma once
// A seated statue monster that a spirit brings to life; whether it has risen
// is saved with the game.
#include "Game/characters/Monster.h"

namespace GAME {

class SpiritHost : public Monster {
    GAME_DECLARE_CLASS()
public:
    // The monster's state, then the risen flag (4 bytes).
    void SaveState(BinaryWriter& writer) override;
    bool RestoreState(BinaryReader& reader) override;

    bool IsAnimated() const { return animated_; }
    void SetAnimated(bool animated) { animated_ = animated; }

private:
    bool animated_ = false;
};

}  // namespace GAME
