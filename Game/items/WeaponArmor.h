#pragma once
// A weapon worn as armour; its kinds add their own lines before the base stats.
#include "Game/items/Weapon.h"

namespace GAME {

class WeaponArmor : public Weapon {
    GAME_DECLARE_CLASS()
public:
    Item_Type GetItemType() const override { return ItemType_WeaponArmor; }
    // The kind's own lines and the base damage, then the base defence and the
    // bonuses; no base attribute lines.
    void CreateUIAttributeText(std::vector<GameTextLine>& lines) override;
    virtual void GetUIArmorSpecificText(std::vector<GameTextLine>& lines) { (void)lines; }
};

}  // namespace GAME
