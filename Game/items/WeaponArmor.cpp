/*
 * Orders the attribute text of a weapon worn as armour, with a virtual call that lets each kind
 * put its own lines first.
 */
#include "Game/items/WeaponArmor.h"

#include "Game/items/EquipmentText.h"

namespace GAME {

GAME_DEFINE_CLASS(WeaponArmor, Weapon)

void WeaponArmor::CreateUIAttributeText(std::vector<GameTextLine>& lines) {
    EquipmentTextLists t(*this);
    GetUIArmorSpecificText(lines);
    AppendTextLines(t.damage[0], GameTextClass::ItemBaseStats, lines);
    AppendSeparator(lines);
    AppendTextLines(t.defense[0], GameTextClass::ItemBaseStats, lines);
    for (const auto* list : {&t.defense[1], &t.damage[1], &t.damage[2], &t.retaliation[0], &t.retaliation[1],
                             &t.retaliation[2], &t.character[1], &t.skill})
        AppendTextLines(*list, GameTextClass::ItemBonuses, lines);
    // Needed when neither defence nor bonus lines followed the separator.
    DropTrailingSeparator(lines);
}

}  // namespace GAME
