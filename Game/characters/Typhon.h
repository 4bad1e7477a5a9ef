#pragma once
// The final boss: a monster with four god skill effects, one per statue it draws power from.
#include <array>

#include "Game/characters/CharFxPak.h"
#include "Game/characters/Monster.h"

namespace GAME {

class Typhon : public Monster {
    GAME_DECLARE_CLASS()
public:
    static constexpr unsigned int kNumGods = 4;

    // Starts that god's effect; nothing for an index past the four.
    void EnableGodSkillEffect(unsigned int god);
    // Stops all four, in god order.
    void DisableTyphonSkillEffects();
    CharFxPak& GetGodSkillEffect(unsigned int god) { return godEffects_[god]; }

private:
    std::array<CharFxPak, kNumGods> godEffects_;
};

}  // namespace GAME
