#include "Game/items/LootItemTableRandomizer.h"

#include <algorithm>

#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Game/core/RandomUniform.h"
#include "Game/items/ItemEnums.h"
#include "Game/items/LootCommon.h"
#include "Game/items/LootTable.h"

namespace GAME {

namespace {

constexpr size_t kKeys = LootItemTableRandomizer::TableIterations;

// w + m * w / 100, worked wide and kept within 0 … 2^32 - 1: a negative
// percentage lowers the weight instead of wrapping it to a huge one.
uint32_t ApplyModifier(uint32_t weight, int32_t percent) {
    int64_t raised = static_cast<int64_t>(weight) + static_cast<int64_t>(percent) * weight / 100;
    return static_cast<uint32_t>(std::clamp<int64_t>(raised, 0, UINT32_MAX));
}

}  // namespace

void LootItemTableRandomizer::LoadFromDatabase(const std::string& recordName) {
    static const NumberedKeys<kKeys> prefixNames("prefixRandomizerName"), prefixWeights("prefixRandomizerWeight");
    static const NumberedKeys<kKeys> suffixNames("suffixRandomizerName"), suffixWeights("suffixRandomizerWeight");
    static const NumberedKeys<kKeys> brokenNames("brokenRandomizerName"), brokenWeights("brokenRandomizerWeight");

    const LoadTable& table = Singleton<ObjectManager>::Get()->GetLoadTable(recordName);
    prefixChance_ = table.GetFloat("prefixRandomizerChance", 0.0f);
    suffixChance_ = table.GetFloat("suffixRandomizerChance", 0.0f);
    brokenChance_ = table.GetFloat("brokenRandomizerChance", 0.0f);
    weights_.bothPrefixSuffix = static_cast<uint32_t>(table.GetInt("bothPrefixSuffix", 0));
    weights_.noPrefixNoSuffix = static_cast<uint32_t>(table.GetInt("noPrefixNoSuffix", 0));
    weights_.prefixOnly = static_cast<uint32_t>(table.GetInt("prefixOnly", 0));
    weights_.suffixOnly = static_cast<uint32_t>(table.GetInt("suffixOnly", 0));
    weights_.brokenOnly = static_cast<uint32_t>(table.GetInt("brokenOnly", 0));

    prefixes_.reserve(prefixes_.size() + kKeys);
    suffixes_.reserve(suffixes_.size() + kKeys);
    broken_.reserve(broken_.size() + kKeys);
    uint32_t prefixSum = 0, suffixSum = 0, brokenSum = 0;
    auto add = [&table](const char* nameKey, const char* weightKey, uint32_t& sum, std::vector<Entry>& list) {
        int weight = table.GetInt(weightKey, 0);
        if (weight <= 0) return;
        const char* name = table.GetString(nameKey, "");
        if (*name == '\0') return;
        sum += static_cast<uint32_t>(weight);
        list.emplace_back(sum, name);
    };
    for (size_t n = 1; n <= kKeys; ++n) {
        add(prefixNames[n], prefixWeights[n], prefixSum, prefixes_);
        add(suffixNames[n], suffixWeights[n], suffixSum, suffixes_);
        add(brokenNames[n], brokenWeights[n], brokenSum, broken_);
    }
}

void LootItemTableRandomizer::GetRandomizerNames(std::string& prefix, std::string& suffix, RandomUniform& gen) {
    const OutcomeWeights& w = weights_;
    uint32_t roll = static_cast<uint32_t>(gen.IGenerate(
        0, static_cast<int>(w.bothPrefixSuffix + w.noPrefixNoSuffix + w.prefixOnly + w.suffixOnly + w.brokenOnly)));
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

void LootItemTableRandomizer::OverrideWeightsAndChance() {
    prefixChance_ = suffixChance_ = brokenChance_ = 100.0f;
    weights_ = {100, 0, 0, 0, 100};
}

void LootItemTableRandomizer::SetNoBrokenItems() {
    weights_.noPrefixNoSuffix += weights_.brokenOnly;
    weights_.brokenOnly = 0;
}

void LootItemTableRandomizer::SetWeightModifiers(const RandomizerWeightModifiers& m) {
    weights_.bothPrefixSuffix = ApplyModifier(weights_.bothPrefixSuffix, m.bothPrefixSuffix);
    weights_.noPrefixNoSuffix = ApplyModifier(weights_.noPrefixNoSuffix, m.noPrefixNoSuffix);
    weights_.prefixOnly = ApplyModifier(weights_.prefixOnly, m.prefixOnly);
    weights_.suffixOnly = ApplyModifier(weights_.suffixOnly, m.suffixOnly);
    weights_.brokenOnly = ApplyModifier(weights_.brokenOnly, m.brokenOnly);
}

void LootItemTableRandomizer::PickFrom(const std::vector<Entry>& entries, float chance, std::string& out,
                                       RandomUniform& gen) const {
    if (entries.empty()) return;
    if (gen.FGenerateUnrounded(0.0f, 100.0f) > chance) return;
    uint32_t roll = static_cast<uint32_t>(gen.IGenerate(0, static_cast<int>(entries.back().first - 1)));
    auto chosen = std::find_if(entries.begin(), entries.end(), [roll](const Entry& e) { return e.first > roll; });
    if (chosen == entries.end()) return;
    // Its draw is made even when the entry names no randomizer table (then empty).
    LootRandomizerTable table;
    table.ManualLoad(chosen->second);
    table.GetRandomizerName(out, gen);
}

}  // namespace GAME
