#include "Game/core/GameEngineLink.h"

#include <cstring>

#include "Engine/ObjectManager.h"

namespace GAME::GameEngineLink {

// The game engine keeps no difficulty yet: normal difficulty (0) plus one.
unsigned int GetAttributeLevel() { return 1; }

const LoadTable& GetDatabase() { return Singleton<ObjectManager>::Get()->GetLoadTable("Records/Game/GameEngine.dbr"); }

// No player classes yet, so no main player.
uint32_t GetMainPlayerId() { return 0; }

// The game engine's damage records come with its creature-death bookkeeping.
void RegisterDamage(uint32_t, uint32_t, float) {}

// By the registry's name until the Player class is linked in: a record named
// "Player" on the object's class chain.
bool IsPlayer(const Object* object) {
    if (!object) return false;
    for (const RTTI_ClassInfo* info = &object->GetClassInfo(); info; info = info->GetParent())
        if (std::strcmp(info->GetName(), "Player") == 0) return true;
    return false;
}

// The engine's sound paks arrive with the game engine's sound work.
void PlaySoundAt(SoundPak*, const WorldVec3&) {}

}  // namespace GAME::GameEngineLink
