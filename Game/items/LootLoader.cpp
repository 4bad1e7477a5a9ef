/*
 * Holds one group of weighted names at a time and turns a draw from it into final record names. An
 * accepted Load replaces the group, while the level, modifiers and broken-item setting stay until
 * set again. GetLootName first tries the drawn name as a LootBase object, which receives those
 * settings, and otherwise follows it through LootTable records, which do not.
 */
#include "Game/items/LootLoader.h"

#include <algorithm>
#include <cstdio>

#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Game/core/RandomUniform.h"
#include "Game/items/LootBase.h"
#include "Game/items/LootTable.h"

namespace GAME {

#define GAME_LOOT_KEY_ROW(stem, word, tail) \
    { stem #word tail "1", stem #word tail "2", stem #word tail "3", stem #word tail "4", stem #word tail "5", stem #word tail "6" }
#define GAME_LOOT_LOCATION_KEYS(word) {GAME_LOOT_KEY_ROW("chanceToEquip", word, "Item"), GAME_LOOT_KEY_ROW("loot", word, "Item")},
// The list that makes the Location enum also makes these rows, so a Location value indexes its own
// keys.
const LootLoader::LocationKeys LootLoader::kLocationKeys[LootLoader::kNumLocations] = {
    GAME_LOOT_LOCATIONS(GAME_LOOT_LOCATION_KEYS)};
#undef GAME_LOOT_LOCATION_KEYS
#undef GAME_LOOT_KEY_ROW

namespace {
constexpr int kLootTableDepth = 5;
// Spent by reference: each nested LootMasterTable that draws takes one, so a chain of them ends
// after five.
constexpr int kLootBaseIterations = 5;
}  // namespace

void LootLoader::AddEntry(const LoadTable& table, const char* weightKey, const char* nameKey, unsigned index) {
    int weight = table.GetInt(weightKey, 0);
    if (weight <= 0) return;
    std::string name = table.GetStringForIndex(nameKey, index, "");
    if (name.empty()) return;
    entries_.emplace_back(std::move(name), static_cast<uint32_t>(weight));
    totalWeight_ += static_cast<uint32_t>(weight);
}

void LootLoader::Load(const LoadTable& table, Location location, unsigned count, unsigned index) {
    // Six keys exist per location, so a larger count would read past the arrays. Both checks come
    // before the clear, so a refused call changes nothing.
    if (count >= 7) return;
    if (location < 0 || location >= kNumLocations) {
        gEngine->Log(2, "LootLoader: no loot location %d", static_cast<int>(location));
        return;
    }
    entries_.clear();
    entries_.reserve(count);
    totalWeight_ = 0;
    const LocationKeys& keys = kLocationKeys[location];
    for (unsigned n = 0; n < count; ++n) AddEntry(table, keys.weightKeys[n], keys.nameKeys[n], index);
}

void LootLoader::Load(const LoadTable& table, const char* nameKeyStem, const char* weightKeyStem, unsigned count,
                      unsigned index) {
    entries_.clear();
    // count has no bound here, so the reservation is capped and the vector grows if more entries
    // turn up.
    entries_.reserve(std::min(count, 64u));
    totalWeight_ = 0;
    if (!nameKeyStem || !weightKeyStem) return;
    char weightKey[256], nameKey[256];
    // With count at the largest unsigned value, n wraps to 0, which would still be <= count; the
    // second test ends the loop.
    for (unsigned n = 1; n <= count && n != 0; ++n) {
        std::snprintf(weightKey, sizeof weightKey, "%s%u", weightKeyStem, n);
        std::snprintf(nameKey, sizeof nameKey, "%s%u", nameKeyStem, n);
        AddEntry(table, weightKey, nameKey, index);
    }
}

void LootLoader::GetLootName(std::string& item, std::string& prefix, std::string& suffix, RandomUniform& gen) const {
    uint32_t roll = static_cast<uint32_t>(gen.IGenerate(0, static_cast<int>(totalWeight_)));
    uint32_t sum = 0;
    for (const auto& entry : entries_) {
        sum += entry.second;
        if (roll <= sum) {
            item = entry.first;
            break;
        }
    }
    // Looks at item, not at the draw, so a caller's non-empty name is resolved below even when no
    // entry was drawn.
    if (item.empty()) return;

    ObjectManager* objects = Singleton<ObjectManager>::Get();
    if (LootBase* table = objects->CreateObjectFromFile<LootBase>(item, 0, true)) {
        table->SetNoBrokenItems(noBrokenItems_);
        table->SetRandomizerWeightModifiers(modifiers_);
        table->SetLevel(parentLevel_, averagePlayerLevel_);
        int iterations = kLootBaseIterations;
        table->GetLootName(item, prefix, suffix, gen, iterations);
        objects->DestroyObjectEx(table, "Project/Game/LootLoader", 181);
        return;
    }
    ValidateSelectLootRecursive(item, prefix, suffix, kLootTableDepth, gen);
}

void LootLoader::ValidateSelectLootRecursive(std::string& item, std::string& prefix, std::string& suffix, int depth,
                                             RandomUniform& gen) const {
    if (item.empty()) return;
    LootTable table;
    // A name that is no loot table is the item record itself.
    if (!table.ManualLoad(item)) return;
    // item is both the table's name and its result: a table that draws nothing leaves it unchanged
    // and is loaded again until depth runs out.
    table.GetLootName(item, prefix, suffix, gen);
    if (depth <= 0) {
        gEngine->Log(1, "Recursion too deep on LootLoader prefix (%s) or suffix (%s)", prefix.c_str(), suffix.c_str());
        return;
    }
    ValidateSelectLootRecursive(item, prefix, suffix, depth - 1, gen);
}

}  // namespace GAME
