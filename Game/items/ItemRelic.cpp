#include "Game/items/ItemRelic.h"

#include "Game/items/ItemEquipment.h"

namespace GAME {

GAME_DEFINE_CLASS(ItemRelic, Item)

void ItemRelic::Load(const LoadTable& record) {
    Item::Load(record);
    classification_ = ItemClassification_Relic;
}

// The relic's shards, levels, bonus and text arrive with the relics; until
// then a relic set into equipment adds nothing of its own.
void ItemRelic::GetBoundUIDisplayText(const Character*, std::vector<GameTextLine>&) const {}
void ItemRelic::SetRelicLevel(unsigned int level) {
    relicLevel_ = level;
    ItemReplicaInfo info = GetItemReplicaInfo();
    info.var1 = level;
    SetItemReplicaInfo(info);
}

bool ItemRelic::UseRelicOn(Entity* target, bool) {
    auto* equipment = dynamic_cast<ItemEquipment*>(target);
    if (!equipment || target == this || equipment->HasRelic()) return false;
    equipment->AddRelic(GetObjectName(), GetItemReplicaInfo().relicBonus, relicLevel_);
    SetRelicLevel(0);
    return true;
}

void ItemRelic::InstallOnCharacter(Character&) {}
void ItemRelic::RemoveFromCharacter(Character&) {}

}  // namespace GAME
