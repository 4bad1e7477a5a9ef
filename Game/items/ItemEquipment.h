#pragma once
// An item that can be equipped and contributes attributes.
#include "Game/attributes/CombatAttributeType.h"
#include "Game/attributes/DefenseAttributeStore.h"
#include "Game/items/Item.h"

namespace GAME {

class SoundPak;
class WorldVec3;

class ItemEquipment : public Item {
    GAME_DECLARE_CLASS()
public:
    // "attributeScalePercent", added to the affixes' scale.
    void Load(const LoadTable& record) override;
    // Builds the attribute stores afresh from the base record (the item's own)
    // and the description's affix records, drawing jitter from a generator
    // seeded with the description's seed. A missing base record leaves the
    // item without attributes.
    void InitializeItem() override;
    // The defence store at level 1.
    void GetDefenseAttributes(CombatAttributeAccumulator& acc) const override;

    bool IsArmor() const { return isArmor_; }
    CombatAttributeRegion GetArmorLocation() const { return armorLocation_; }
    float GetAttributeScalePercent() const { return attributeScalePercent_; }
    const DefenseAttributeStore_Equipment& GetDefenseAttributeStore() const { return defenseAttributes_; }
    const CostInfo_DefenseAttributes& GetDefenseCostInfo() const { return defenseCostInfo_; }

protected:
    // An owned sound pak made from the record named by the key, kept by id
    // (0 when the key names none); its owner destroys it with itself.
    static uint32_t CreateSound(const LoadTable& record, const char* key);
    static SoundPak* FindSound(uint32_t id);
    static void DestroySound(uint32_t id, const char* sourceFile);
    // Plays the owned sound, if it is still there, at the position.
    static void PlaySound(uint32_t id, const WorldVec3& position);

    // Armour kinds get their base protection over their body region.
    bool isArmor_ = false;
    CombatAttributeRegion armorLocation_ = CombatAttributeRegion::FullyProtected;

private:
    float attributeScalePercent_ = 0.0f;
    DefenseAttributeStore_Equipment defenseAttributes_;
    CostInfo_DefenseAttributes defenseCostInfo_;
};

}  // namespace GAME
