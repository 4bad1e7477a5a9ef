#pragma once
// A monster on the players' side that cannot be killed.
#include "Game/characters/Monster.h"

namespace GAME {

class Guard : public Monster {
    GAME_DECLARE_CLASS()
public:
    // The record's team and mortality give way to the players' team and invincibility.
    void Load(const LoadTable& table) override;
};

}  // namespace GAME
