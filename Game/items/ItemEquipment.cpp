#include "Game/items/ItemEquipment.h"

#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"
#include "Game/core/RandomUniform.h"

namespace GAME {

GAME_DEFINE_CLASS(ItemEquipment, Item)

uint32_t ItemEquipment::CreateSound(const LoadTable& record, const char* key) {
    std::string name = record.GetString(key, "");
    SoundPak* sound = name.empty() ? nullptr : Singleton<ObjectManager>::Get()->CreateObjectFromFile<SoundPak>(name);
    return sound ? sound->GetObjectId() : 0;
}

SoundPak* ItemEquipment::FindSound(uint32_t id) { return Singleton<ObjectManager>::Get()->GetObject<SoundPak>(id); }

void ItemEquipment::DestroySound(uint32_t id, const char* sourceFile) {
    if (SoundPak* sound = FindSound(id)) Singleton<ObjectManager>::Get()->DestroyObjectEx(sound, sourceFile, 0);
}

void ItemEquipment::PlaySound(uint32_t id, const WorldVec3& position) {
    if (SoundPak* sound = FindSound(id)) sound->Play(position, 0, true);
}

void ItemEquipment::Load(const LoadTable& record) {
    Item::Load(record);
    attributeScalePercent_ = record.GetFloat("attributeScalePercent", 0.0f);
}

void ItemEquipment::InitializeItem() {
    Item::InitializeItem();
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    const LoadTable* base = objects.LoadTableFile(GetObjectName());
    if (!base) return;
    const ItemReplicaInfo& info = GetItemReplicaInfo();
    const LoadTable* prefix = info.prefixName.empty() ? nullptr : objects.LoadTableFile(info.prefixName);
    const LoadTable* suffix = info.suffixName.empty() ? nullptr : objects.LoadTableFile(info.suffixName);

    // One generator for every store, in the order character, skill,
    // offensive, retaliation, defensive: the draws are the item's identity.
    // The other stores join the item before this one.
    RandomUniform random;
    random.Seed(info.seed);
    defenseAttributes_.SetRandomGen(&random);
    defenseAttributes_.Load(*base, prefix, suffix, isArmor_, armorLocation_);

    float scale = 0.0f;
    if (prefix) scale += prefix->GetFloat("lootRandomizerScale", 0.0f);
    if (suffix) scale += suffix->GetFloat("lootRandomizerScale", 0.0f);
    scale += attributeScalePercent_;
    if (scale != 0.0f) defenseAttributes_.ScaleAttributes(scale);

    defenseCostInfo_ = CostInfo_DefenseAttributes();
    defenseAttributes_.GetCostInfo(defenseCostInfo_);
    // The generator lives only for this build.
    defenseAttributes_.SetRandomGen(nullptr);
}

void ItemEquipment::GetDefenseAttributes(CombatAttributeAccumulator& acc) const {
    defenseAttributes_.AddToAccumulator(acc, 1);
}

}  // namespace GAME
