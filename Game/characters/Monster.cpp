#include "Game/characters/Monster.h"

#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Game/world/BoundingVolumeMultiple.h"

namespace GAME {

GAME_DEFINE_CLASS(Monster, Character)

void Monster::Load(const LoadTable& record) {
    Character::Load(record);
    bossVolumeRecord_ = record.GetString("bossBoundingVolumes", "");
}

void Monster::InitialUpdate() {
    Character::InitialUpdate();
    if (bossVolumeRecord_.empty()) return;
    auto* volume = Singleton<ObjectManager>::Get()->CreateObjectFromFile<BoundingVolumeBossMonster>(bossVolumeRecord_);
    if (!volume) return;
    Attach(volume, Coords(), Name());
    volume->SetBossId(GetObjectId());
    volume->AttachVolumes(this);
}

}  // namespace GAME
