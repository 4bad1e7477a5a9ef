#include "Game/characters/Monster.h"

#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"
#include "Game/world/BoundingVolumeMultiple.h"

namespace GAME {

GAME_DEFINE_CLASS(Monster, Character)

Monster::~Monster() {
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    if (Object* pak = objects.GetObject(petAttackSoundId_)) objects.DestroyObjectEx(pak, "Project/Game/Monster", __LINE__);
}

void Monster::Load(const LoadTable& record) {
    Character::Load(record);
    LoadSoundPak(record, petAttackSoundId_, "petAttackSound", nullptr);
    bossVolumeRecord_ = record.GetString("bossBoundingVolumes", "");
}

SoundPak* Monster::GetPetAttackSound() const {
    return Singleton<ObjectManager>::Get()->GetObject<SoundPak>(petAttackSoundId_);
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
