#include "Game/items/ItemEquipment.h"

#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Game/core/RandomUniform.h"

namespace GAME {

GAME_DEFINE_CLASS(ItemEquipment, Item)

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
