#pragma once
// A non-player character: townsfolk, merchants, quest givers.
#include "Game/characters/Character.h"

namespace GAME {

class Npc : public Character {
    GAME_DECLARE_CLASS()
public:
    // A chat with the character ended; conversations fill it.
    virtual void OnConversationEnd(uint32_t /*characterId*/) {}
    // A player engaged this character; conversations and merchants fill it.
    virtual void OnPlayerInteract(uint32_t /*playerId*/, bool /*flag1*/, bool /*flag2*/) {}
};

}  // namespace GAME
