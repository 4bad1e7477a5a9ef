/*
 * Turns a name stored in a record into a live object: each function reads the name under the key
 * and has the object manager create the matching type from that file. An empty name returns null
 * before the object manager is asked.
 */
#include "Game/items/CreateSoundPakFromTable.h"

#include <string>

#include "Engine/EffectEntity.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"
#include "Game/world/Projectile.h"

namespace GAME {

SoundPak* CreateSoundPakFromTable(const LoadTable& record, const char* key) {
    return CreateSoundPakFromTable(record, key, "");
}

// The default replaces only a missing name; if it is empty too, the result is null, which is how
// the two-argument form behaves.
SoundPak* CreateSoundPakFromTable(const LoadTable& record, const char* key, const char* defaultName) {
    std::string name = record.GetString(key, defaultName);
    return name.empty() ? nullptr : Singleton<ObjectManager>::Get()->CreateObjectFromFile<SoundPak>(name, 0, true);
}

EffectEntity* CreateEffectEntityFromTable(const LoadTable& record, const char* key) {
    std::string name = record.GetString(key, "");
    return name.empty() ? nullptr : Singleton<ObjectManager>::Get()->CreateObjectFromFile<EffectEntity>(name, 0, true);
}

ProjectileBase* CreateProjectileFromTable(const LoadTable& record, const char* key) {
    std::string name = record.GetString(key, "");
    return name.empty() ? nullptr : Singleton<ObjectManager>::Get()->CreateObjectFromFile<ProjectileBase>(name, 0, true);
}

}  // namespace GAME
