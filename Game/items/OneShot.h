#pragma once
// Items used up in one go (potions, gold, sacks, dyes, instant rewards),
// each answering its own class for the checks characters and statistics make.
#include "Game/items/Item.h"

namespace GAME {

class Character;

class OneShot : public Item {
    GAME_DECLARE_CLASS()
public:
    // Uses the item on the character; never destroys it (the caller removes
    // a spent item). The kinds' sounds, bonuses and dyes arrive with them.
    virtual void Use(Character* character) { (void)character; }
};

class OneShot_Potion : public OneShot {
    GAME_DECLARE_CLASS()
};

class OneShot_PotionHealth : public OneShot_Potion {
    GAME_DECLARE_CLASS()
};

class OneShot_PotionMana : public OneShot_Potion {
    GAME_DECLARE_CLASS()
};

class OneShot_Gold : public OneShot {
    GAME_DECLARE_CLASS()
};

class OneShot_Sack : public OneShot {
    GAME_DECLARE_CLASS()
};

class OneShot_Dye : public OneShot {
    GAME_DECLARE_CLASS()
};

class OneShot_InstantReward : public OneShot {
    GAME_DECLARE_CLASS()
};

}  // namespace GAME
