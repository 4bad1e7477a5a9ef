/*
 * Parses weighted name lists out of loot records into const forms held by shared pointer, then
 * draws names from them. ManualLoad checks a record's class before handing it to Load, and its
 * false result tells the resolving code that a name is a final record. LootTable::GetLootName
 * draws an item, then both affixes, then the outcome; an affix that names a randomizer table is
 * resolved through temporary LootRandomizerTable objects. Picking leaves the forms unchanged and
 * advances the generator, so adding, dropping or reordering a draw changes later results.
 */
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

// The first entry whose running sum reaches roll (roll <= sum), or null.
const LootTable::Entry* FirstReaching(const std::vector<LootTable::Entry>& entries, int roll) {
    uint32_t sum = 0;
    for (const LootTable::Entry& entry : entries) {
        sum += entry.second;
        // Weights 5, 15 and 20 give rolls 0 to 5 to the first entry, 6 to 20 to the second and 21
        // to 40 to the third. An empty list, or a roll above the sum, falls through to null.
        if (static_cast<uint32_t>(roll) <= sum) return &entry;
    }
    return nullptr;
}

}  // namespace

// A list of names with positive weights, in key order, and its total. (Named,
// not anonymous: the tables' forms hold it.)
namespace loot_table {
// total equals the sum of the entries' weights, and Pick relies on that for its range. Entries
// keep their own weights rather than running sums, so Append can join two lists by adding the
// totals.
struct WeightedList {
    uint32_t total = 0;
    std::vector<LootTable::Entry> entries;

    template <size_t N>
    void Read(const LoadTable& table, const NumberedKeys<N>& names, const NumberedKeys<N>& weights) {
        entries.reserve(entries.size() + N);
        for (size_t n = 1; n <= N; ++n) {
            int weight = table.GetInt(weights[n], 0);
            // A negative weight would turn into a huge unsigned one. A skipped key adds nothing to
            // total, so gaps in the numbering do no harm to the odds.
            if (weight <= 0) continue;
            const char* name = table.GetString(names[n], "");
            if (*name == '\0') continue;
            entries.emplace_back(name, static_cast<uint32_t>(weight));
            total += static_cast<uint32_t>(weight);
        }
    }
    void Append(const WeightedList& other) {
        entries.insert(entries.end(), other.entries.begin(), other.entries.end());
        total += other.total;
    }
    // One draw up to the total, then the entry it reaches.
    const LootTable::Entry* Pick(RandomUniform& gen) const {
        // With no entries the total is 0: the draw is still made and the result is null.
        return FirstReaching(entries, gen.IGenerate(0, static_cast<int>(total)));
    }
};
}  // namespace loot_table
using loot_table::WeightedList;

namespace {

// The record of name when its "Class" is exactly className (case counts).
const LoadTable* RecordOfClass(const std::string& name, const char* className) {
    if (name.empty()) return nullptr;
    const LoadTable* table = Singleton<ObjectManager>::Get()->LoadTableFile(name);
    // A record without a "Class" yields the empty default, which matches neither class name and so
    // counts as not found.
    if (!table || std::strcmp(table->GetString("Class", ""), className) != 0) return nullptr;
    return table;
}

}  // namespace

// ---- LootTable ----

struct LootTable::Form {
    WeightedList loot;
    float prefixChance = 0.0f;
    WeightedList prefixes;
    float suffixChance = 0.0f;
    WeightedList suffixes;
    // Outcome weights for the last roll of GetLootName. Unlike LootItemTableRandomizer, a loot
    // table has no broken outcome.
    uint32_t bothPrefixSuffix = 0;
    uint32_t noPrefixNoSuffix = 0;
    uint32_t prefixOnly = 0;
    uint32_t suffixOnly = 0;

    static Form Read(const LoadTable& table) {
        static const NumberedKeys<kLootTableEntries> lootNames("lootName"), lootWeights("lootWeight");
        static const NumberedKeys<kLootTableEntries> prefixNames("prefixRandomizerName"),
            prefixWeights("prefixRandomizerWeight");
        static const NumberedKeys<kLootTableEntries> suffixNames("suffixRandomizerName"),
            suffixWeights("suffixRandomizerWeight");
        Form form;
        form.loot.Read(table, lootNames, lootWeights);
        form.prefixChance = table.GetFloat("prefixRandomizerChance", 0.0f);
        form.prefixes.Read(table, prefixNames, prefixWeights);
        form.suffixChance = table.GetFloat("suffixRandomizerChance", 0.0f);
        form.suffixes.Read(table, suffixNames, suffixWeights);
        form.bothPrefixSuffix = static_cast<uint32_t>(table.GetInt("bothPrefixSuffix", 0));
        form.noPrefixNoSuffix = static_cast<uint32_t>(table.GetInt("noPrefixNoSuffix", 0));
        form.prefixOnly = static_cast<uint32_t>(table.GetInt("prefixOnly", 0));
        form.suffixOnly = static_cast<uint32_t>(table.GetInt("suffixOnly", 0));
        return form;
    }
    // The lists grow; the chances and outcome weights are the latest record's.
    void Append(const Form& other) {
        loot.Append(other.loot);
        prefixes.Append(other.prefixes);
        suffixes.Append(other.suffixes);
        prefixChance = other.prefixChance;
        suffixChance = other.suffixChance;
        bothPrefixSuffix = other.bothPrefixSuffix;
        noPrefixNoSuffix = other.noPrefixNoSuffix;
        prefixOnly = other.prefixOnly;
        suffixOnly = other.suffixOnly;
    }
};

void LootTable::Load(const LoadTable& table) {
    // Static, so it outlives the temporary tables that the resolving code makes for each name.
    static RecordForms<Form> forms;
    AddForm(form_, forms.Get(table, &Form::Read));
}

// On false the object keeps whatever it held before, since Load is not reached.
bool LootTable::ManualLoad(const std::string& recordName) {
    const LoadTable* table = RecordOfClass(recordName, "LootTable");
    if (!table) return false;
    Load(*table);
    return true;
}

void LootTable::GetLootName(std::string& item, std::string& prefix, std::string& suffix, RandomUniform& gen) const {
    // Stands in for a table that was not loaded, so such a table makes the same single draw as one
    // without loot entries.
    static const Form empty;
    const Form& f = form_ ? *form_ : empty;
    const Entry* chosen = f.loot.Pick(gen);
    if (!chosen) return;
    item = chosen->first;

    // Both affix picks are drawn even when the outcome roll then drops them.
    GetRandomizerName(f.prefixes.entries, f.prefixChance, static_cast<float>(f.prefixes.total), prefix, gen);
    GetRandomizerName(f.suffixes.entries, f.suffixChance, static_cast<float>(f.suffixes.total), suffix, gen);

    uint32_t roll = static_cast<uint32_t>(
        gen.IGenerate(0, static_cast<int>(f.bothPrefixSuffix + f.noPrefixNoSuffix + f.prefixOnly + f.suffixOnly)));
    // Weights both 10, neither 20, prefix 30 and suffix 40 give 0 to 10 both, 11 to 40 prefix, 41
    // to 80 suffix and 81 to 100 neither.
    if (roll <= f.bothPrefixSuffix) return;
    if (roll <= f.bothPrefixSuffix + f.prefixOnly) {
        // Clearing also removes a name the caller passed in, not just one picked above.
        suffix.clear();
    } else if (roll <= f.bothPrefixSuffix + f.prefixOnly + f.suffixOnly) {
        prefix.clear();
    } else {
        suffix.clear();
        prefix.clear();
    }
}

void LootTable::GetRandomizerName(const std::vector<Entry>& entries, float chance, float totalWeight, std::string& out,
                                  RandomUniform& gen) const {
    // The negated comparison makes a NaN chance fail as well, and a chance of 0 cannot pass
    // because the roll starts at 0.
    if (!(gen.FGenerateUnrounded(0.0f, 100.0f) < chance)) return;
    // The total comes as a float, which holds whole numbers exactly up to 16777216. Should
    // rounding put the roll above the real sum, no entry is found and out keeps its value.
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
    // name is both the table looked up and the result. An empty nested table clears it, and the
    // next call then stops at its first check, leaving no affix.
    table.GetRandomizerName(name, gen);
    // Tested after the pick, so a starting depth of 5 opens up to six tables. Tables that name
    // each other end here, with name left at the last pick.
    if (depth < 1) {
        gEngine->Log(1, "Recursion too deep on LootTable (%s)", name.c_str());
        return;
    }
    ValidateSelectRandomizerRecursive(name, depth - 1, gen);
}

// ---- LootRandomizerTable ----

struct LootRandomizerTable::Form : WeightedList {
    static Form Read(const LoadTable& table) {
        static const NumberedKeys<kRandomizerTableEntries> names("randomizerName"), weights("randomizerWeight");
        Form form;
        // Qualified because the static Read of Form hides the inherited one.
        form.WeightedList::Read(table, names, weights);
        return form;
    }
};

void LootRandomizerTable::Load(const LoadTable& table) {
    static RecordForms<Form> forms;
    AddForm(form_, forms.Get(table, &Form::Read));
}

bool LootRandomizerTable::ManualLoad(const std::string& recordName) {
    const LoadTable* table = RecordOfClass(recordName, "LootRandomizerTable");
    if (!table) return false;
    Load(*table);
    return true;
}

void LootRandomizerTable::GetRandomizerName(std::string& out, RandomUniform& gen) const {
    static const Form empty;
    // An empty table still makes its draw.
    const Entry* chosen = (form_ ? *form_ : empty).Pick(gen);
    // Clearing matters to ValidateSelectRandomizerRecursive: with the old name left in out, it
    // would load the same table again.
    if (chosen)
        out = chosen->first;
    else
        out.clear();
}

}  // namespace GAME
