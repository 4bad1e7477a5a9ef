#include "Game/items/WeaponArmor_Shield.h"

#include "Engine/LoadTable.h"

namespace GAME {

GAME_DEFINE_CLASS(WeaponArmor_Shield, WeaponArmor)

WeaponArmor_Shield::~WeaponArmor_Shield() { DestroySound(blockSoundId_, "Project/Game/WeaponArmor_Shield"); }

void WeaponArmor_Shield::Load(const LoadTable& record) {
    WeaponArmor::Load(record);
    blockSoundId_ = CreateSound(record, "blockSound");
    blockChance_ = record.GetFloat("defensiveBlockChance", 0.0f);
    block_ = record.GetFloat("defensiveBlock", 0.0f);
    absorption_ = record.GetFloat("blockAbsorption", 0.0f);
    recoveryTime_ = record.GetFloat("blockRecoveryTime", 0.0f);
}

void WeaponArmor_Shield::PlayBlockSound(const WorldVec3& position) { PlaySound(blockSoundId_, position); }

}  // namespace GAME
