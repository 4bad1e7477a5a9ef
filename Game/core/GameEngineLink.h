#pragma once
// What combat and the characters ask of the game engine, of the player class
// and of the engine's sound paks, gathered in one place while those are being
// built elsewhere; each function says what it stands for.
#include <cstdint>

namespace GAME {

class LoadTable;
class Object;
class SoundPak;
class WorldVec3;

namespace GameEngineLink {

// The level at which a creature's own attributes count: the game difficulty plus one.
unsigned int GetAttributeLevel();
// The game engine's record ("Records/Game/GameEngine.dbr"); empty when missing.
const LoadTable& GetDatabase();
// The object id of the main player; 0 when there is none.
uint32_t GetMainPlayerId();
// The game engine's record of who damaged whom.
void RegisterDamage(uint32_t defenderId, uint32_t attackerId, float amount);
// True for an object of class Player or one derived from it.
bool IsPlayer(const Object* object);
// Plays a sound pak at a position; a null pak plays nothing.
void PlaySoundAt(SoundPak* pak, const WorldVec3& position);

}  // namespace GameEngineLink
}  // namespace GAME
