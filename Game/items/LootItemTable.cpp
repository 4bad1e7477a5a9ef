/*
 * Picks an item record by weight and then its affixes from the randomizer lists in the table's own
 * record. The dynamic table loads items with their levels, takes the drop's levels through
 * SetLevel, and on the first pick works out which items are valid and how much each weighs; later
 * picks reuse that result. The fixed table rolls directly against the running sums read from its
 * record. Both also offer a test pick that steps through the list by index and ignores weights.
 */
#include "Game/items/LootItemTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/RandomUniform.h"
#include "Game/items/LootCommon.h"
#include "Game/items/LootItemTableRandomizer.h"

namespace GAME {

GAME_DEFINE_CLASS(LootItemTable_DynWeight, LootBase)
GAME_DEFINE_CLASS(LootItemTable_FixedWeight, LootBase)

namespace {

// The affixes of an item table's pick, from the randomizer lists of its own record.
void PickAffixes(const std::string& recordName, const RandomizerWeightModifiers& modifiers, bool noBrokenItems,
                 std::string& prefix, std::string& suffix, RandomUniform& gen) {
    // The randomizer lives for one pick and is filled from the table's record name, so the table's
    // modifiers and broken-item setting have to be passed on to it each time.
    LootItemTableRandomizer randomizer;
    randomizer.LoadFromDatabase(recordName);
    randomizer.SetWeightModifiers(modifiers);
    if (noBrokenItems) randomizer.SetNoBrokenItems();
    randomizer.GetRandomizerNames(prefix, suffix, gen);
}

// The test pick's affixes: every list asked at full chance.
void PickOverrideAffixes(const std::string& recordName, std::string& prefix, std::string& suffix, RandomUniform& gen) {
    LootItemTableRandomizer randomizer;
    randomizer.LoadFromDatabase(recordName);
    randomizer.OverrideWeightsAndChance();
    randomizer.GetRandomizerNames(prefix, suffix, gen);
}

// Parses a formula of the record against owner; a text that does not parse is
// logged and leaves no formula.
std::unique_ptr<DesignerEquation<float>> LoadOwnedEquation(const LoadTable& table, const char* key,
                                                      EquationInterface<float>* owner) {
    // A missing formula and one that fails to parse both end as null, which ClampedLevel treats as
    // a result of 0.
    const char* text = table.GetString(key, "");
    if (*text == '\0') return nullptr;
    auto equation = std::make_unique<DesignerEquation_Algebra>();
    if (equation->ParseEquation(text, owner)) return equation;
    gEngine->Log(1, "-=- LootItemTable_DynWeight:: Equation  load failure : %s ", key);
    return nullptr;
}

}  // namespace

// ---- LootItemTable_DynWeight ----

LootItemTable_DynWeight::LootItemTable_DynWeight() = default;
LootItemTable_DynWeight::~LootItemTable_DynWeight() = default;

// One record's parsed items, shared by the tables made from it. Entry names are views into these
// strings, so a list must stay unmodified and outlive the entries built from it.
struct LootItemTable_DynWeight::ItemList {
    std::vector<std::pair<std::string, int32_t>> items;  // record name, its "itemLevel"
    int32_t defaultWeight = 0;
    std::vector<float> bellCurve;

    static ItemList Read(const LoadTable& table) {
        ItemList list;
        std::vector<std::string> names;
        table.GetStringArray("itemNames", names);
        // Fractions are dropped, not rounded: a default weight of 12.9 becomes 12.
        list.defaultWeight = TruncateToInt32(table.GetFloat("defaultWeight", 0.0f));
        table.GetFloatArray("bellSlope", list.bellCurve);
        ObjectManager* objects = Singleton<ObjectManager>::Get();
        list.items.reserve(names.size());
        for (std::string& name : names) {
            if (name.empty()) continue;
            int32_t level = objects->GetLoadTable(name).GetInt("itemLevel", 0);
            list.items.emplace_back(std::move(name), level);
        }
        return list;
    }
};

void LootItemTable_DynWeight::Load(const LoadTable& table) {
    static RecordForms<ItemList> forms;
    std::shared_ptr<const ItemList> list = forms.Get(table, &ItemList::Read);
    // A second Load replaces the default weight, curve and formulas, while its items are added to
    // those already listed. Earlier entries keep the weight they were given.
    defaultWeight_ = list->defaultWeight;
    bellCurve_ = list->bellCurve;
    minItemLevelEquation_ = LoadOwnedEquation(table, "minItemLevelEquation", this);
    maxItemLevelEquation_ = LoadOwnedEquation(table, "maxItemLevelEquation", this);
    targetLevelEquation_ = LoadOwnedEquation(table, "targetLevelEquation", this);

    entries_.reserve(entries_.size() + list->items.size());
    for (const auto& [name, level] : list->items) {
        // The level bounds widen with each item and later limit the formula results. They start
        // inverted, so the first ordinary level sets both.
        lowestLevel_ = std::min(lowestLevel_, level);
        highestLevel_ = std::max(highestLevel_, level);
        entries_.push_back({name, static_cast<uint32_t>(level), static_cast<uint32_t>(defaultWeight_), false});
    }
    // Keeps the strings behind the entry names alive, even after the shared cache drops its forms
    // because a record changed. Moving the pointer does not move the strings.
    itemLists_.push_back(std::move(list));
}

// Has to come before the first pick; once the table is processed, new levels no longer alter
// validity or weights.
void LootItemTable_DynWeight::SetLevel(uint32_t parentLevel, uint32_t averagePlayerLevel) {
    parentLevel_ = parentLevel;
    averagePlayerLevel_ = averagePlayerLevel;
}

// Called by the formulas to resolve a variable by exact, case-sensitive name. An unknown name
// leaves value at 0 and returns false.
bool LootItemTable_DynWeight::GetDesignerVariable(const char* name, float& value) {
    value = 0.0f;
    if (!name) return false;
    // The player range of a drop is not known to the table: those three answer 1.
    const std::pair<const char*, float> variables[] = {
        {"minPlayerLevel", 1.0f},
        {"maxPlayerLevel", 1.0f},
        {"numberOfPlayers", 1.0f},
        {"gameDifficulty", static_cast<float>(gameDifficulty_)},
        {"parentLevel", static_cast<float>(parentLevel_)},
        {"averagePlayerLevel", static_cast<float>(averagePlayerLevel_)},
    };
    for (const auto& variable : variables) {
        if (std::strcmp(name, variable.first) != 0) continue;
        value = variable.second;
        return true;
    }
    return false;
}

int32_t LootItemTable_DynWeight::ClampedLevel(const DesignerEquation<float>* equation) const {
    // A result of 14.6 becomes 15, since 15.1 is truncated. With no formula the level starts at 0
    // and is then raised to the lowest listed one.
    int32_t level = equation ? RoundLootFormula((*equation)()) : 0;
    // With listed levels 10 to 50, a result of 60 gives 50 and 3 gives 10. For an empty table the
    // bounds are still inverted and this order yields 0, where std::clamp would be undefined.
    return std::min(std::max(level, lowestLevel_), highestLevel_);
}

void LootItemTable_DynWeight::ProcessTableData() {
    // Must run once: a second pass would scale the already scaled weights again and add them to
    // the total a second time.
    if (processed_) return;
    processed_ = true;
    gameDifficulty_ = gGameEngine ? static_cast<int32_t>(gGameEngine->GetGameDifficulty()) : 0;
    int32_t minimum = ClampedLevel(minItemLevelEquation_.get());
    int32_t maximum = ClampedLevel(maxItemLevelEquation_.get());
    // Validity comes first, because the weighting step below scales and sums valid entries alone.
    SetValidItemLevel(minimum, maximum);
    SetDynamicWeights(ClampedLevel(targetLevelEquation_.get()));
}

void LootItemTable_DynWeight::SetValidItemLevel(int32_t minimum, int32_t maximum) {
    const uint32_t low = static_cast<uint32_t>(minimum), high = static_cast<uint32_t>(maximum);
    bool any = false;
    for (Entry& entry : entries_) {
        entry.valid = low <= entry.level && entry.level <= high;
        any = any || entry.valid;
    }
    if (any || entries_.empty()) return;
    // None in range: the highest level below the minimum (the first of equal
    // ones), else the first entry. The search starts at entry 0 with level 0.
    size_t chosen = 0;
    uint32_t chosenLevel = 0;
    // With levels 10, 15 and 30 and a range of 20 to 25, the entry of level 15 is chosen.
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].level < low && entries_[i].level > chosenLevel) {
            chosen = i;
            chosenLevel = entries_[i].level;
        }
    }
    entries_[chosen].valid = true;
}

void LootItemTable_DynWeight::SetDynamicWeights(int32_t target) {
    // Without a bell curve nothing is summed: the total stays 0 (records are
    // expected to carry a curve).
    if (bellCurve_.empty()) return;
    for (Entry& entry : entries_) {
        if (!entry.valid) continue;
        // The subtraction is done in 64 bits, so distant levels cannot overflow it.
        float difference = static_cast<float>(static_cast<int32_t>(entry.level) - static_cast<int64_t>(target));
        uint32_t distance = static_cast<uint32_t>(TruncateToInt32(std::fabs(difference)));
        // With curve values 100, 60, 25, target 20 and weight 50, level 21 is at distance 1 and
        // gets 60 * 50 / 100 = 30; level 18 gets 12, as the division drops the half. A distance
        // past the curve's end leaves the weight unscaled.
        if (distance < bellCurve_.size()) {
            uint32_t percent = static_cast<uint32_t>(TruncateToInt32(bellCurve_[distance]));
            entry.weight = percent * entry.weight / 100;
        }
        totalWeight_ += entry.weight;
    }
}

void LootItemTable_DynWeight::GetLootName(std::string& item, std::string& prefix, std::string& suffix,
                                          RandomUniform& gen, int&) {
    // Runs before the total is used, since the total is 0 until the weights are worked out.
    ProcessTableData();
    if (entries_.empty()) return;
    // A total of 0 gives roll 0, which takes the first valid entry of non-zero weight, as happens
    // when there is no bell curve.
    uint32_t roll = DrawRollBelow(gen, totalWeight_);
    uint32_t sum = 0;
    const Entry* chosen = nullptr;
    for (const Entry& entry : entries_) {
        if (!entry.valid) continue;
        // Valid weights 30 and 12 total 42: rolls 0 to 29 take the first entry and 30 to 41 the
        // second. Invalid entries were left out of the total, so they are skipped here too.
        sum += entry.weight;
        if (roll < sum) {
            chosen = &entry;
            break;
        }
    }
    // When the valid weights are all 0 nothing is chosen: the caller's names stay and no affixes
    // are rolled.
    if (!chosen) return;
    item = std::string(chosen->name);
    PickAffixes(GetObjectName(), modifiers_, noBrokenItems_, prefix, suffix, gen);
}

void LootItemTable_DynWeight::OverrideTest(std::string& item, std::string& prefix, std::string& suffix,
                                           RandomUniform& gen) {
    // ProcessTableData is not called here, so items outside the level range are visited as well.
    if (entries_.empty()) return;
    item = std::string(entries_[overrideIndex_ % entries_.size()].name);
    PickOverrideAffixes(GetObjectName(), prefix, suffix, gen);
    // Wraps to the start: with three entries, index 2 is followed by 0.
    overrideIndex_ = (overrideIndex_ + 1) % entries_.size();
}

// ---- LootItemTable_FixedWeight ----

void LootItemTable_FixedWeight::Load(const LoadTable& table) { LoadCumulativeList(table, entries_); }

void LootItemTable_FixedWeight::GetLootName(std::string& item, std::string& prefix, std::string& suffix,
                                            RandomUniform& gen, int&) {
    // entries_ is null until a record is loaded.
    if (!entries_ || entries_->entries.empty()) return;
    // The last running sum serves as the total: weights 10 and 30 draw a roll from 0 to 39, and a
    // roll of 10 takes the second entry.
    const CumulativeEntry* chosen =
        entries_->FirstAbove(DrawRollBelow(gen, entries_->entries.back().first));
    if (!chosen) return;
    item = chosen->second;
    PickAffixes(GetObjectName(), modifiers_, noBrokenItems_, prefix, suffix, gen);
}

void LootItemTable_FixedWeight::OverrideTest(std::string& item, std::string& prefix, std::string& suffix,
                                             RandomUniform& gen) {
    if (!entries_ || entries_->entries.empty()) return;
    const auto& entries = entries_->entries;
    // Steps through the listed entries in record order, giving each one turn per round whatever
    // its weight.
    item = entries[overrideIndex_ % entries.size()].second;
    PickOverrideAffixes(GetObjectName(), prefix, suffix, gen);
    overrideIndex_ = (overrideIndex_ + 1) % entries.size();
}

}  // namespace GAME
