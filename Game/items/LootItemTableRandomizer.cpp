/*
 * Gives an item table its affix names in two stages: GetRandomizerNames rolls one outcome, and the
 * list getters it then calls each go through PickFrom. LoadFromDatabase has to run first: it takes
 * the parsed lists as a shared const object and copies the chances and outcome weights into
 * members. The methods that adjust weights change those copies, so they belong after a load, which
 * overwrites them. All rolls come from the caller's generator, so the order of the draws affects
 * the result.
 */
#include "Game/items/LootItemTableRandomizer.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Game/core/RandomUniform.h"
#include "Game/items/ItemEnums.h"
#include "Game/items/LootCommon.h"
#include "Game/items/LootTable.h"

namespace GAME {

namespace {

constexpr size_t kKeys = LootItemTableRandomizer::TableIterations;

// Entries hold the running sum of the weights up to and including their own.
using CumulativeList = std::vector<std::pair<uint32_t, std::string>>;

// No draw on an empty list; a chance roll that passes at r <= chance; the
// first entry whose sum exceeds a roll drawn up to the last sum - 1; then that
// randomizer table's own pick (empty, its draw still made, when the entry
// names no randomizer table).
void PickFrom(const CumulativeList& entries, float chance, std::string& out, RandomUniform& gen) {
    if (entries.empty()) return;
    if (gen.FGenerateUnrounded(0.0f, 100.0f) > chance) return;
    uint32_t roll = DrawRollBelow(gen, entries.back().first);
    // For weights 10, 30 and 60 the sums are 10, 40 and 100: roll 9 takes the first entry, roll 10
    // the second and roll 99 the third. The strict comparison gives each entry as many rolls as
    // its weight.
    auto chosen = std::find_if(entries.begin(), entries.end(), [roll](const auto& e) { return e.first > roll; });
    if (chosen == entries.end()) return;
    LootRandomizerTable table;
    table.ManualLoad(chosen->second);
    // One level is resolved here: if the picked name is itself a randomizer table, it is returned
    // unopened.
    table.GetRandomizerName(out, gen);
}

// w + m * w / 100, worked wide and kept within 0 … 2^32 - 1: a negative
// percentage lowers the weight instead of wrapping it to a huge one.
uint32_t ApplyModifier(uint32_t weight, int32_t percent) {
    // Weight 200 with -50 gives 200 - 100 = 100, and with -150 gives -100, which becomes 0. The
    // division drops fractions, so weight 5 with 10 stays 5.
    int64_t raised = static_cast<int64_t>(weight) + static_cast<int64_t>(percent) * weight / 100;
    return static_cast<uint32_t>(std::clamp<int64_t>(raised, 0, UINT32_MAX));
}

}  // namespace

struct LootItemTableRandomizer::Lists {
    CumulativeList prefixes, suffixes, broken;
    float prefixChance = 0.0f, suffixChance = 0.0f, brokenChance = 0.0f;
    OutcomeWeights weights;

    static Lists Read(const LoadTable& table) {
        static const NumberedKeys<kKeys> prefixNames("prefixRandomizerName"), prefixWeights("prefixRandomizerWeight");
        static const NumberedKeys<kKeys> suffixNames("suffixRandomizerName"), suffixWeights("suffixRandomizerWeight");
        static const NumberedKeys<kKeys> brokenNames("brokenRandomizerName"), brokenWeights("brokenRandomizerWeight");
        Lists lists;
        lists.prefixChance = table.GetFloat("prefixRandomizerChance", 0.0f);
        lists.suffixChance = table.GetFloat("suffixRandomizerChance", 0.0f);
        lists.brokenChance = table.GetFloat("brokenRandomizerChance", 0.0f);
        lists.weights.bothPrefixSuffix = static_cast<uint32_t>(table.GetInt("bothPrefixSuffix", 0));
        lists.weights.noPrefixNoSuffix = static_cast<uint32_t>(table.GetInt("noPrefixNoSuffix", 0));
        lists.weights.prefixOnly = static_cast<uint32_t>(table.GetInt("prefixOnly", 0));
        lists.weights.suffixOnly = static_cast<uint32_t>(table.GetInt("suffixOnly", 0));
        lists.weights.brokenOnly = static_cast<uint32_t>(table.GetInt("brokenOnly", 0));

        uint32_t prefixSum = 0, suffixSum = 0, brokenSum = 0;
        auto add = [&table](const char* nameKey, const char* weightKey, uint32_t& sum, CumulativeList& list) {
            int weight = table.GetInt(weightKey, 0);
            // A negative weight cast to unsigned would be huge and break the rising order of the
            // sums. Skipping also permits gaps in the numbering: weights 10, 0 and 30 store the
            // sums 10 and 40.
            if (weight <= 0) return;
            const char* name = table.GetString(nameKey, "");
            if (*name == '\0') return;
            sum += static_cast<uint32_t>(weight);
            list.emplace_back(sum, name);
        };
        for (size_t n = 1; n <= kKeys; ++n) {
            add(prefixNames[n], prefixWeights[n], prefixSum, lists.prefixes);
            add(suffixNames[n], suffixWeights[n], suffixSum, lists.suffixes);
            add(brokenNames[n], brokenWeights[n], brokenSum, lists.broken);
        }
        return lists;
    }
    void Append(const Lists& other) {
        prefixes.insert(prefixes.end(), other.prefixes.begin(), other.prefixes.end());
        suffixes.insert(suffixes.end(), other.suffixes.begin(), other.suffixes.end());
        broken.insert(broken.end(), other.broken.begin(), other.broken.end());
    }
};

void LootItemTableRandomizer::LoadFromDatabase(const std::string& recordName) {
    static RecordForms<Lists> forms;
    std::shared_ptr<const Lists> loaded = forms.Get(Singleton<ObjectManager>::Get()->GetLoadTable(recordName), &Lists::Read);
    prefixChance_ = loaded->prefixChance;
    suffixChance_ = loaded->suffixChance;
    brokenChance_ = loaded->brokenChance;
    weights_ = loaded->weights;
    // Comes last because loaded may be empty once moved from, and the lines above still read it.
    AddForm(lists_, std::move(loaded));
}

void LootItemTableRandomizer::GetRandomizerNames(std::string& prefix, std::string& suffix, RandomUniform& gen) {
    const OutcomeWeights& w = weights_;
    uint32_t roll = static_cast<uint32_t>(gen.IGenerate(
        0, static_cast<int>(w.bothPrefixSuffix + w.noPrefixNoSuffix + w.prefixOnly + w.suffixOnly + w.brokenOnly)));
    // The branches split the range in this order, and rolls past the last one mean neither name.
    // Weights both 10, neither 20, prefix 30, suffix 40 and broken 50 give 0 to 10 both, 11 to 40
    // prefix, 41 to 80 suffix, 81 to 130 broken and 131 to 150 neither.
    if (roll <= w.bothPrefixSuffix) {
        GetPrefixTable(prefix, gen);
        GetSuffixTable(suffix, gen);
    } else if (roll <= w.bothPrefixSuffix + w.prefixOnly) {
        GetPrefixTable(prefix, gen);
    } else if (roll <= w.bothPrefixSuffix + w.prefixOnly + w.suffixOnly) {
        GetSuffixTable(suffix, gen);
    } else if (roll <= w.bothPrefixSuffix + w.prefixOnly + w.suffixOnly + w.brokenOnly) {
        GetBrokenTable(prefix, gen);
    }
}

void LootItemTableRandomizer::GetPrefixTable(std::string& out, RandomUniform& gen) const {
    // Before a load there are no lists, so no draw is made and out is unchanged.
    if (lists_) PickFrom(lists_->prefixes, prefixChance_, out, gen);
}

void LootItemTableRandomizer::GetSuffixTable(std::string& out, RandomUniform& gen) const {
    if (lists_) PickFrom(lists_->suffixes, suffixChance_, out, gen);
}

void LootItemTableRandomizer::GetBrokenTable(std::string& out, RandomUniform& gen) const {
    if (lists_) PickFrom(lists_->broken, brokenChance_, out, gen);
}

void LootItemTableRandomizer::OverrideWeightsAndChance() {
    prefixChance_ = suffixChance_ = brokenChance_ = 100.0f;
    // The values follow the declaration order of OutcomeWeights, so moving a field there would
    // change their meaning here.
    weights_ = {100, 0, 0, 0, 100};
}

void LootItemTableRandomizer::SetNoBrokenItems() {
    // The sum of the weights stays the same, so the other outcomes keep their odds; the addition
    // must precede the reset.
    weights_.noPrefixNoSuffix += weights_.brokenOnly;
    weights_.brokenOnly = 0;
}

// Works on the current weights, so repeated calls compound: 200 with 50 becomes 300, then 450.
// After SetNoBrokenItems the moved weight follows the modifier for noPrefixNoSuffix.
void LootItemTableRandomizer::SetWeightModifiers(const RandomizerWeightModifiers& m) {
    weights_.bothPrefixSuffix = ApplyModifier(weights_.bothPrefixSuffix, m.bothPrefixSuffix);
    weights_.noPrefixNoSuffix = ApplyModifier(weights_.noPrefixNoSuffix, m.noPrefixNoSuffix);
    weights_.prefixOnly = ApplyModifier(weights_.prefixOnly, m.prefixOnly);
    weights_.suffixOnly = ApplyModifier(weights_.suffixOnly, m.suffixOnly);
    weights_.brokenOnly = ApplyModifier(weights_.brokenOnly, m.brokenOnly);
}

}  // namespace GAME
