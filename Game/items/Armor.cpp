#include "Game/items/Armor.h"

#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"

namespace GAME {

GAME_DEFINE_CLASS(Armor, ItemEquipment)

namespace {
SoundPak* FindSound(uint32_t id) { return id ? Singleton<ObjectManager>::Get()->GetObject<SoundPak>(id) : nullptr; }
}  // namespace

Armor::~Armor() {
    if (SoundPak* sound = FindSound(impactSoundId_))
        Singleton<ObjectManager>::Get()->DestroyObjectEx(sound, "Project/Game/Armor", 0);
}

void Armor::Load(const LoadTable& record) {
    ItemEquipment::Load(record);
    std::string name = record.GetString("armorImpactSound", "");
    SoundPak* sound = name.empty() ? nullptr : Singleton<ObjectManager>::Get()->CreateObjectFromFile<SoundPak>(name);
    impactSoundId_ = sound ? sound->GetObjectId() : 0;
}

void Armor::PlayImpactSound(const WorldVec3& position) {
    if (SoundPak* sound = FindSound(impactSoundId_)) sound->Play(position, 0, true);
}

}  // namespace GAME
