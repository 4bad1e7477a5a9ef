#pragma once
// The records of the game's named events, sent and heard through the engine's EventManager.
#include <cstdint>
#include <string>

#include "Engine/EventManager.h"
#include "Engine/Region.h"

namespace GAME {

// Sent under "GameEvent_PreRun" before a level runs; carries nothing of its own.
class GameEvent_PreRun : public GameEvent {};

// "GameEvent_CreatureDeath": a creature died, killed by the attacker.
struct GameEvent_CreatureDeath : GameEvent {
    std::string objectName;
    uint32_t objectId = 0;
    uint32_t attackerId = 0;
};

// "GameEvent_CreatureSpawn": a creature has entered the game.
struct GameEvent_CreatureSpawn : GameEvent {
    uint32_t objectId = 0;
    bool isPlayer = false;
    std::string objectName;
};

// "GameEvent_CreatureInitialUpdate": a creature has run its first update.
struct GameEvent_CreatureInitialUpdate : GameEvent {
    uint32_t objectId = 0;
    std::string objectName;
};

// "GameEvent_PlayerSkillUp": the character gained skill points.
struct GameEvent_PlayerSkillUp : GameEvent {
    uint32_t objectId = 0;
};

// "GameEvent_GameBalanceLevel": the game's balance level changed.
struct GameEvent_GameBalanceLevel : GameEvent {
    int level = 0;
};

// "GameEvent_InviteToParty": a player invites the local player into a party.
struct GameEvent_InviteToParty : GameEvent {
    uint32_t inviterId = 0;
};

// Sent under "GameEvent_FloatingText": a text (a critical hit) to float over a
// character, in a named text style; the host's interface shows it.
class GameEvent_FloatingText : public GameEvent {
public:
    uint32_t objectId = 0;
    WorldVec3 position;
    std::string style;
    std::u16string text;
};

// "GameEvent_TutorialUnlock": a tutorial page was unlocked for the user.
struct GameEvent_TutorialUnlock : GameEvent {
    uint32_t page = 0;
};

}  // namespace GAME
