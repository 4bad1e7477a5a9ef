#include "Game/items/LootTable.h"

#include <cstring>

#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Game/core/RandomUniform.h"
#include "Game/items/LootCommon.h"

namespace GAME {

GAME_DEFINE_CLASS(LootTable, Object)
GAME_DEFINE_CLASS(LootRandomizerTable, Object)

namespace {

constexpr int kLootTableEntries = 30;
constexpr int kRandomizerTableEntries = 60;
constexpr int kRandomizerDepth = 5;

// The record of name when its "Class" is exactly className (case counts).
const LoadTable* RecordOfClass(const std::string& name, const char* className) {
    if (name.empty()) return nullptr;
    const LoadTable* table = Singleton<ObjectManager>::Get()->LoadTableFile(name);
    if (!table || std::strcmp(table->GetString("Class", ""), className) != 0) return nullptr;
    return table;
}

// Entries with a name and a positive weight, in key order, and their total.
template <size_t N>
void LoadWeightedList(const LoadTable& table, const NumberedKeys<N>& names, const NumberedKeys<N>& weights,
                      std::vector<LootTable::Entry>& entries, uint32_t& total) {
    for (size_t n = 1; n <= N; ++n) {
        const char* name = table.GetString(names[n], "");
        int weight = table.GetInt(weights[n], 0);
        if (*name == '\0' || weight <= 0) continue;
        entries.emplace_back(name, static_cast<uint32_t>(weight));
        total += static_cast<uint32_t>(weight);
    }
}

// The first entry whose running sum reaches roll (roll <= sum), or null.
const LootTable::Entry* FirstReaching(const std::vector<LootTable::Entry>& entries, int roll) {
    uint32_t sum = 0;
    for (const LootTable::Entry& entry : entries) {
        sum += entry.second;
        if (static_cast<uint32_t>(roll) <= sum) return &entry;
    }
    return nullptr;
}

}  // namespace

// ---- LootTable ----

void LootTable::Load(const LoadTable& table) {
    static const NumberedKeys<kLootTableEntries> lootNames("lootName"), lootWeights("lootWeight");
    static const NumberedKeys<kLootTableEntries> prefixNames("prefixRandomizerName"),
        prefixWeights("prefixRandomizerWeight");
    static const NumberedKeys<kLootTableEntries> suffixNames("suffixRandomizerName"),
        suffixWeights("suffixRandomizerWeight");

    LoadWeightedList(table, lootNames, lootWeights, loot_, totalLootWeight_);
    prefixChance_ = table.GetFloat("prefixRandomizerChance", 0.0f);
    LoadWeightedList(table, prefixNames, prefixWeights, prefixes_, prefixTotalWeight_);
    suffixChance_ = table.GetFloat("suffixRandomizerChance", 0.0f);
    LoadWeightedList(table, suffixNames, suffixWeights, suffixes_, suffixTotalWeight_);
    bothPrefixSuffix_ = static_cast<uint32_t>(table.GetInt("bothPrefixSuffix", 0));
    noPrefixNoSuffix_ = static_cast<uint32_t>(table.GetInt("noPrefixNoSuffix", 0));
    prefixOnly_ = static_cast<uint32_t>(table.GetInt("prefixOnly", 0));
    suffixOnly_ = static_cast<uint32_t>(table.GetInt("suffixOnly", 0));
}

bool LootTable::ManualLoad(const std::string& recordName) {
    const LoadTable* table = RecordOfClass(recordName, "LootTable");
    if (!table) return false;
    Load(*table);
    return true;
}

void LootTable::GetLootName(std::string& item, std::string& prefix, std::string& suffix, RandomUniform& gen) const {
    const Entry* chosen = FirstReaching(loot_, gen.IGenerate(0, static_cast<int>(totalLootWeight_)));
    if (!chosen) return;
    item = chosen->first;

    // Both affix picks are drawn even when the outcome roll then drops them.
    GetRandomizerName(prefixes_, prefixChance_, static_cast<float>(prefixTotalWeight_), prefix, gen);
    GetRandomizerName(suffixes_, suffixChance_, static_cast<float>(suffixTotalWeight_), suffix, gen);

    uint32_t roll = static_cast<uint32_t>(
        gen.IGenerate(0, static_cast<int>(bothPrefixSuffix_ + noPrefixNoSuffix_ + prefixOnly_ + suffixOnly_)));
    if (roll <= bothPrefixSuffix_) return;
    if (roll <= bothPrefixSuffix_ + prefixOnly_) {
        suffix.clear();
    } else if (roll <= bothPrefixSuffix_ + prefixOnly_ + suffixOnly_) {
        prefix.clear();
    } else {
        suffix.clear();
        prefix.clear();
    }
}

void LootTable::GetRandomizerName(const std::vector<Entry>& entries, float chance, float totalWeight, std::string& out,
                                  RandomUniform& gen) const {
    if (!(gen.FGenerateUnrounded(0.0f, 100.0f) < chance)) return;
    const Entry* chosen = FirstReaching(entries, gen.IGenerate(0, TruncateToInt32(totalWeight)));
    if (!chosen) return;
    out = chosen->first;
    ValidateSelectRandomizerRecursive(out, kRandomizerDepth, gen);
}

void LootTable::ValidateSelectRandomizerRecursive(std::string& name, int depth, RandomUniform& gen) const {
    if (name.empty()) return;
    LootRandomizerTable table;
    // A name that is no randomizer table is the affix record itself.
    if (!table.ManualLoad(name)) return;
    table.GetRandomizerName(name, gen);
    if (depth < 1) {
        gEngine->Log(1, "Recursion too deep on LootTable (%s)", name.c_str());
        return;
    }
    ValidateSelectRandomizerRecursive(name, depth - 1, gen);
}

// ---- LootRandomizerTable ----

void LootRandomizerTable::Load(const LoadTable& table) {
    static const NumberedKeys<kRandomizerTableEntries> names("randomizerName"), weights("randomizerWeight");
    entries_.reserve(entries_.size() + kRandomizerTableEntries);
    LoadWeightedList(table, names, weights, entries_, totalWeight_);
}

bool LootRandomizerTable::ManualLoad(const std::string& recordName) {
    const LoadTable* table = RecordOfClass(recordName, "LootRandomizerTable");
    if (!table) return false;
    Load(*table);
    return true;
}

void LootRandomizerTable::GetRandomizerName(std::string& out, RandomUniform& gen) const {
    const Entry* chosen = FirstReaching(entries_, gen.IGenerate(0, static_cast<int>(totalWeight_)));
    if (chosen)
        out = chosen->first;
    else
        out.clear();
}

}  // namespace GAME
