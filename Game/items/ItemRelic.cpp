#include "Game/items/ItemRelic.h"

namespace GAME {

GAME_DEFINE_CLASS(ItemRelic, Item)

void ItemRelic::Load(const LoadTable& record) {
    Item::Load(record);
    classification_ = ItemClassification_Relic;
}

// The relic's shards, levels, bonus and text arrive with the relics; until
// then a relic set into equipment adds nothing of its own.
void ItemRelic::GetBoundUIDisplayText(const Character*, std::vector<GameTextLine>&) const {}
void ItemRelic::InstallOnCharacter(Character&) {}
void ItemRelic::RemoveFromCharacter(Character&) {}

}  // namespace GAME
