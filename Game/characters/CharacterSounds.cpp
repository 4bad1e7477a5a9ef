// The character's sound paks and animation sounds.
#include "Game/characters/Character.h"

#include "Engine/LoadTable.h"
#include "Engine/Sound.h"

namespace GAME {

void Character::LoadSoundPak(const LoadTable& record, uint32_t& pakId, const char* key, const char* defaultRecord) {
    std::string name = record.GetString(key, defaultRecord ? defaultRecord : "");
    if (name.empty()) return;
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    // A default the data does not hold is no designer's error: no log line for it.
    if (!record.HasKey(key) && !objects.LoadTableFile(name)) return;
    if (Object* previous = objects.GetObject(pakId)) objects.DestroyObjectEx(previous, "Project/Game/Character", __LINE__);
    SoundPak* sound = objects.CreateObjectFromFile<SoundPak>(name);
    pakId = sound ? sound->GetObjectId() : 0;
}

void Character::LoadAnimationSound(const LoadTable& record, const char* key, float chance) {
    animationSound_.AddSound(Name(key), record.GetString(key, ""), chance);
}

void Character::LoadAnimationSound(const LoadTable& record, const char* key, const char* chanceKey) {
    LoadAnimationSound(record, key, record.GetFloat(chanceKey, 0.0f));
}

SoundPak* Character::GetCriticalHitSound() { return GetSoundPak(CharacterSound_CriticalHit); }

// Playing the character's sounds arrives with the characters' sounds.
void Character::PlayImpactSound() {}

void Character::PlayLowHealthSoundIfNeeded(float) {}

void Character::PlayFootstepSound() {}

void Character::PlayBodyFallSound(PhysicsSurface) {}

}  // namespace GAME
