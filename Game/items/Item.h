#pragma once
// The base of every item: made from its description, carried, worn, dropped,
// saved and replicated; requirements, cost, texts and sounds every kind shares.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Actor.h"
#include "Engine/CollisionData.h"
#include "Game/characters/CharacterEnums.h"
#include "Game/core/DesignerEquation.h"
#include "Game/core/GameTextLine.h"
#include "Game/items/CreateSoundPakFromTable.h"
#include "Game/items/ItemEnums.h"
#include "Game/items/ItemReplicaInfo.h"

namespace GAME {

class Character;
class CharAttributeAccumulator;
class CursorHandler;
class CombatAttributeAccumulator;
class EffectEntity;
class GraphicsAnim;
class SkillAttributeAccumulator;
class SoundPak;
struct GraphicsTexture;
struct RacialBonus_Damage;
struct RacialBonus_Defense;


class Item : public Actor, public EquationInterface<float> {
    GAME_DECLARE_CLASS()
public:
    Item();
    ~Item() override;
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    // The item a description names, built from it; null when its base record
    // is missing or is not an item (such a record creates nothing).
    static Item* CreateItem(const ItemReplicaInfo& info);

    // Copies the description; its object id and base record stay the item's own.
    void SetItemReplicaInfo(const ItemReplicaInfo& info);
    const ItemReplicaInfo& GetItemReplicaInfo() const { return replicaInfo_; }
    bool IsInitialized() const { return initialized_; }

    // --- The engine's operations ---
    void Load(const LoadTable& record) override;
    // No longer found by id from here on: counts as a change for its wearer.
    void OnDestroy() override;
    void PreLoad(bool flag) override;
    void AppendDetailMapData(std::vector<MinimapGameNugget>& out) override;
    bool OccludesPathing() const override { return false; }
    // The first collision after a drop plays the drop sound of the surface.
    void CollisionCallback(const CollisionData& data) override;
    // Puts the item on the floor below it.
    void HitMaxFallVelocityCallback() override;
    // Loads the idle animation; in the world, randomizes an item placed without
    // a description and plays the idle animation.
    void InitialUpdate() override;
    bool ShouldServerSpawn() const override { return true; }
    // The description in its network form; read into a waiting description
    // that ApplyReplicationData stores and builds from.
    void WriteReplicationData(NetPacketOutBuffer& buffer) override;
    bool ReadReplicationData(NetPacketInBuffer& buffer) override;
    void ApplyReplicationData() override;
    bool ShouldSaveState() const override { return true; }
    // The description in its state form; a restore builds the item from it.
    void SaveState(BinaryWriter& writer) override;
    bool RestoreState(BinaryReader& reader) override;
    void AnimationCallback(int layer, const Name& event) override { Actor::AnimationCallback(layer, event); }
    // Quest items only (the stored classification, not a relic's).
    bool IncludeInMinimap() const override;
    bool IsPortable() const override { return true; }
    bool GetShouldRenderAcrossPortals() const override { return true; }
    // Counts down to the next sparkle while the item lies in the world.
    void UpdateSelf(int milliseconds) override;
    // The classification's colour, then the description tag's text, without
    // line breaks and outer spaces.
    std::u16string GetGameDescription(bool detailed) const override;
    // "itemLevel"; the kinds add theirs.
    bool GetDesignerVariable(const char* name, float& value) override;

    // --- The item's own operations ---
    // The handler the cursor takes when the user picks the item up: it moves the item.
    virtual CursorHandler* CreatePrimaryCursorHandler(const Character* character);
    // The handler of a right click on the item: none unless the kind has one.
    virtual CursorHandler* CreateSecondaryCursorHandler(const Character*) { return nullptr; }
    // Sets initialized; the kinds build themselves from the description here.
    virtual void InitializeItem();
    virtual void PlayDropSound();
    // The water pak on water (surface 7), else the 3-D pak; not while it plays.
    virtual void PlayDropSoundWorld(PhysicsSurface surface);
    virtual void SetDropSoundToPlay() { dropSoundPending_ = true; }
    virtual const GraphicsTexture* GetBitmap() { return nullptr; }
    virtual void GetUIBitmapText(std::u16string& text) const { (void)text; }
    virtual const GraphicsTexture* GetUIBitmapOverlay() { return nullptr; }
    // The name line, then the item's own text (style "ItemDescription").
    virtual void GetUIDisplayText(const Character* character, std::vector<GameTextLine>& lines);
    virtual void GetUIGameDescription(std::vector<GameTextLine>& lines) const;
    virtual void SuppressTextDirections(bool suppress) { suppressTextDirections_ = suppress; }
    // The level line.
    virtual void GetUIRequirementText(const Character* character, std::vector<GameTextLine>& lines) const;

    // Counts the changes to what worn items give (one loaded, built, given a
    // relic or destroyed while worn; a relic's level or bonus changed), so
    // sums kept across frames know when to start again.
    static uint64_t GetWearerChangeCount();
    // Kept by the equipment lists that hold the item (one, normally).
    void AddWearer(int delta) { wearers_ += delta; }

    // What the item gives its wearer: nothing for a plain item.
    virtual void GetCharAttributes(CharAttributeAccumulator&) const {}
    virtual void GetSkillAttributes(SkillAttributeAccumulator&) const {}
    virtual void GetOffensiveDamageAttributes(CombatAttributeAccumulator&) const {}
    virtual void GetOffensiveModifierAttributes(CombatAttributeAccumulator&) const {}
    virtual void GetRetaliationAttributes(CombatAttributeAccumulator&) const {}
    virtual void GetDefenseAttributes(CombatAttributeAccumulator&) const {}
    virtual void ContributeRacialBonusDamage(const std::vector<std::string>&, RacialBonus_Damage&) const {}
    virtual void ContributeRacialBonusDefense(const std::vector<std::string>&, RacialBonus_Defense&) const {}

    // 0 means none.
    virtual unsigned int GetLevelRequirement() const { return levelRequirement_; }
    virtual unsigned int GetStrengthRequirement() const { return strengthRequirement_; }
    virtual unsigned int GetDexterityRequirement() const { return dexterityRequirement_; }
    virtual unsigned int GetIntelligenceRequirement() const { return intelligenceRequirement_; }
    // The level rule; without a character, met only without a level requirement.
    virtual bool AreRequirementsMet(const Character* character) const;

    virtual Item_Type GetItemType() const { return ItemType_None; }
    virtual EquipmentHandTypes GetRightHandType() const { return EquipmentHand_None; }
    virtual EquipmentHandTypes GetLeftHandType() const { return EquipmentHand_None; }
    virtual Market_TypeEnum GetItemMarketType() const { return MarketType_Miscellaneous; }

    // Hangs the item on the character at the point; without a point the item
    // is hidden and hung under the empty name.
    virtual void AttachItem(Character& character, const char* attachPoint);
    virtual void DetachItem(Character& character);
    // After a relic changed inside the item: nothing for a plain item.
    virtual void UpdateReplicaInfo() {}
    virtual void GetItemReplicaInfo(ItemReplicaInfo& out) const { out = replicaInfo_; }
    // The base cost with its scale percent, rounded; the flag is the kinds'.
    virtual unsigned int GetItemCost(bool flag) const;
    // The price figures to the log, for designers.
    virtual void DumpCostAttributes() const;
    virtual void GetFullItemDescription(std::u16string& text) const;
    virtual ItemClassification GetItemClassification() const { return classification_; }
    // The item's own, whatever a relic set into it reports.
    ItemClassification GetOwnClassification() const { return classification_; }
    // An item placed in the world without a description gets one, with a
    // 16-bit seed, the first time (never once initialized).
    virtual void RandomizeItem();
    virtual float GetTotalAttrCostCount() const { return 0.0f; }

    // Whether a character with these attribute values may use the item.
    bool IsItemAvailable(const Character* character, unsigned int strength, unsigned int dexterity,
                         unsigned int intelligence) const;
    unsigned int GetItemLevel() const { return itemLevel_; }
    Character_Gender GetGender() const { return gender_; }
    void SetGender(Character_Gender gender) { gender_ = gender; }
    void SetPickupOk(bool ok) { pickupOk_ = ok; }
    bool IsPickupOk() const { return pickupOk_; }
    bool CannotPickUpMultiple() const { return cannotPickUpMultiple_; }
    uint32_t GetAttachedCharacterId() const { return attachedCharacterId_; }
    const std::string& GetItemText() const { return itemText_; }
    const std::string& GetPrefixNameTag() const { return prefixNameTag_; }
    const std::string& GetSuffixNameTag() const { return suffixNameTag_; }
    float GetItemCostScalePercent() const { return itemCostScalePercent_; }
    bool IsDropSoundPending() const { return dropSoundPending_; }
    // Milliseconds to the next sparkle.
    int GetSparkleTimer() const { return sparkleTimer_; }
    const GraphicsAnim* GetIdleAnimation() const { return idleAnimation_; }
    // The owned drop sounds, by object id (0: none).
    uint32_t GetDropSoundId() const { return dropSoundId_; }
    uint32_t GetDropSound3DId() const { return dropSound3DId_; }
    uint32_t GetDropSoundWaterId() const { return dropSoundWaterId_; }

    // The requirement rule: met when the requirement is 0 or when the
    // requirement less its reduction (rounded) is at most what the character has.
    static bool MeetsRequirements(float have, float required, float reductionPercent);
    // The requirement's line (none for a requirement of 0).
    static void GenerateRequirementText(float have, float required, float reductionPercent, const std::string& tag,
                                        std::vector<GameTextLine>& lines);

protected:
    // Raises the classification to the record's "itemClassification" (never lowers it).
    void SetItemClassification(const LoadTable& record);
    // The four requirements of the record ("strengthRequirement" ...).
    void LoadRequirements(const LoadTable& record);
    // The first "itemCost" entry; 0 without one.
    unsigned int GetBaseItemCost() const { return itemCost_.empty() ? 0 : itemCost_.front(); }
    // The character the item hangs on, looked up by id; null when none.
    Character* GetCharacter() const;
    void PickSparkleTime();
    void Sparkle();

    // Sound paks an item owns are kept by object id and destroyed with it.
    static uint32_t CreateSound(const LoadTable& record, const char* key, const char* defaultName = "");
    static SoundPak* FindSound(uint32_t id);
    static void DestroySound(uint32_t id, const char* sourceFile);
    // Plays the owned sound, if it is still there, at the position.
    static void PlaySound(uint32_t id, const WorldVec3& position);
    // A change to what the item gives: counted when the item is worn.
    void NoteChangeForWearers() const;
    // Counted whether worn or not (a relic does not know the item it is set in).
    static void NoteWearerChange();

    std::vector<uint32_t> itemCost_;
    float itemCostScalePercent_ = 0.0f;
    Character_Gender gender_ = Gender_None;
    ItemClassification classification_ = ItemClassification_Common;
    unsigned int itemLevel_ = 0;
    unsigned int strengthRequirement_ = 0;
    unsigned int dexterityRequirement_ = 0;
    unsigned int intelligenceRequirement_ = 0;
    unsigned int levelRequirement_ = 0;
    std::string prefixNameTag_;
    std::string suffixNameTag_;
    std::string itemText_;
    // Set by kinds that play an animation while they lie in the world.
    std::string idleAnimationName_;
    bool suppressTextDirections_ = false;

private:
    ItemReplicaInfo replicaInfo_;
    ItemReplicaInfo incomingReplicaInfo_;
    // A replicated description was read and waits to be applied.
    bool incomingPending_ = false;
    bool cannotPickUpMultiple_ = false;
    bool pickupOk_ = true;
    uint32_t attachedCharacterId_ = 0;
    int32_t wearers_ = 0;
    uint32_t dropSoundId_ = 0;
    uint32_t dropSound3DId_ = 0;
    uint32_t dropSoundWaterId_ = 0;
    bool dropSoundPending_ = true;
    bool initialized_ = false;
    int sparkleTimer_ = 0;
    float sparkleMinSeconds_ = 3.0f;
    float sparkleMaxSeconds_ = 5.0f;
    const GraphicsAnim* idleAnimation_ = nullptr;
};

}  // namespace GAME
