#include "Game/items/WeaponArmor_Shield.h"

#include "Engine/LoadTable.h"
#include "Game/core/GameEngineLink.h"

namespace GAME {

GAME_DEFINE_CLASS(WeaponArmor_Shield, WeaponArmor)

// "blockSound" becomes a sound pak once the engine's sound paks are linked in.
void WeaponArmor_Shield::Load(const LoadTable& record) {
    WeaponArmor::Load(record);
    blockChance_ = record.GetFloat("defensiveBlockChance", 0.0f);
    block_ = record.GetFloat("defensiveBlock", 0.0f);
    absorption_ = record.GetFloat("blockAbsorption", 0.0f);
    recoveryTime_ = record.GetFloat("blockRecoveryTime", 0.0f);
}

void WeaponArmor_Shield::PlayBlockSound(const WorldVec3& position) {
    if (blockSound_) GameEngineLink::PlaySoundAt(blockSound_, position);
}

}  // namespace GAME
