#include "Game/items/WeaponArmor_Shield.h"

#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"

namespace GAME {

GAME_DEFINE_CLASS(WeaponArmor_Shield, WeaponArmor)

namespace {
SoundPak* FindSound(uint32_t id) { return id ? Singleton<ObjectManager>::Get()->GetObject<SoundPak>(id) : nullptr; }
}  // namespace

WeaponArmor_Shield::~WeaponArmor_Shield() {
    if (SoundPak* sound = FindSound(blockSoundId_))
        Singleton<ObjectManager>::Get()->DestroyObjectEx(sound, "Project/Game/WeaponArmor_Shield", 0);
}

void WeaponArmor_Shield::Load(const LoadTable& record) {
    WeaponArmor::Load(record);
    std::string name = record.GetString("blockSound", "");
    SoundPak* sound = name.empty() ? nullptr : Singleton<ObjectManager>::Get()->CreateObjectFromFile<SoundPak>(name);
    blockSoundId_ = sound ? sound->GetObjectId() : 0;
    blockChance_ = record.GetFloat("defensiveBlockChance", 0.0f);
    block_ = record.GetFloat("defensiveBlock", 0.0f);
    absorption_ = record.GetFloat("blockAbsorption", 0.0f);
    recoveryTime_ = record.GetFloat("blockRecoveryTime", 0.0f);
}

void WeaponArmor_Shield::PlayBlockSound(const WorldVec3& position) {
    if (SoundPak* sound = FindSound(blockSoundId_)) sound->Play(position, 0, true);
}

}  // namespace GAME
