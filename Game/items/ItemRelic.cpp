/*
 * Implements relics that are gathered in shards: loading, merging into each other or into
 * equipment, completing, and supplying attributes, skills, cost and text. The level drives most of
 * it: SetRelicLevel keeps it in step with the replica info, and IsComplete compares it with the
 * completed level. UseRelicOn asks CanRelicBeUsedOn first, then hands its level to the target and
 * keeps the leftover. Reaching the completed level in AddToRelicLevel runs Complete, which draws
 * the bonus and stores its name. InitializeItem rebuilds that state from the stored name without a
 * new draw, and needs the completed level that Load sets.
 */
#include "Game/items/ItemRelic.h"

#include <algorithm>

#include "Engine/Engine.h"
#include "Engine/GraphicsEngine.h"
#include "Engine/LoadTable.h"
#include "Engine/LocalizationManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"
#include "Game/attributes/RacialBonus.h"
#include "Game/characters/Character.h"
#include "Game/core/RandomUniform.h"
#include "Game/core/Utility.h"
#include "Game/items/CursorHandlerRelicCombine.h"
#include "Game/items/Armor.h"
#include "Game/items/ItemEquipment.h"
#include "Game/items/LootTable.h"
#include "Game/items/Weapon.h"
#include "Game/items/WeaponArmor_Shield.h"

namespace GAME {

// The second name is the parent class: with ItemCharm registered under ItemRelic, the
// IsA(ItemRelic::classInfo) tests below accept charms too.
GAME_DEFINE_CLASS(ItemRelic, Item)
GAME_DEFINE_CLASS(ItemCharm, ItemRelic)

namespace {
constexpr const char* kItemRelicSource = "Project/Game/ItemRelic";

// The record key of each target and the class it admits, in test order.
struct TargetRow {
    const char* key;
    const RTTI_ClassInfo* info;
};
// Row i belongs to Target value i, and Load and ItemUseFilter use the same index into targets_. A
// new kind needs its enum value and its row at the same position; a row too few would leave a null
// key and class.
const TargetRow* TargetRows() {
    static const TargetRow rows[ItemRelic::Target_Count] = {
        {"amulet", &ArmorJewelry_Amulet::classInfo},
        {"bracelet", &ArmorJewelry_Bracelet::classInfo},
        {"ring", &ArmorJewelry_Ring::classInfo},
        {"armband", &ArmorProtective_Forearm::classInfo},
        {"helmet", &ArmorProtective_Head::classInfo},
        {"greaves", &ArmorProtective_LowerBody::classInfo},
        {"bodyArmor", &ArmorProtective_UpperBody::classInfo},
        {"shield", &WeaponArmor_Shield::classInfo},
        {"bow", &WeaponHunting_Bow::classInfo},
        {"spear", &WeaponHunting_Spear::classInfo},
        {"staff", &WeaponMagical_Staff::classInfo},
        {"axe", &WeaponMelee_Axe::classInfo},
        {"mace", &WeaponMelee_Mace::classInfo},
        {"sword", &WeaponMelee_Sword::classInfo},
    };
    return rows;
}

void PlayUnplaced(uint32_t id) {
    // The id is looked up at each play, and a null result plays nothing.
    if (SoundPak* sound = Singleton<ObjectManager>::Get()->GetObject<SoundPak>(id)) sound->Play(true);
}
}  // namespace

ItemRelic::ItemRelic()
    : tags_{"tagRelicShard", "tagRelicComplete", "tagRelicRatio", "tagRelicBonus", "tagRelicDirections",
            "tagRelicError"} {
    classification_ = ItemClassification_Relic;
}

ItemCharm::ItemCharm() {
    // The ItemRelic constructor has already filled tags_ by now; this replaces the whole set, in
    // the field order of Tags. The error tag stays the same as a relic's.
    tags_ = {"tagAnimalPart", "tagAnimalPartComplete", "tagAnimalPartRatio", "tagAnimalPartcompleteBonus",
             "tagAnimalPartDirections", "tagRelicError"};
}

ItemRelic::~ItemRelic() {
    DestroySound(relicToRelicSoundId_, kItemRelicSource);
    DestroySound(relicToItemSoundId_, kItemRelicSource);
    DestroySound(completeSoundId_, kItemRelicSource);
    // Without an engine or graphics engine at this point, the textures are left alone. Those still
    // null had no successful load.
    GraphicsEngine* graphics = gEngine ? gEngine->GetGraphicsEngine() : nullptr;
    if (graphics)
        for (const GraphicsTexture* texture : {shardTexture_, relicTexture_, overlayTexture_})
            if (texture) graphics->UnloadTexture(texture);
}

void ItemRelic::Load(const LoadTable& record) {
    Item::Load(record);
    // A negative value is raised to 0 before the cast, as -1 would become 4294967295. With 0,
    // IsComplete holds at every level, since the level is unsigned.
    completedRelicLevel_ = static_cast<unsigned int>(std::max(record.GetInt("completedRelicLevel", 0), 0));
    shardBitmap_ = record.GetString("shardBitmap", "");
    relicBitmap_ = record.GetString("relicBitmap", "");
    overlayBitmap_ = record.GetString("itemOverlayBitmap", "");
    classification_ = ItemClassification_Relic;
    ownAttributes_.LoadFromTable(record);
    bonusTableName_ = record.GetString("bonusTableName", "");
    ownRacialBonus_ = RacialBonus::CreateFromTable(record);
    // Each old sound is destroyed before its id is overwritten, because the id is the relic's one
    // handle on it.
    DestroySound(relicToRelicSoundId_, kItemRelicSource);
    relicToRelicSoundId_ = CreateSound(record, "relicToRelicSound");
    DestroySound(relicToItemSoundId_, kItemRelicSource);
    relicToItemSoundId_ = CreateSound(record, "relicToItemSound");
    DestroySound(completeSoundId_, kItemRelicSource);
    completeSoundId_ = CreateSound(record, "relicCompleteSound");
    // A key missing from the record counts as false, so the record has to switch on each kind the
    // relic fits.
    for (int i = 0; i < Target_Count; ++i) targets_[i] = record.GetBool(TargetRows()[i].key, false);
}

void ItemRelic::LoadCompletionBonus(const std::string& bonusName) {
    // Comes before the first change, as in SetRelicLevel.
    NoteWearerChange();
    completionAttributes_.LoadFromDatabase(bonusName);
    skillAugment_.LoadFromFile(bonusName);
    // The assignment frees the previous racial bonus; a null result leaves none, which the users
    // of this pointer test for.
    completionRacialBonus_ = RacialBonus::CreateFromFile(bonusName);
}

void ItemRelic::InitializeItem() {
    Item::InitializeItem();
    const ItemReplicaInfo& info = GetItemReplicaInfo();
    // The level comes first because IsComplete below depends on it. A var1 of 0 leaves the level
    // as it is, which is 1 for a newly built relic.
    if (info.var1 != 0) SetRelicLevel(info.var1);
    if (IsComplete()) skillAugment_.LoadFromFile(GetObjectName());
    // The stored name is loaded as it stands, after the relic's own augments, the same order as in
    // Complete.
    if (!info.relicBonus.empty()) LoadCompletionBonus(info.relicBonus);
    // Comes last, once both sources of augments have been read.
    skillAugment_.CreateSkills();
}

// Takes the level as given: the clamping and the call to Complete are in AddToRelicLevel, so
// raising a relic to its completed level through here alone draws no bonus.
void ItemRelic::SetRelicLevel(unsigned int level) {
    NoteWearerChange();
    relicLevel_ = level;
    // The info is copied, changed and set back whole, so its other fields keep their values.
    ItemReplicaInfo info = GetItemReplicaInfo();
    info.var1 = level;
    SetItemReplicaInfo(info);
}

void ItemRelic::Complete() {
    skillAugment_.LoadFromFile(GetObjectName());
    // The item's own seed: the same relic always draws the same bonus.
    LootRandomizerTable table;
    table.ManualLoad(bonusTableName_);
    RandomUniform random;
    random.Seed(GetItemReplicaInfo().seed);
    // Copied after SetRelicLevel has written var1, so setting it back keeps the new level.
    ItemReplicaInfo info = GetItemReplicaInfo();
    table.GetRandomizerName(info.relicBonus, random);
    SetItemReplicaInfo(info);
    // An empty draw leaves the relic complete without a drawn bonus; its own augments still go
    // through CreateSkills below.
    if (!info.relicBonus.empty()) LoadCompletionBonus(info.relicBonus);
    skillAugment_.CreateSkills();
}

// With a completed level of 5, a relic at 4 given 3 would reach 7, so 2 are returned and the level
// stops at 5. A relic that is already complete returns at the top, so Complete and its sound are
// not repeated for it.
unsigned int ItemRelic::AddToRelicLevel(unsigned int amount, bool playSound) {
    if (IsComplete()) return 0;
    unsigned int overflow = 0;
    unsigned int level = relicLevel_ + amount;
    if (level > completedRelicLevel_) {
        overflow = level - completedRelicLevel_;
        level = completedRelicLevel_;
    }
    // The level must be stored before IsComplete is asked, since that reads relicLevel_.
    SetRelicLevel(level);
    if (IsComplete()) {
        Complete();
        if (playSound) PlayUnplaced(completeSoundId_);
    } else if (playSound) {
        PlayUnplaced(relicToRelicSoundId_);
    }
    return overflow;
}

// Looks at the other relic's completeness only; CanRelicBeUsedOn tests this one's own before a
// merge into another relic.
bool ItemRelic::TestCompatibility(ItemRelic* other) {
    return other && FileNamesEqualCStr(other->GetObjectName().c_str(), GetObjectName().c_str()) &&
           !other->IsComplete();
}

bool ItemRelic::ItemUseFilter(Entity* target) {
    if (!target) return false;
    // The first row whose class matches decides, even when its flag is false; later rows are not
    // tried. A target that matches no row is refused.
    for (int i = 0; i < Target_Count; ++i)
        if (target->GetClassInfo().IsA(*TargetRows()[i].info)) return targets_[i];
    return false;
}

// Read toItem only when the result is true: it is set before ItemUseFilter, which may still
// refuse.
bool ItemRelic::CanRelicBeUsedOn(Entity* target, bool& toItem) {
    toItem = false;
    // A relic merged into itself would count its own shards twice, so it is ruled out along with
    // null.
    if (!target || target == this) return false;
    if (target->GetClassInfo().IsA(ItemRelic::classInfo)) {
        if (IsComplete()) return false;
        return TestCompatibility(static_cast<ItemRelic*>(target));
    }
    if (!target->GetClassInfo().IsA(ItemEquipment::classInfo)) return false;
    auto* equipment = static_cast<ItemEquipment*>(target);
    // Equipment that already holds a relic skips ItemUseFilter: what counts is whether the held
    // relic can take more of the same record.
    if (ItemRelic* held = equipment->GetRelic()) return TestCompatibility(held);
    toItem = true;
    // Legendary and epic equipment take relics like any other: the kind decides.
    return ItemUseFilter(target);
}

bool ItemRelic::UseRelicOn(Entity* target, bool playSound) {
    bool toItem = false;
    if (!CanRelicBeUsedOn(target, toItem)) return false;
    if (target->GetClassInfo().IsA(ItemRelic::classInfo)) {
        // What the target cannot take becomes this relic's level: 2 shards given to a relic at 2
        // of 3 leave 1 here. The sound played is the target's own.
        SetRelicLevel(static_cast<ItemRelic*>(target)->AddToRelicLevel(relicLevel_, playSound));
        return true;
    }
    auto* equipment = static_cast<ItemEquipment*>(target);
    if (toItem) {
        // The equipment gets the record name, bonus name and level, not this object. The level has
        // to be read before it is set to 0.
        equipment->AddRelic(GetObjectName(), GetItemReplicaInfo().relicBonus, relicLevel_);
        SetRelicLevel(0);
    } else {
        // With toItem false, CanRelicBeUsedOn has found a held relic, so GetRelic needs no null
        // test here.
        unsigned int leftover = equipment->GetRelic()->AddToRelicLevel(relicLevel_, playSound);
        // Follows AddToRelicLevel, which may have changed the held relic's level and, on
        // completion, its bonus name.
        equipment->UpdateReplicaInfo();
        SetRelicLevel(leftover);
    }
    // After a merge into a held relic, that relic's own sound has already been played by
    // AddToRelicLevel, so this one comes on top.
    if (playSound) PlayUnplaced(relicToItemSoundId_);
    return true;
}

// ---- Attributes ----

void ItemRelic::GetCharAttributes(CharAttributeAccumulator& acc) const {
    // This and the five methods after it pair the two packs in the same way. There is no
    // IsComplete test: completionAttributes_ gets its content from LoadCompletionBonus alone.
    ownAttributes_.GetCharAttributes(acc, relicLevel_);
    completionAttributes_.GetCharAttributes(acc, 1);
}
void ItemRelic::GetSkillAttributes(SkillAttributeAccumulator& acc) const {
    ownAttributes_.GetSkillAttributes(acc, relicLevel_);
    completionAttributes_.GetSkillAttributes(acc, 1);
}
void ItemRelic::GetOffensiveDamageAttributes(CombatAttributeAccumulator& acc) const {
    ownAttributes_.GetOffensiveDamageAttributes(acc, relicLevel_);
    completionAttributes_.GetOffensiveDamageAttributes(acc, 1);
}
void ItemRelic::GetOffensiveModifierAttributes(CombatAttributeAccumulator& acc) const {
    ownAttributes_.GetOffensiveModifierAttributes(acc, relicLevel_);
    completionAttributes_.GetOffensiveModifierAttributes(acc, 1);
}
void ItemRelic::GetRetaliationAttributes(CombatAttributeAccumulator& acc) const {
    ownAttributes_.GetRetaliationAttributes(acc, relicLevel_);
    completionAttributes_.GetRetaliationAttributes(acc, 1);
}
void ItemRelic::GetDefenseAttributes(CombatAttributeAccumulator& acc) const {
    ownAttributes_.GetDefenseAttributes(acc, relicLevel_);
    completionAttributes_.GetDefenseAttributes(acc, 1);
}
void ItemRelic::ContributeRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& bonus) const {
    // Either racial bonus may be null, independently of the other.
    if (ownRacialBonus_) ownRacialBonus_->ContributeDamage(races, bonus, relicLevel_);
    if (completionRacialBonus_) completionRacialBonus_->ContributeDamage(races, bonus, 1);
}
void ItemRelic::ContributeRacialBonusDefense(const std::vector<std::string>& races, RacialBonus_Defense& bonus) const {
    if (ownRacialBonus_) ownRacialBonus_->ContributeDefense(races, bonus, relicLevel_);
    if (completionRacialBonus_) completionRacialBonus_->ContributeDefense(races, bonus, 1);
}

// The skills are made by CreateSkills in InitializeItem or Complete, so one of those has to run
// first.
void ItemRelic::InstallOnCharacter(Character& character) { skillAugment_.Install(character); }
void ItemRelic::RemoveFromCharacter(Character& character) { skillAugment_.Remove(character); }

// ---- Cost and requirements ----

unsigned int ItemRelic::GetItemCost(bool) const {
    // Tested before the index is worked out: size() - 1 on an empty list would wrap to a huge
    // value.
    if (itemCost_.empty()) return 0;
    // A level past the list, or of 0, takes the last entry.
    size_t index = relicLevel_ == 0 ? itemCost_.size() - 1 : std::min<size_t>(relicLevel_ - 1, itemCost_.size() - 1);
    // With costs 10, 20 and 30, level 2 gives index 1 and a base of 20; a scale percent of 50 adds
    // 20 * 50 * 0.01 = 10, for a cost of 30.
    float base = static_cast<float>(itemCost_[index]);
    return static_cast<unsigned int>(base + base * itemCostScalePercent_ * 0.01f);
}

// The order strength, dexterity, intelligence is relied on by both callers below. A null character
// gives zeros throughout.
void ItemRelic::GetCharacterValues(const Character* character, float values[3], float& reduction) const {
    values[0] = values[1] = values[2] = 0.0f;
    reduction = 0.0f;
    if (!character) return;
    values[0] = character->GetTotalCharAttribute(CharAttributeType::Strength);
    values[1] = character->GetTotalCharAttribute(CharAttributeType::Dexterity);
    values[2] = character->GetTotalCharAttribute(CharAttributeType::Intelligence);
    reduction = std::max(character->GetTotalCharAttribute(CharAttributeType::GlobalReqReduction), 0.0f);
}

CursorHandler* ItemRelic::CreateSecondaryCursorHandler(const Character* character) {
    // Each successful call makes a new handler, and the relic keeps no pointer to it.
    return AreRequirementsMet(character) ? new CursorHandlerRelicCombine() : nullptr;
}

bool ItemRelic::AreRequirementsMet(const Character* character) const {
    if (!Item::AreRequirementsMet(character)) return false;
    float values[3], reduction;
    GetCharacterValues(character, values, reduction);
    // Must follow the order of values, as the loop pairs them by index.
    const unsigned int required[3] = {GetStrengthRequirement(), GetDexterityRequirement(), GetIntelligenceRequirement()};
    for (int i = 0; i < 3; ++i)
        if (!MeetsRequirements(values[i], static_cast<float>(required[i]), reduction)) return false;
    return true;
}

void ItemRelic::GetUIRequirementText(const Character* character, std::vector<GameTextLine>& lines) const {
    Item::GetUIRequirementText(character, lines);
    float values[3], reduction;
    GetCharacterValues(character, values, reduction);
    // Uses the same value, requirement and reduction that AreRequirementsMet compares, so a change
    // to one belongs in the other.
    GenerateRequirementText(values[0], static_cast<float>(GetStrengthRequirement()), reduction, "Strength", lines);
    GenerateRequirementText(values[1], static_cast<float>(GetDexterityRequirement()), reduction, "Dexterity", lines);
    GenerateRequirementText(values[2], static_cast<float>(GetIntelligenceRequirement()), reduction, "Intelligence",
                            lines);
}

// ---- Pictures and text ----

const GraphicsTexture* ItemRelic::LoadBitmap(const GraphicsTexture*& texture, const std::string& name) {
    GraphicsEngine* graphics = gEngine ? gEngine->GetGraphicsEngine() : nullptr;
    // Loads on first use and stores the pointer in the caller's field through the reference. A
    // null result is not remembered, so the next call tries again.
    if (!texture && graphics) texture = graphics->LoadTexture(name);
    return texture;
}

const GraphicsTexture* ItemRelic::GetBitmap() {
    // The two pictures have separate fields, so a relic that completes moves to the other one
    // while the shard texture stays loaded until the destructor.
    return IsComplete() ? LoadBitmap(relicTexture_, relicBitmap_) : LoadBitmap(shardTexture_, shardBitmap_);
}

const GraphicsTexture* ItemRelic::GetRelicOverlayBitmap() { return LoadBitmap(overlayTexture_, overlayBitmap_); }

void ItemRelic::GetUIBitmapText(std::u16string& text) const {
    if (!IsComplete()) text += LocalizationManager::Instance()->Format("IntFormat", relicLevel_);
}

void ItemRelic::AppendRelicHeader(std::vector<GameTextLine>& lines) const {
    const LocalizationManager& loc = *LocalizationManager::Instance();
    GetUIGameDescription(lines);
    std::u16string count = IsComplete() ? loc.Format(tags_.complete)
                                        : loc.Format(tags_.ratio, tags_.shard, relicLevel_, completedRelicLevel_);
    lines.emplace_back(GameTextClass::ItemRelicNumber, count, false);
}

void ItemRelic::AppendRelicBonuses(std::vector<GameTextLine>& lines, bool openCompletionWithEmptyLine) const {
    ownAttributes_.GetUIDisplayText(relicLevel_, GameTextClass::ItemRelicBonus, lines);
    if (ownRacialBonus_) ownRacialBonus_->GetUIDisplayText(relicLevel_, GameTextClass::ItemRelicBonus, lines);
    if (!IsComplete()) return;
    if (openCompletionWithEmptyLine) lines.emplace_back(GameTextClass::Default, std::u16string(), false);
    lines.emplace_back(GameTextClass::ItemRelicCompleteTitle, LocalizationManager::Instance()->Format(tags_.completeBonus),
                       false);
    // Counted after the title is added, so an unchanged size below means no source wrote a line.
    // With 5 lines before the title this is 6, and a final size of 6 drops back to 5.
    const size_t title = lines.size();
    completionAttributes_.GetUIDisplayText(1, GameTextClass::ItemRelicBonus, lines);
    skillAugment_.GetUIDisplayText(GameTextClass::ItemRelicBonus, lines);
    if (completionRacialBonus_) completionRacialBonus_->GetUIDisplayText(1, GameTextClass::ItemRelicBonus, lines);
    // A title with nothing under it goes.
    if (lines.size() == title) lines.pop_back();
}

void ItemRelic::GetUIDisplayText(const Character* character, std::vector<GameTextLine>& lines) {
    AppendRelicHeader(lines);
    lines.emplace_back(GameTextClass::ItemRelicDescription,
                       LocalizationManager::Instance()->Format("SimpleStringFormat", itemText_), true);
    lines.emplace_back(GameTextClass::Default, std::u16string(), false);
    AppendRelicBonuses(lines, true);
    lines.emplace_back(GameTextClass::Default, std::u16string(), false);
    GetUIRequirementText(character, lines);
    // Directions and error share one line, chosen by the requirements; the flag hides either.
    if (!suppressTextDirections_)
        lines.emplace_back(GameTextClass::ItemDirections,
                           LocalizationManager::Instance()->Format(AreRequirementsMet(character) ? tags_.directions
                                                                                                 : tags_.error),
                           false);
}

// Leaves out the item text, requirements and directions that GetUIDisplayText adds, so the
// character goes unused.
void ItemRelic::GetBoundUIDisplayText(const Character*, std::vector<GameTextLine>& lines) const {
    AppendRelicHeader(lines);
    AppendRelicBonuses(lines, false);
}

}  // namespace GAME
