#pragma once
// An item a character wears or wields: built from its description (base,
// prefix and suffix records, seed, relic), it carries attribute stores, a
// cost and requirements from designer formulas, skill augments, a set and a
// relic, and hands them to its wearer.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Game/attributes/CharAttributeStore.h"
#include "Game/attributes/CombatAttributeType.h"
#include "Game/attributes/CostInfo.h"
#include "Game/attributes/DamageAttributeStore.h"
#include "Game/attributes/DefenseAttributeStore.h"
#include "Game/attributes/RetaliationAttributeStore.h"
#include "Game/attributes/SkillAttributeStore.h"
#include "Game/items/Item.h"
#include "Game/items/ItemSkillAugment.h"

namespace GAME {

class ItemRelic;
class RacialBonus;

class ItemEquipment : public Item {
    GAME_DECLARE_CLASS()
public:
    ItemEquipment();
    // Unloads the pictures, destroys the relic and the granted skills.
    ~ItemEquipment() override;

    // Names, pictures, scale, set, the base record's augments, and the five
    // formulas of the item-cost record.
    void Load(const LoadTable& record) override;
    // Builds the item from its description: each build starts again from the
    // base record, so building twice changes nothing. A missing base record
    // leaves the item without attributes, cost, requirements or relic.
    void InitializeItem() override;
    // The price figures by name, after Item's "itemLevel".
    bool GetDesignerVariable(const char* name, float& value) override;
    float GetTotalAttrCostCount() const override;

    // Each store at level 1, then the relic's.
    void GetCharAttributes(CharAttributeAccumulator& acc) const override;
    void GetSkillAttributes(SkillAttributeAccumulator& acc) const override;
    // The look-ahead of a wearer's update, before the item's class is known:
    // the lines an equipment item's skill attributes are read from. Harmless
    // for another item, as a prefetch never faults.
    static void PrefetchSkillAttributes(const void* item);
    void GetOffensiveDamageAttributes(CombatAttributeAccumulator& acc) const override;
    void GetOffensiveModifierAttributes(CombatAttributeAccumulator& acc) const override;
    void GetRetaliationAttributes(CombatAttributeAccumulator& acc) const override;
    void GetDefenseAttributes(CombatAttributeAccumulator& acc) const override;
    void ContributeRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& bonus) const override;
    void ContributeRacialBonusDefense(const std::vector<std::string>& races, RacialBonus_Defense& bonus) const override;

    // The item's own requirement, or the relic's when it is higher.
    unsigned int GetLevelRequirement() const override;
    unsigned int GetStrengthRequirement() const override;
    unsigned int GetDexterityRequirement() const override;
    unsigned int GetIntelligenceRequirement() const override;
    // The level, then strength, dexterity and intelligence, each less the
    // character's reductions of the item's kind and family and the global one.
    bool AreRequirementsMet(const Character* character) const override;
    void GetUIRequirementText(const Character* character, std::vector<GameTextLine>& lines) const override;

    // The built cost, plus the relic's.
    unsigned int GetItemCost(bool flag) const override;
    // The relic's classification when one is set.
    ItemClassification GetItemClassification() const override;
    void DumpCostAttributes() const override;
    // The female picture for a female owner (when the record has one).
    const GraphicsTexture* GetBitmap() override;
    const GraphicsTexture* GetUIBitmapOverlay() override;
    // Description, attributes, racial bonuses, augments, set, relic, requirements.
    void GetUIDisplayText(const Character* character, std::vector<GameTextLine>& lines) override;
    // Also installs the augments, joins the set and installs the relic (and undoes them).
    void AttachItem(Character& character, const char* attachPoint) override;
    void DetachItem(Character& character) override;
    // Takes the relic's description into the item's, and installs it again on the wearer.
    void UpdateReplicaInfo() override;

    // The kinds read their own affix keys here (either record may be null).
    virtual void InitializeEquipmentSpecial(const LoadTable* prefix, const LoadTable* suffix);
    // The kinds write their attribute lines here.
    virtual void CreateUIAttributeText(std::vector<GameTextLine>& lines);

    // Replaces the relic with the named one (none for an empty name) and
    // records it in the item's description.
    void AddRelic(const std::string& relicName, const std::string& relicBonus, uint32_t relicVar1);
    bool HasRelic() const { return GetRelic() != nullptr; }
    ItemRelic* GetRelic() const;

    bool IsArmor() const { return isArmor_; }
    CombatAttributeRegion GetArmorLocation() const { return armorLocation_; }
    float GetAttributeScalePercent() const { return attributeScalePercent_; }
    float GetMarketAdjustmentPercent() const { return marketAdjustmentPercent_; }
    const std::string& GetItemSetName() const { return itemSetName_; }
    const std::string& GetItemNameTag() const { return itemNameTag_; }
    const std::string& GetItemQualityTag() const { return itemQualityTag_; }
    const std::string& GetItemStyleTag() const { return itemStyleTag_; }
    const ItemSkillAugment& GetSkillAugment() const { return skillAugment_; }
    size_t GetNumRacialBonuses() const { return racialBonuses_.size(); }
    const CharAttributeStore_Equipment& GetCharAttributeStore() const { return charAttributes_; }
    const SkillAttributeStore_Equipment& GetSkillAttributeStore() const { return skillAttributes_; }
    const DamageAttributeStore_Equipment& GetOffensiveAttributeStore() const { return offensiveAttributes_; }
    const RetaliationAttributeStore_Equipment& GetRetaliationAttributeStore() const { return retaliationAttributes_; }
    const DefenseAttributeStore_Equipment& GetDefenseAttributeStore() const { return defensiveAttributes_; }
    const CostInfo_CharacterAttributes& GetCharacterCostInfo() const { return characterCostInfo_; }
    const CostInfo_SkillAttributes& GetSkillCostInfo() const { return skillCostInfo_; }
    const CostInfo_DefenseAttributes& GetDefenseCostInfo() const { return defenseCostInfo_; }
    const CostInfo_DamageAttributes& GetDamageCostInfo() const { return damageCostInfo_; }
    const CostInfo_RetaliationAttributes& GetRetaliationCostInfo() const { return retaliationCostInfo_; }
    const CostInfo_Augments& GetAugmentCostInfo() const { return augmentCostInfo_; }
    const CostInfo_Shield& GetShieldCostInfo() const { return shieldCostInfo_; }

protected:
    // Each replaces its formula: none for an empty text, none (with a log
    // line) for a text that does not parse.
    void SetItemCostEquation(const char* text);
    void SetStrengthEquation(const char* text);
    void SetDexterityEquation(const char* text);
    void SetIntelligenceEquation(const char* text);
    void SetLevelRequirementEquation(const char* text);
    // Adds the record's racial bonus when it has one.
    void CreateItemRacialBonus(const LoadTable& record);
    void GetUIDisplayText_RacialBonus(std::vector<GameTextLine>& lines) const;

    // Set by the kinds' constructors: the item-cost record's keys of the five
    // formulas (empty: no formula) and the requirement reductions that apply
    // (0: none).
    const char* costEquationKey_ = "";
    const char* strengthEquationKey_ = "";
    const char* dexterityEquationKey_ = "";
    const char* intelligenceEquationKey_ = "";
    const char* levelEquationKey_ = "";
    CharAttributeType familyStrengthReductionType_{};
    CharAttributeType familyDexterityReductionType_{};
    CharAttributeType familyIntelligenceReductionType_{};
    CharAttributeType kindStrengthReductionType_{};
    CharAttributeType kindDexterityReductionType_{};
    CharAttributeType kindIntelligenceReductionType_{};
    // Armour kinds get their base protection over their body region.
    bool isArmor_ = false;
    CombatAttributeRegion armorLocation_ = CombatAttributeRegion::FullyProtected;
    // Filled by shields.
    CostInfo_Shield shieldCostInfo_;

private:
    // One formula slot: its owner's pointer, its failure line.
    using Equation = std::unique_ptr<DesignerEquation<float>>;
    void SetEquation(Equation& slot, const char* text, const char* failureLine);
    // The character's strength, dexterity and intelligence and its three
    // requirement reductions for this item (all 0 without a character).
    struct AttributeNeeds {
        float have[3] = {0, 0, 0};
        float reduction[3] = {0, 0, 0};
    };
    AttributeNeeds GetAttributeNeeds(const Character* character) const;
    // Forgets what the last build added, so a build starts from the base record.
    void ResetBuild(const LoadTable& base);

    CostInfo_CharacterAttributes characterCostInfo_;
    CostInfo_SkillAttributes skillCostInfo_;
    CostInfo_DefenseAttributes defenseCostInfo_;
    CostInfo_DamageAttributes damageCostInfo_;
    CostInfo_RetaliationAttributes retaliationCostInfo_;
    CostInfo_Augments augmentCostInfo_;
    std::vector<std::unique_ptr<RacialBonus>> racialBonuses_;
    std::string itemNameTag_;
    std::string itemQualityTag_;
    std::string itemStyleTag_;
    float attributeScalePercent_ = 0.0f;
    CharAttributeStore_Equipment charAttributes_;
    SkillAttributeStore_Equipment skillAttributes_;
    DamageAttributeStore_Equipment offensiveAttributes_;
    RetaliationAttributeStore_Equipment retaliationAttributes_;
    DefenseAttributeStore_Equipment defensiveAttributes_;
    Equation strengthEquation_;
    Equation dexterityEquation_;
    Equation intelligenceEquation_;
    Equation levelRequirementEquation_;
    Equation itemCostEquation_;
    const GraphicsTexture* bitmapTexture_ = nullptr;
    const GraphicsTexture* bitmapFemaleTexture_ = nullptr;
    std::string bitmap_;
    std::string bitmapFemale_;
    std::string itemSetName_;
    ItemSkillAugment skillAugment_;
    // The relic set into the item, by object id (0: none); destroyed with the item.
    uint32_t relicId_ = 0;
    bool hidePrefixName_ = false;
    bool hideSuffixName_ = false;
    unsigned int itemCostBuilt_ = 0;
    unsigned int prefixCost_ = 0;
    unsigned int suffixCost_ = 0;
    float marketAdjustmentPercent_ = 0.0f;
};

}  // namespace GAME
