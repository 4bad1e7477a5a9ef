/*
 * Loads one look's animation, sound and effect from table keys that begin with a prefix, and plays
 * them on an actor. Load creates the sound at once and keeps only its object id, so PreLoad,
 * playing and the destructor each look it up again through GetSound. The effect stays a file name,
 * from which every play makes a new entity.
 */
#include "Game/world/FixedItemLook.h"

#include "Engine/Actor.h"
#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"
#include "Engine/World.h"
#include "Game/items/CreateSoundPakFromTable.h"

namespace GAME {

FixedItemLook::~FixedItemLook() {
    if (SoundPak* sound = GetSound())
        Singleton<ObjectManager>::Get()->DestroyObjectEx(sound, "Project/Game/FixedItemLook", 14);
}

void FixedItemLook::Load(const LoadTable& table, const std::string& prefix) {
    std::string animation = table.GetString((prefix + "Animation").c_str(), "");
    float speed = table.GetFloat((prefix + "AnimationSpeed").c_str(), 0.0f);
    if (!animation.empty()) animation_.Add(animation, speed, 1.0f, nullptr);
    if (SoundPak* sound = CreateSoundPakFromTable(table, (prefix + "Sound").c_str())) soundId_ = sound->GetObjectId();
    effectName_ = table.GetString((prefix + "FxPakName").c_str(), "");
}

SoundPak* FixedItemLook::GetSound() const {
    // Id 0 means Load got no sound; callers must accept null.
    return soundId_ ? Singleton<ObjectManager>::Get()->GetObject<SoundPak>(soundId_) : nullptr;
}

void FixedItemLook::PreLoad() {
    animation_.PreLoad(0);
    if (SoundPak* sound = GetSound()) sound->PreLoad(0);
}

void FixedItemLook::Show(Actor& actor, bool instantaneous) {
    animation_.Play(actor, Name(), 1.0f, false, 0);
    if (!instantaneous) PlaySoundAndEffect(actor);
}

void FixedItemLook::PlaySoundAndEffect(Actor& actor) {
    if (SoundPak* sound = GetSound()) sound->Play(actor.GetPosition(), false, true);
    if (effectName_.empty()) return;
    // The world receives the new entity and no id is kept, so this class never stops it.
    if (auto* effect = Singleton<ObjectManager>::Get()->CreateObjectFromFile<Entity>(effectName_, 0, true))
        gEngine->GetWorld()->AddEntity(effect, actor.GetCoords());
}

}  // namespace GAME
