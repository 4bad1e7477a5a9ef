#pragma once
// Enums of creatures that records name by word.
#include <cstdint>

namespace GAME {

enum class PlayerCharacterClassType : int32_t { Invalid = -1, Warrior = 0, Archer = 1, Sorceress = 2 };

enum class ActorMountType : int32_t { Invalid = -1, Centaur = 0 };

enum class CharacterPathGenerationStyle : int32_t { Default = 0, Sheep = 1 };

enum Character_LifeState : int32_t {
    LifeState_Unknown = 0,
    LifeState_Initializing = 1,
    LifeState_Alive = 2,
    LifeState_Dying = 3,
    LifeState_Dead = 4,
    LifeState_Respawning = 5,
};

// What a character is busy with.
enum Character_ActionState : int32_t {
    ActionState_Unknown = 0,
    ActionState_ForcedStop = 1,
    ActionState_ScriptedAnimation = 2,
    ActionState_Idle = 3,
    ActionState_Fidget = 4,
    ActionState_Move = 5,
    ActionState_Walk = 6,
    ActionState_Attack = 7,
    ActionState_Stun = 8,
    ActionState_Immobilize = 9,
    ActionState_Trap = 10,
    ActionState_Pickup = 11,
    ActionState_Chatting = 12,
    ActionState_Fallen = 13,
    ActionState_Dying = 14,
};

// From a record's "characterGenderProfile"; 0 when it names none.
enum Character_Gender : int32_t {
    Gender_None = 0,
    Gender_Male = 1,
    Gender_Female = 2,
    Gender_Native = 3,
    Gender_Satyr = 4,
    Gender_JackalMan = 5,
    Gender_Tigerman = 6,
};

// The buffs a character shows with an effect pack of its own.
enum CharacterBuff : int32_t {
    CharacterBuff_None = 0,
    CharacterBuff_Fire = 1,
    CharacterBuff_Poison = 2,
};

}  // namespace GAME

namespace GAME {

// The kinds of character action; they also index the game engine's action-permission matrix.
enum CharacterActionType : int32_t {
    CharacterAction_None = 0,
    CharacterAction_Idle = 1,
    CharacterAction_Unnamed2 = 2,
    CharacterAction_LongIdle = 3,
    CharacterAction_MoveTo = 4,
    CharacterAction_Walk = 5,
    CharacterAction_PickUp = 6,
    CharacterAction_Use = 7,
    CharacterAction_Attack = 8,
    CharacterAction_TakeStun = 9,
    CharacterAction_Immobilize = 10,
    CharacterAction_TakeTrap = 11,
    CharacterAction_Die = 12,
    CharacterAction_Chat = 13,
    CharacterAction_PlayAnimation = 14,
    CharacterAction_Spawn = 15,
    CharacterAction_Respawn = 16,
    CharacterAction_Unnamed17 = 17,
    CharacterAction_Unnamed18 = 18,
    CharacterAction_EngageNpc = 19,
};
constexpr int kNumCharacterActionTypes = 20;

// Whether a requested action may interrupt the running one.
enum CharacterActionPermission : int32_t {
    CharacterActionPermission_Allow = 0,  // also the answer when no action runs
    CharacterActionPermission_Queue = 1,  // kept as the queued action
    CharacterActionPermission_Deny = 2,
};

enum MonsterClassification : int32_t {
    MonsterClassification_Common = 0,
    MonsterClassification_Champion = 1,
    MonsterClassification_Hero = 2,
    MonsterClassification_Boss = 3,
};

}  // namespace GAME
