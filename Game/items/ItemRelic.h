#pragma once
// A relic (or charm) collected in shards and set into a piece of equipment,
// which then adds the relic's attributes to its wearer. Complete, it also
// gives a bonus drawn from its bonus table with the item's own seed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Game/attributes/AttributePak.h"
#include "Game/items/Item.h"
#include "Game/items/ItemSkillAugment.h"

namespace GAME {

class Entity;
class RacialBonus;

class ItemRelic : public Item {
    GAME_DECLARE_CLASS()
public:
    // The equipment kinds a relic may be set into, in the order they are tested.
    enum Target {
        Target_Amulet, Target_Bracelet, Target_Ring, Target_Armband, Target_Helmet, Target_Greaves,
        Target_BodyArmor, Target_Shield, Target_Bow, Target_Spear, Target_Staff, Target_Axe, Target_Mace,
        Target_Sword, Target_Count
    };

    ItemRelic();
    ~ItemRelic() override;

    void Load(const LoadTable& record) override;
    // Takes the level from the description; a complete relic gets its own
    // augments, and the drawn bonus its attributes, augments and racial bonus.
    void InitializeItem() override;
    const GraphicsTexture* GetBitmap() override;
    // The shard count while incomplete.
    void GetUIBitmapText(std::u16string& text) const override;
    void GetUIDisplayText(const Character* character, std::vector<GameTextLine>& lines) override;
    void GetUIRequirementText(const Character* character, std::vector<GameTextLine>& lines) const override;

    // The own attributes at the relic level, then the bonus's at level 1.
    void GetCharAttributes(CharAttributeAccumulator& acc) const override;
    void GetSkillAttributes(SkillAttributeAccumulator& acc) const override;
    void GetOffensiveDamageAttributes(CombatAttributeAccumulator& acc) const override;
    void GetOffensiveModifierAttributes(CombatAttributeAccumulator& acc) const override;
    void GetRetaliationAttributes(CombatAttributeAccumulator& acc) const override;
    void GetDefenseAttributes(CombatAttributeAccumulator& acc) const override;
    void ContributeRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& bonus) const override;
    void ContributeRacialBonusDefense(const std::vector<std::string>& races, RacialBonus_Defense& bonus) const override;

    // A combining cursor when the character meets the requirements, else none.
    CursorHandler* CreateSecondaryCursorHandler(const Character* character) override;
    // The level, then strength, dexterity and intelligence less the global reduction.
    bool AreRequirementsMet(const Character* character) const override;
    // The "itemCost" entry of the level (the last one for a level past the
    // list or of 0), with its scale percent, truncated.
    unsigned int GetItemCost(bool flag) const override;

    virtual const GraphicsTexture* GetRelicOverlayBitmap();
    // The relic's lines in the text of the equipment that holds it.
    virtual void GetBoundUIDisplayText(const Character* character, std::vector<GameTextLine>& lines) const;
    // Also the description's var1, which saves and sends the level.
    virtual void SetRelicLevel(unsigned int level);
    virtual unsigned int GetRelicLevel() const { return relicLevel_; }
    virtual bool IsComplete() const { return relicLevel_ >= completedRelicLevel_; }
    // Merges this relic into the target (a relic or a piece of equipment);
    // false, changing nothing, when the target refuses it.
    virtual bool UseRelicOn(Entity* target, bool playSound);
    // toItem: the target is equipment that holds no relic yet.
    virtual bool CanRelicBeUsedOn(Entity* target, bool& toItem);
    // Adds shards up to the completed level; returns the shards left over.
    // A complete relic takes none.
    virtual unsigned int AddToRelicLevel(unsigned int amount, bool playSound);
    // Another incomplete relic of the same record.
    virtual bool TestCompatibility(ItemRelic* other);
    // Whether the relic may be set into equipment of the target's kind.
    virtual bool ItemUseFilter(Entity* target);

    // The skills the relic's augments grant, given to or taken from the wearer.
    void InstallOnCharacter(Character& character);
    void RemoveFromCharacter(Character& character);

    unsigned int GetCompletedRelicLevel() const { return completedRelicLevel_; }
    const std::string& GetBonusTableName() const { return bonusTableName_; }
    bool AcceptsTarget(Target target) const { return targets_[target]; }
    const AttributePak& GetCompletionAttributes() const { return completionAttributes_; }

protected:
    // The six text tags: shard, complete, ratio, completion title, directions, error.
    struct Tags {
        const char* shard;
        const char* complete;
        const char* ratio;
        const char* completeBonus;
        const char* directions;
        const char* error;
    };
    Tags tags_;

private:
    // Draws the completion bonus and takes what it gives.
    void Complete();
    void LoadCompletionBonus(const std::string& bonusName);
    // The name and the shard count.
    void AppendRelicHeader(std::vector<GameTextLine>& lines) const;
    // The own attributes, then, once complete, the bonus under its title.
    void AppendRelicBonuses(std::vector<GameTextLine>& lines, bool openCompletionWithEmptyLine) const;
    void GetCharacterValues(const Character* character, float values[3], float& reduction) const;
    const GraphicsTexture* LoadBitmap(const GraphicsTexture*& texture, const std::string& name);

    unsigned int relicLevel_ = 1;
    unsigned int completedRelicLevel_ = 0;
    const GraphicsTexture* shardTexture_ = nullptr;
    const GraphicsTexture* relicTexture_ = nullptr;
    const GraphicsTexture* overlayTexture_ = nullptr;
    std::string shardBitmap_;
    std::string relicBitmap_;
    std::string overlayBitmap_;
    AttributePak ownAttributes_;
    AttributePak completionAttributes_;
    std::string bonusTableName_;
    ItemSkillAugment skillAugment_;
    std::unique_ptr<RacialBonus> ownRacialBonus_;
    std::unique_ptr<RacialBonus> completionRacialBonus_;
    // The owned sound paks, by id (0: none).
    uint32_t relicToRelicSoundId_ = 0;
    uint32_t relicToItemSoundId_ = 0;
    uint32_t completeSoundId_ = 0;
    bool targets_[Target_Count] = {};
};

// A relic made of animal parts; only its texts differ.
class ItemCharm : public ItemRelic {
    GAME_DECLARE_CLASS()
public:
    ItemCharm();
};

}  // namespace GAME
