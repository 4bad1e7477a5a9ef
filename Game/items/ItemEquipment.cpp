/*
 * Turns a base record, optional prefix and suffix records, a seed and a relic name into a finished
 * wearable item, then serves its figures to the wearer, the shop price and the item text. Load
 * reads the base record and parses the formulas. InitializeItem then draws the attributes, gathers
 * cost figures from them and runs the formulas, which read those figures back through
 * GetDesignerVariable, so the figures must be complete before a formula runs. The relic is a
 * separate object held by id, and the getters combine its answer with the item's own at call time.
 * AttachItem and DetachItem mirror each other on the character.
 */
#include "Game/items/ItemEquipment.h"

#include <algorithm>
#include <limits>

#include "Engine/GraphicsEngine.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/Prefetch.h"
#include "Game/attributes/RacialBonus.h"
#include "Game/characters/Character.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/RandomUniform.h"
#include "Game/items/ItemRelic.h"
#include "Game/items/ItemSet.h"

namespace GAME {

GAME_DEFINE_CLASS(ItemEquipment, Item)

namespace {

// The whole part of a formula's result as a requirement or cost: never below
// 0, within the unsigned range, 0 for a result that is no number.
unsigned int Truncate(float value) {
    // The test is written as a negated "greater than" because a NaN fails each comparison; "value
    // <= 0" would let it through to the cast.
    if (!(value > 0.0f)) return 0;
    // Converting a float beyond the unsigned range is undefined behaviour, so large results are
    // caught first. The comparison runs in double because a float cannot hold 4294967295 exactly.
    if (static_cast<double>(value) >= static_cast<double>(std::numeric_limits<unsigned int>::max()))
        return std::numeric_limits<unsigned int>::max();
    return static_cast<unsigned int>(value);
}

// Equals the value the six reduction type fields have by default, so a kind that leaves a field
// alone is recognised as having no such reduction.
constexpr CharAttributeType kNoReduction{};

}  // namespace

ItemEquipment::ItemEquipment() = default;

// The textures and the relic belong to engine services and are handed back by hand. A picture is
// loaded on first use, so its pointer is still null if it was never shown.
ItemEquipment::~ItemEquipment() {
    if (GraphicsEngine* graphics = gEngine->GetGraphicsEngine()) {
        if (bitmapTexture_) graphics->UnloadTexture(bitmapTexture_);
        if (bitmapFemaleTexture_) graphics->UnloadTexture(bitmapFemaleTexture_);
    }
    // The relic is looked up by id rather than kept as a pointer, so an item without one, or whose
    // id finds nothing, skips this step.
    if (ItemRelic* relic = GetRelic()) Objects().DestroyObjectEx(relic, "Project/Game/ItemEquipment", __LINE__);
}

// ---- Record and formulas ----

void ItemEquipment::Load(const LoadTable& record) {
    // Values kept here, such as the scale, the hide flags and the set name, are used later by
    // InitializeItem, which does not read them from the record again.
    Item::Load(record);
    itemNameTag_ = record.GetString("itemNameTag", "");
    itemStyleTag_ = record.GetString("itemStyleTag", "");
    itemQualityTag_ = record.GetString("itemQualityTag", "");
    bitmap_ = record.GetString("bitmap", "");
    bitmapFemale_ = record.GetString("bitmapFemale", "");
    attributeScalePercent_ = record.GetFloat("attributeScalePercent", 0.0f);
    itemSetName_ = record.GetString("itemSetName", "");
    hidePrefixName_ = record.GetBool("hidePrefixName", false);
    hideSuffixName_ = record.GetBool("hideSuffixName", false);
    skillAugment_.Load(record);

    std::string costName = record.GetString("itemCostName", "");
    // The cost record's name comes from the item's own record first, then from the game engine's
    // database, and last from the fixed path, which also serves when there is no game engine.
    if (costName.empty())
        costName = gGameEngine ? gGameEngine->GetDatabase().GetString("itemCostName", "Records/Game/ItemCost.dbr")
                               : "Records/Game/ItemCost.dbr";
    const LoadTable* costs = Objects().LoadTableFile(costName);
    // Without a cost record the setters are not reached, so the formula slots stay as they are:
    // empty on a first load. Cost then builds as 0 and requirements come from the records.
    if (!costs) return;
    // A kind that leaves a key empty gets an empty text without a lookup, which the setters turn
    // into an empty slot.
    auto text = [costs](const char* key) { return *key ? costs->GetString(key, "") : ""; };
    SetItemCostEquation(text(costEquationKey_));
    SetStrengthEquation(text(strengthEquationKey_));
    SetDexterityEquation(text(dexterityEquationKey_));
    SetIntelligenceEquation(text(intelligenceEquationKey_));
    SetLevelRequirementEquation(text(levelEquationKey_));
}

// The old formula is dropped first and the new one is moved in after it has parsed, so a slot
// holds either a working formula or nothing. InitializeItem therefore needs no more than a null
// check before it runs one. The item passes itself to the parser as the formula's owner.
void ItemEquipment::SetEquation(Equation& slot, const char* text, const char* failureLine) {
    slot.reset();
    if (!text || !*text) return;
    auto equation = std::make_unique<DesignerEquation_Algebra>();
    if (!equation->ParseEquation(text, this)) {
        gEngine->Log(1, "%s", failureLine);
        return;
    }
    slot = std::move(equation);
}

void ItemEquipment::SetItemCostEquation(const char* text) {
    SetEquation(itemCostEquation_, text, "-=- Item Equation load failure : itemCostEquation ");
}
void ItemEquipment::SetStrengthEquation(const char* text) {
    SetEquation(strengthEquation_, text, "-=- Item Equation load failure : itemStrengthEquation ");
}
void ItemEquipment::SetDexterityEquation(const char* text) {
    SetEquation(dexterityEquation_, text, "-=- Item Equation load failure : itemDexterityEquation ");
}
void ItemEquipment::SetIntelligenceEquation(const char* text) {
    SetEquation(intelligenceEquation_, text, "-=- Item Equation load failure : itemIntelligenceEquation ");
}
void ItemEquipment::SetLevelRequirementEquation(const char* text) {
    SetEquation(levelRequirementEquation_, text, "-=- Item Equation load failure : levelRequirementEquation ");
}

// Item is asked first, so a name it knows hides the same name in the table below. For a name that
// neither knows, the result is false and this method leaves value alone.
bool ItemEquipment::GetDesignerVariable(const char* name, float& value) {
    if (Item::GetDesignerVariable(name, value)) return true;
    using Group = CostInfo_CharacterAttributes::Group;
    using Getter = float (*)(const ItemEquipment&);
    // The getters capture nothing and take the item as an argument, so one static table serves all
    // items.
    struct Variable {
        const char* name;
        Getter get;
    };
// Each use makes two entries from one group: GAME_CHAR_GROUP("Bonus", Group::Val) gives
// "charBonus", the group's sum, and "charBonusCount", its count.
#define GAME_CHAR_GROUP(stem, group)                                                                          \
    {"char" stem, [](const ItemEquipment& i) { return i.characterCostInfo_.groups[group].sum; }},           \
    {                                                                                                         \
        "char" stem "Count", [](const ItemEquipment& i) {                                                    \
            return static_cast<float>(static_cast<uint32_t>(i.characterCostInfo_.groups[group].count));      \
        }                                                                                                     \
    }
// Counts pass through a 32-bit unsigned value before they become floats, in the same way as in
// GetTotalAttrCostCount, so single counts and the total are converted alike.
#define GAME_COUNT(value) static_cast<float>(static_cast<uint32_t>(value))
    static const Variable variables[] = {
        {"itemAttrScale", [](const ItemEquipment& i) { return i.attributeScalePercent_; }},
        GAME_CHAR_GROUP("PrimaryAtt", Group::ValPri),
        GAME_CHAR_GROUP("SecondaryAtt", Group::ValSec),
        GAME_CHAR_GROUP("Bonus", Group::Val),
        GAME_CHAR_GROUP("PrimaryMod", Group::PriMod),
        GAME_CHAR_GROUP("SecondaryMod", Group::SecMod),
        GAME_CHAR_GROUP("BonusMod", Group::Mod),
        GAME_CHAR_GROUP("AttackSpeed", Group::AttackSpeed),
        GAME_CHAR_GROUP("OtherSpeed", Group::OtherSpeed),
        GAME_CHAR_GROUP("AttackSpeedMod", Group::AttackSpeedMod),
        GAME_CHAR_GROUP("OtherSpeedMod", Group::OtherSpeedMod),
        {"skillAttrBase", [](const ItemEquipment& i) { return i.skillCostInfo_.valueSum; }},
        {"skillAttrBonus", [](const ItemEquipment& i) { return i.skillCostInfo_.affixValueSum; }},
        {"skillAttrModifier", [](const ItemEquipment& i) { return i.skillCostInfo_.modifierSum; }},
        {"skillAttrBonusCount", [](const ItemEquipment& i) { return GAME_COUNT(i.skillCostInfo_.affixCount); }},
        {"defenseAttrArmor", [](const ItemEquipment& i) { return i.defenseCostInfo_.armor; }},
        {"defenseAttrBase", [](const ItemEquipment& i) { return i.defenseCostInfo_.base; }},
        {"defenseAttrBaseDuration", [](const ItemEquipment& i) { return i.defenseCostInfo_.baseDuration; }},
        {"defenseAttrMod", [](const ItemEquipment& i) { return i.defenseCostInfo_.mod; }},
        {"defenseAttrModDuration", [](const ItemEquipment& i) { return i.defenseCostInfo_.modDuration; }},
        {"defenseAttrCount", [](const ItemEquipment& i) { return GAME_COUNT(i.defenseCostInfo_.count); }},
        {"damageAvgBase", [](const ItemEquipment& i) { return i.damageCostInfo_.avgBase; }},
        {"damageAvgPierceRatio", [](const ItemEquipment& i) { return i.damageCostInfo_.avgPierceRatio; }},
        {"damageAvgBonus", [](const ItemEquipment& i) { return i.damageCostInfo_.avgBonus; }},
        {"damageAvgOverTime", [](const ItemEquipment& i) { return i.damageCostInfo_.avgOverTime; }},
        {"damageMod", [](const ItemEquipment& i) { return i.damageCostInfo_.mod; }},
        {"damageModDur", [](const ItemEquipment& i) { return i.damageCostInfo_.modDur; }},
        {"damageCount", [](const ItemEquipment& i) { return GAME_COUNT(i.damageCostInfo_.count); }},
        {"retaliationAvgBonus", [](const ItemEquipment& i) { return i.retaliationCostInfo_.avgBonus; }},
        {"retaliationAvgOverTime", [](const ItemEquipment& i) { return i.retaliationCostInfo_.avgOverTime; }},
        {"retaliationMod", [](const ItemEquipment& i) { return i.retaliationCostInfo_.mod; }},
        {"retaliationModDur", [](const ItemEquipment& i) { return i.retaliationCostInfo_.modDur; }},
        {"retaliationCount", [](const ItemEquipment& i) { return GAME_COUNT(i.retaliationCostInfo_.count); }},
        {"skillAugmentLevel", [](const ItemEquipment& i) { return GAME_COUNT(i.augmentCostInfo_.augmentLevel); }},
        {"skillAugmentCount", [](const ItemEquipment& i) { return GAME_COUNT(i.augmentCostInfo_.augmentCount); }},
        {"shieldBlockChance", [](const ItemEquipment& i) { return i.shieldCostInfo_.blockChance; }},
        {"shieldBlockDefense", [](const ItemEquipment& i) { return i.shieldCostInfo_.blockDefense; }},
        {"shieldBlockAbsorption", [](const ItemEquipment& i) { return i.shieldCostInfo_.blockAbsorption; }},
        {"shieldBlockRecoveryTime", [](const ItemEquipment& i) { return i.shieldCostInfo_.blockRecoveryTime; }},
        {"totalAttCount", [](const ItemEquipment& i) { return i.GetTotalAttrCostCount(); }},
        // Offered to the formulas of old records; never filled.
        {"charAttrBase", [](const ItemEquipment&) { return 0.0f; }},
        {"charAttrBonus", [](const ItemEquipment&) { return 0.0f; }},
        {"charAttrModifier", [](const ItemEquipment&) { return 0.0f; }},
        {"charAttrSpeed", [](const ItemEquipment&) { return 0.0f; }},
        {"charAttrBonusCount", [](const ItemEquipment&) { return 0.0f; }},
        {"itemBaseCost", [](const ItemEquipment& i) { return GAME_COUNT(i.GetBaseItemCost()); }},
        {"itemPrefixCost", [](const ItemEquipment& i) { return GAME_COUNT(i.prefixCost_); }},
        {"itemSuffixCost", [](const ItemEquipment& i) { return GAME_COUNT(i.suffixCost_); }},
    };
#undef GAME_CHAR_GROUP
#undef GAME_COUNT
    // Built once, on the first call that gets this far. Names are added in table order because the
    // slot that Find returns is used directly as the position in variables.
    static const DesignerVariableIndex index = [] {
        DesignerVariableIndex built;
        for (const Variable& variable : variables) built.Add(variable.name);
        return built;
    }();
    int slot = index.Find(name);
    if (slot < 0) return false;
    value = variables[slot].get(*this);
    return true;
}

// Adds the counts of six cost groups in unsigned arithmetic and converts once at the end. The
// shield figures take no part. Formulas see the result as "totalAttCount".
float ItemEquipment::GetTotalAttrCostCount() const {
    uint32_t total = static_cast<uint32_t>(characterCostInfo_.GetCount()) +
                     static_cast<uint32_t>(skillCostInfo_.GetCount()) +
                     static_cast<uint32_t>(defenseCostInfo_.GetCount()) +
                     static_cast<uint32_t>(damageCostInfo_.GetCount()) +
                     static_cast<uint32_t>(retaliationCostInfo_.GetCount()) + augmentCostInfo_.GetCount();
    return static_cast<float>(total);
}

// ---- Building ----

void ItemEquipment::ResetBuild(const LoadTable& base) {
    // A rebuild (every restore and replication) must not add the prefix's and
    // suffix's share a second time: price adjustment, racial bonuses and
    // augments start again from the base record, as do the requirements and
    // the classification that a previous description raised.
    marketAdjustmentPercent_ = 0.0f;
    // Cleared because InitializeItem appends bonuses; without this a second build would list and
    // apply each of them twice.
    racialBonuses_.clear();
    skillAugment_.Clear();
    // Only the base record's augments return here. Those of the prefix and suffix are loaded on
    // top later in the build.
    skillAugment_.Load(base);
    prefixNameTag_.clear();
    suffixNameTag_.clear();
    prefixCost_ = suffixCost_ = 0;
    itemCostBuilt_ = 0;
    // Must run before the formulas: InitializeItem fills a requirement only while it is 0, so a
    // result left from the last build would pass for a value fixed by the record.
    LoadRequirements(base);
    classification_ = ItemClassification_Common;
    SetItemClassification(base);
}

// The steps depend on each other: reset, draw, apply the affixes, scale, gather cost figures, run
// formulas, then attach skills and relic. Moving a step changes what the later ones read.
void ItemEquipment::InitializeItem() {
    Item::InitializeItem();
    const LoadTable* base = Objects().LoadTableFile(GetObjectName());
    if (!base) return;
    // A worn item takes its augments off while it rebuilds and puts them on again after.
    Character* wearer = GetCharacter();
    // Has to come before ResetBuild, which clears the augment list; afterwards the augments now on
    // the wearer could no longer be taken off through it.
    if (wearer) skillAugment_.Remove(*wearer);
    ResetBuild(*base);

    // A copy, not a reference: AddRelic gets strings from it further down and replaces the item's
    // own description while still using them.
    const ItemReplicaInfo info = GetItemReplicaInfo();
    // An empty name and a record that cannot be loaded both give null, and the build goes on
    // without that affix.
    const LoadTable* prefix = info.prefixName.empty() ? nullptr : Objects().LoadTableFile(info.prefixName);
    const LoadTable* suffix = info.suffixName.empty() ? nullptr : Objects().LoadTableFile(info.suffixName);
    // The order prefix, suffix, base is also the order in which the bonus lines appear in the item
    // text.
    if (prefix) CreateItemRacialBonus(*prefix);
    if (suffix) CreateItemRacialBonus(*suffix);
    CreateItemRacialBonus(*base);

    // One generator for every store, in this order: the draws are the item's identity.
    RandomUniform random;
    // The same seed and records give the same item again, on restore as on replication. Adding,
    // removing or moving a Load below shifts the draws of the stores after it and so changes items
    // that already exist.
    random.Seed(info.seed);
    // The stores are given the address of a local variable, so each must have its pointer cleared
    // before this method returns.
    charAttributes_.SetRandomGen(&random);
    charAttributes_.Load(*base, prefix, suffix, isArmor_);
    skillAttributes_.SetRandomGen(&random);
    skillAttributes_.Load(*base, prefix, suffix, isArmor_);
    offensiveAttributes_.SetRandomGen(&random);
    offensiveAttributes_.Load(*base, prefix, suffix, isArmor_);
    retaliationAttributes_.SetRandomGen(&random);
    retaliationAttributes_.Load(*base, prefix, suffix, isArmor_);
    defensiveAttributes_.SetRandomGen(&random);
    // The defence store also takes the body region, because an armour kind's base protection
    // counts for that region.
    defensiveAttributes_.Load(*base, prefix, suffix, isArmor_, armorLocation_);

    float scale = 0.0f;
    int prefixLevelRequirement = 0;
    int suffixLevelRequirement = 0;
    // Holds references to the item's fields and to the locals above, so one loop body handles
    // prefix and suffix and writes straight to their targets.
    struct Affix {
        const LoadTable* record;
        std::string& nameTag;
        unsigned int& cost;
        int& levelRequirement;
        bool hideName;
    } affixes[] = {
        {prefix, prefixNameTag_, prefixCost_, prefixLevelRequirement, hidePrefixName_},
        {suffix, suffixNameTag_, suffixCost_, suffixLevelRequirement, hideSuffixName_},
    };
    for (Affix& affix : affixes) {
        if (!affix.record) continue;
        const LoadTable& record = *affix.record;
        // The name tag is read even when it is hidden and is cleared at the end of the pass.
        // Hiding affects the name alone: cost, scale, level, augments and classification of the
        // affix still count.
        affix.nameTag = record.GetString("lootRandomizerName", "");
        affix.cost = static_cast<unsigned int>(record.GetInt("lootRandomizerCost", 0));
        scale += record.GetFloat("lootRandomizerScale", 0.0f);
        affix.levelRequirement = record.GetInt("levelRequirement", 0);
        marketAdjustmentPercent_ += record.GetFloat("marketAdjustmentPercent", 0.0f);
        skillAugment_.Load(record);
        SetItemClassification(record);
        if (affix.hideName) affix.nameTag.clear();
    }

    // The percentages are added up and applied once, not one after the other. With a prefix of 10,
    // a suffix of 5 and 15 from the item's own record, each store is scaled by 30 in a single
    // call.
    scale += attributeScalePercent_;
    if (scale != 0.0f) {
        charAttributes_.ScaleAttributes(scale);
        skillAttributes_.ScaleAttributes(scale);
        offensiveAttributes_.ScaleAttributes(scale);
        retaliationAttributes_.ScaleAttributes(scale);
        defensiveAttributes_.ScaleAttributes(scale);
    }
    // Runs after scaling, so the jitter itself is not scaled, and before the cost figures are
    // taken, so the price reflects the final values.
    skillAttributes_.AddJitter(20.0f);

    // Each figure set is zeroed before its store fills it, so nothing from an earlier build
    // remains. They are taken from the scaled stores and have to be complete before the first
    // formula below reads them.
    characterCostInfo_.Zero();
    charAttributes_.GetCostInfo(characterCostInfo_);
    skillCostInfo_.Zero();
    skillAttributes_.GetCostInfo(skillCostInfo_);
    defenseCostInfo_.Zero();
    defensiveAttributes_.GetCostInfo(defenseCostInfo_);
    damageCostInfo_.Zero();
    offensiveAttributes_.GetCostInfo(damageCostInfo_);
    retaliationCostInfo_.Zero();
    retaliationAttributes_.GetCostInfo(retaliationCostInfo_);
    augmentCostInfo_.Zero();
    skillAugment_.GetCostInfo(augmentCostInfo_);

    // Adds the market and cost scale percentages to the formula's result and rounds to the nearest
    // whole number. With a result of 150.3 and percentages of 10 and 5, it is 22.545 + 150.3 + 0.5
    // = 173.345, stored as 173. Without a formula the cost stays at the 0 set by ResetBuild.
    if (itemCostEquation_) {
        float e = (*itemCostEquation_)();
        itemCostBuilt_ = Truncate(e * (marketAdjustmentPercent_ + itemCostScalePercent_) * 0.01f + e + 0.5f);
    }
    // A requirement the base record fixes wins over its formula.
    struct Requirement {
        // A reference, so the loop writes the item's own requirement field.
        unsigned int& value;
        const Equation& formula;
    } requirements[] = {
        {strengthRequirement_, strengthEquation_},
        {dexterityRequirement_, dexterityEquation_},
        {intelligenceRequirement_, intelligenceEquation_},
        {levelRequirement_, levelRequirementEquation_},
    };
    // Zero means that the record fixed nothing. A formula result of 33.6 becomes 34.1 and is
    // stored as 34; a result of -5 is raised to 0 first and stays 0.
    for (Requirement& requirement : requirements)
        if (requirement.value == 0 && requirement.formula)
            requirement.value = Truncate(std::max((*requirement.formula)(), 0.0f) + 0.5f);
    // The highest of the three levels wins and they are not added: 12 for the item, 20 for the
    // prefix and 15 for the suffix give 20. The comparison is signed, so a negative affix level
    // loses to an item level of 0.
    levelRequirement_ = static_cast<unsigned int>(
        std::max({static_cast<int>(levelRequirement_), prefixLevelRequirement, suffixLevelRequirement}));

    // Loaded at build time under the same name that GetUIDisplayText later uses to ask the engine
    // for the set.
    if (!itemSetName_.empty() && gGameEngine) gGameEngine->LoadItemSet(itemSetName_);
    // The skills are created once all augment records are in, and before Install puts them on a
    // wearer.
    skillAugment_.CreateSkills();
    if (wearer) skillAugment_.Install(*wearer);
    // Runs on each build, also with an empty name: the relic of the previous build is removed and
    // a fresh one is made from the description.
    AddRelic(info.relicName, info.relicBonus, info.var1);

    // The generator lives for this build only.
    charAttributes_.SetRandomGen(nullptr);
    offensiveAttributes_.SetRandomGen(nullptr);
    retaliationAttributes_.SetRandomGen(nullptr);
    skillAttributes_.SetRandomGen(nullptr);
    defensiveAttributes_.SetRandomGen(nullptr);

    // Comes last, so a kind finds the attributes, cost, requirements and relic in place. The
    // random generator is already gone by then, so a kind cannot draw from it through the stores.
    InitializeEquipmentSpecial(prefix, suffix);
}

void ItemEquipment::InitializeEquipmentSpecial(const LoadTable*, const LoadTable*) {}

void ItemEquipment::CreateUIAttributeText(std::vector<GameTextLine>&) {}

// A record without a racial bonus yields a null pointer and adds nothing, so the list holds no
// null entries and its readers need no check.
void ItemEquipment::CreateItemRacialBonus(const LoadTable& record) {
    if (std::unique_ptr<RacialBonus> bonus = RacialBonus::CreateFromTable(record))
        racialBonuses_.push_back(std::move(bonus));
}

// ---- Relic ----

ItemRelic* ItemEquipment::GetRelic() const { return Objects().GetObject<ItemRelic>(relicId_); }

// Order matters here: the old relic is taken off the wearer while it still exists, then destroyed,
// and the new one is installed after the description has been updated.
void ItemEquipment::AddRelic(const std::string& relicName, const std::string& relicBonus, uint32_t relicVar1) {
    NoteChangeForWearers();
    Character* wearer = GetCharacter();
    if (ItemRelic* old = GetRelic()) {
        if (wearer) old->RemoveFromCharacter(*wearer);
        Objects().DestroyObjectEx(old, "Project/Game/ItemEquipment", __LINE__);
    }
    // Cleared before the new relic is made, so that GetRelic finds nothing if creation fails,
    // instead of looking for the destroyed object.
    relicId_ = 0;
    if (!relicName.empty()) {
        ItemReplicaInfo description;
        description.baseName = relicName;
        description.relicBonus = relicBonus;
        description.var1 = relicVar1;
        if (Item* made = Item::CreateItem(description)) {
            // The name decides what CreateItem makes, and it may be some other kind of item. Such
            // an object is destroyed at once, as no one else would own it.
            if (made->GetClassInfo().IsA(ItemRelic::classInfo))
                relicId_ = made->GetObjectId();
            else
                Objects().DestroyObjectEx(made, "Project/Game/ItemEquipment", __LINE__);
        }
        // The description keeps the relic's names even when none could be made.
        ItemReplicaInfo own = GetItemReplicaInfo();
        own.relicName = relicName;
        own.relicBonus = relicBonus;
        own.var1 = relicVar1;
        SetItemReplicaInfo(own);
    }
    // On an item that is not worn the relic just stays in its slot; AttachItem installs it when
    // the item is put on.
    if (ItemRelic* relic = GetRelic())
        if (wearer) relic->InstallOnCharacter(*wearer);
}

// The reverse of AddRelic: here the relic's own description is the source and the item's follows
// it. Without a relic the item's description is left untouched.
void ItemEquipment::UpdateReplicaInfo() {
    ItemRelic* relic = GetRelic();
    if (!relic) return;
    const ItemReplicaInfo& relicInfo = relic->GetItemReplicaInfo();
    ItemReplicaInfo own = GetItemReplicaInfo();
    own.relicName = relicInfo.baseName;
    own.relicBonus = relicInfo.relicBonus;
    own.var1 = relicInfo.var1;
    SetItemReplicaInfo(own);
    if (Character* wearer = GetCharacter()) {
        // Taken off and put on again, so that the wearer has the relic in its present state and
        // has it once.
        relic->RemoveFromCharacter(*wearer);
        relic->InstallOnCharacter(*wearer);
    }
}

// ---- Requirements and cost ----

unsigned int ItemEquipment::GetLevelRequirement() const {
    const ItemRelic* relic = GetRelic();
    // The larger value counts, not the sum: an item of level 10 with a relic of level 14 needs
    // level 14. The relic is asked on each call, so changing it needs no rebuild of the item's own
    // figures. The three attribute requirements below work the same way.
    return relic ? std::max(levelRequirement_, relic->GetLevelRequirement()) : levelRequirement_;
}

unsigned int ItemEquipment::GetStrengthRequirement() const {
    const ItemRelic* relic = GetRelic();
    return relic ? std::max(strengthRequirement_, relic->GetStrengthRequirement()) : strengthRequirement_;
}

unsigned int ItemEquipment::GetDexterityRequirement() const {
    const ItemRelic* relic = GetRelic();
    return relic ? std::max(dexterityRequirement_, relic->GetDexterityRequirement()) : dexterityRequirement_;
}

unsigned int ItemEquipment::GetIntelligenceRequirement() const {
    const ItemRelic* relic = GetRelic();
    return relic ? std::max(intelligenceRequirement_, relic->GetIntelligenceRequirement()) : intelligenceRequirement_;
}

// Collects the character's side of the comparison for AreRequirementsMet and GetUIRequirementText,
// so the check and the text rest on the same numbers. Index 0 is strength, 1 dexterity and 2
// intelligence; the arrays here and in both callers must keep that order.
ItemEquipment::AttributeNeeds ItemEquipment::GetAttributeNeeds(const Character* character) const {
    AttributeNeeds needs;
    if (!character) return needs;
    auto total = [character](CharAttributeType type) {
        // An unset type counts as no reduction and is not looked up, since its default value is
        // not meant to name an attribute.
        return type == kNoReduction ? 0.0f : character->GetTotalCharAttribute(type);
    };
    const CharAttributeType values[3] = {CharAttributeType::Strength, CharAttributeType::Dexterity,
                                         CharAttributeType::Intelligence};
    const CharAttributeType kinds[3] = {kindStrengthReductionType_, kindDexterityReductionType_,
                                        kindIntelligenceReductionType_};
    const CharAttributeType families[3] = {familyStrengthReductionType_, familyDexterityReductionType_,
                                           familyIntelligenceReductionType_};
    float global = character->GetTotalCharAttribute(CharAttributeType::GlobalReqReduction);
    for (int i = 0; i < 3; ++i) {
        needs.have[i] = character->GetTotalCharAttribute(values[i]);
        needs.reduction[i] = total(kinds[i]) + total(families[i]);
        // The global reduction is added to each of the three when it is positive; a negative one
        // is ignored, while kind and family totals count with either sign. With 10 for the kind, 5
        // for the family and 3 global, the reduction is 18.
        if (global > 0.0f) needs.reduction[i] += global;
    }
    return needs;
}

// Item's own check comes first and can refuse alone. After that, one attribute that falls short is
// enough to refuse.
bool ItemEquipment::AreRequirementsMet(const Character* character) const {
    if (!Item::AreRequirementsMet(character)) return false;
    AttributeNeeds needs = GetAttributeNeeds(character);
    // Read through the getters rather than the fields, so that a relic with a higher requirement
    // counts as well.
    const unsigned int required[3] = {GetStrengthRequirement(), GetDexterityRequirement(),
                                      GetIntelligenceRequirement()};
    for (int i = 0; i < 3; ++i)
        if (!MeetsRequirements(needs.have[i], static_cast<float>(required[i]), needs.reduction[i])) return false;
    return true;
}

void ItemEquipment::GetUIRequirementText(const Character* character, std::vector<GameTextLine>& lines) const {
    Item::GetUIRequirementText(character, lines);
    AttributeNeeds needs = GetAttributeNeeds(character);
    const unsigned int required[3] = {GetStrengthRequirement(), GetDexterityRequirement(),
                                      GetIntelligenceRequirement()};
    const char* const tags[3] = {"Strength", "Dexterity", "Intelligence"};
    // Each attribute is passed on, even one with a requirement of 0; what to write for it is left
    // to GenerateRequirementText.
    for (int i = 0; i < 3; ++i)
        GenerateRequirementText(needs.have[i], static_cast<float>(required[i]), needs.reduction[i], tags[i], lines);
}

unsigned int ItemEquipment::GetItemCost(bool flag) const {
    const ItemRelic* relic = GetRelic();
    // The flag affects the relic's part alone; the item's own part is the figure fixed at build
    // time. A built cost of 173 and a relic cost of 40 give 270 - 57 = 213.
    return itemCostBuilt_ + (relic ? relic->GetItemCost(flag) : 0);
}

ItemClassification ItemEquipment::GetItemClassification() const {
    const ItemRelic* relic = GetRelic();
    // The relic's classification replaces the item's outright; the two are not compared, so it can
    // also be the lower one.
    return relic ? relic->GetItemClassification() : classification_;
}

void ItemEquipment::DumpCostAttributes() const {
    Item::DumpCostAttributes();
    characterCostInfo_.Dump();
    skillCostInfo_.Dump();
    defenseCostInfo_.Dump();
    damageCostInfo_.Dump();
    retaliationCostInfo_.Dump();
    augmentCostInfo_.Dump();
    shieldCostInfo_.Dump();
    gEngine->Log(0, "Total Attr Count %f", static_cast<double>(GetTotalAttrCostCount()));
    if (itemCostEquation_) {
        // Runs the formula afresh and leaves out the percentages that the build applies, so the
        // log can differ from the stored cost: a result of 150.3 is logged as 150.3 and 150, while
        // the build with 15 percent stored 173.
        float cost = (*itemCostEquation_)();
        gEngine->Log(0, "^bCalculated Cost: %f, Rounded Cost: %f", static_cast<double>(cost),
                     static_cast<double>(Truncate(cost + 0.5f)));
    }
}

// ---- What the wearer gets ----

void ItemEquipment::GetCharAttributes(CharAttributeAccumulator& acc) const {
    charAttributes_.AddToAccumulator(acc, 1);
    if (const ItemRelic* relic = GetRelic()) relic->GetCharAttributes(acc);
}

// Takes an untyped pointer and works with byte offsets, because the caller does not yet know what
// kind of item it holds and a cast to this class would claim too much.
void ItemEquipment::PrefetchSkillAttributes(const void* item) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"  // no virtual base: the offsets are fixed
    constexpr size_t kStore = offsetof(ItemEquipment, skillAttributes_);
    constexpr size_t kRelic = offsetof(ItemEquipment, relicId_);
#pragma GCC diagnostic pop
    const char* bytes = static_cast<const char*>(item);
    // The start of the object, where common ABIs keep the virtual table pointer that the later
    // virtual call needs first.
    PrefetchLines(bytes, 1);
    PrefetchLines(bytes + kStore, sizeof(SkillAttributeStore_Equipment));
    // GetSkillAttributes reads the relic's id right after the store, and the field lies apart from
    // it in the object.
    PrefetchLines(bytes + kRelic, sizeof(relicId_));
}

void ItemEquipment::GetSkillAttributes(SkillAttributeAccumulator& acc) const {
    skillAttributes_.AddToAccumulator(acc, 1);
    if (const ItemRelic* relic = GetRelic()) relic->GetSkillAttributes(acc);
}

// Damage and modifiers are separate calls for offence, whereas GetRetaliationAttributes adds both
// parts in one.
void ItemEquipment::GetOffensiveDamageAttributes(CombatAttributeAccumulator& acc) const {
    offensiveAttributes_.AddDamageToAccumulator(acc, 1);
    if (const ItemRelic* relic = GetRelic()) relic->GetOffensiveDamageAttributes(acc);
}

void ItemEquipment::GetOffensiveModifierAttributes(CombatAttributeAccumulator& acc) const {
    offensiveAttributes_.AddModifierToAccumulator(acc, 1);
    if (const ItemRelic* relic = GetRelic()) relic->GetOffensiveModifierAttributes(acc);
}

void ItemEquipment::GetRetaliationAttributes(CombatAttributeAccumulator& acc) const {
    retaliationAttributes_.AddDamageToAccumulator(acc, 1);
    retaliationAttributes_.AddModifierToAccumulator(acc, 1);
    if (const ItemRelic* relic = GetRelic()) relic->GetRetaliationAttributes(acc);
}

void ItemEquipment::GetDefenseAttributes(CombatAttributeAccumulator& acc) const {
    defensiveAttributes_.AddToAccumulator(acc, 1);
    if (const ItemRelic* relic = GetRelic()) relic->GetDefenseAttributes(acc);
}

void ItemEquipment::ContributeRacialBonusDamage(const std::vector<std::string>& races,
                                                RacialBonus_Damage& bonus) const {
    // The item's bonuses and the relic's go into the same result object, so the caller gets one
    // combined figure for the given races.
    for (const auto& racial : racialBonuses_) racial->ContributeDamage(races, bonus, 1);
    if (const ItemRelic* relic = GetRelic()) relic->ContributeRacialBonusDamage(races, bonus);
}

void ItemEquipment::ContributeRacialBonusDefense(const std::vector<std::string>& races,
                                                 RacialBonus_Defense& bonus) const {
    for (const auto& racial : racialBonuses_) racial->ContributeDefense(races, bonus, 1);
    if (const ItemRelic* relic = GetRelic()) relic->ContributeRacialBonusDefense(races, bonus);
}

// ---- Pictures and text ----

const GraphicsTexture* ItemEquipment::GetBitmap() {
    GraphicsEngine* graphics = gEngine->GetGraphicsEngine();
    // A female owner falls back to the common picture when the record names no female one.
    bool female = gender_ == Gender_Female && !bitmapFemale_.empty();
    // A reference to the slot, so the load below fills the cache that belongs to the chosen
    // picture. With two slots, a change of gender does not return the wrong cached texture.
    const GraphicsTexture*& texture = female ? bitmapFemaleTexture_ : bitmapTexture_;
    // Loads on first use. Without a graphics engine an empty slot stays null and null is returned,
    // so a later call can still load the picture.
    if (!texture && graphics) texture = graphics->LoadTexture(female ? bitmapFemale_ : bitmap_);
    return texture;
}

const GraphicsTexture* ItemEquipment::GetUIBitmapOverlay() {
    ItemRelic* relic = GetRelic();
    return relic ? relic->GetRelicOverlayBitmap() : nullptr;
}

void ItemEquipment::GetUIDisplayText_RacialBonus(std::vector<GameTextLine>& lines) const {
    for (const auto& racial : racialBonuses_) racial->GetUIDisplayText(1, GameTextClass::ItemBonuses, lines);
}

// The order of the calls is the order of the sections on screen. Each empty line separates the
// section that follows and is added inside the condition, so a missing set or relic leaves no gap.
void ItemEquipment::GetUIDisplayText(const Character* character, std::vector<GameTextLine>& lines) {
    Item::GetUIDisplayText(character, lines);
    CreateUIAttributeText(lines);
    GetUIDisplayText_RacialBonus(lines);
    skillAugment_.GetUIDisplayText(GameTextClass::ItemBonuses, lines);
    if (const ItemSet* set = !itemSetName_.empty() && gGameEngine ? gGameEngine->GetItemSet(itemSetName_) : nullptr) {
        lines.emplace_back(GameTextClass::Default, std::u16string(), false);
        // Without a character there are no worn pieces to report, so the set's text gets an empty
        // list.
        set->GetUIDisplayText(character ? character->GetItemsInSet(itemSetName_) : std::vector<std::string>(), lines);
    }
    if (const ItemRelic* relic = GetRelic()) {
        lines.emplace_back(GameTextClass::Default, std::u16string(), false);
        relic->GetBoundUIDisplayText(character, lines);
    }
    lines.emplace_back(GameTextClass::Default, std::u16string(), false);
    GetUIRequirementText(character, lines);
}

// ---- Wearing ----

void ItemEquipment::AttachItem(Character& character, const char* attachPoint) {
    Item::AttachItem(character, attachPoint);
    skillAugment_.Install(character);
    // The set counts its pieces by object name, so DetachItem has to pass the same set name and
    // object name to undo this entry.
    if (!itemSetName_.empty()) character.AddItemToSet(itemSetName_, GetObjectName());
    if (ItemRelic* relic = GetRelic()) relic->InstallOnCharacter(character);
}

// Undoes AttachItem step by step. It works on the character passed in and does not ask
// GetCharacter, so it does not depend on what Item::DetachItem has already changed.
void ItemEquipment::DetachItem(Character& character) {
    Item::DetachItem(character);
    skillAugment_.Remove(character);
    if (!itemSetName_.empty()) character.RemoveItemFromSet(itemSetName_, GetObjectName());
    if (ItemRelic* relic = GetRelic()) relic->RemoveFromCharacter(character);
}

}  // namespace GAME
