#pragma once
// The prefix, suffix and broken-affix lists that an item table reads from its
// own record each time it picks: an outcome roll chooses which lists are asked,
// each list makes a chance roll and a cumulative-weight pick of a randomizer table.
#include <cstdint>
#include <memory>
#include <string>

namespace GAME {

class RandomUniform;
struct RandomizerWeightModifiers;

class LootItemTableRandomizer {
public:
    // The numbered keys of each list: "prefixRandomizerName1" to "…15".
    static constexpr uint32_t TableIterations = 15;

    struct OutcomeWeights {
        uint32_t bothPrefixSuffix = 0;
        uint32_t noPrefixNoSuffix = 0;
        uint32_t prefixOnly = 0;
        uint32_t suffixOnly = 0;
        uint32_t brokenOnly = 0;
        bool operator==(const OutcomeWeights&) const = default;
    };

    virtual ~LootItemTableRandomizer() = default;

    // Any record will do: the lists live in the record of the table using them.
    virtual void LoadFromDatabase(const std::string& recordName);
    // A broken affix is delivered in prefix; a name not picked keeps the caller's value.
    virtual void GetRandomizerNames(std::string& prefix, std::string& suffix, RandomUniform& gen);
    // The test mode: every chance 100, only "both" and "broken" outcomes.
    virtual void OverrideWeightsAndChance();
    // The broken outcome's weight moves to "neither".
    virtual void SetNoBrokenItems();
    // Each outcome weight w becomes w + m * w / 100 (never below 0).
    virtual void SetWeightModifiers(const RandomizerWeightModifiers& modifiers);

    const OutcomeWeights& GetOutcomeWeights() const { return weights_; }

protected:
    void GetPrefixTable(std::string& out, RandomUniform& gen) const;
    void GetSuffixTable(std::string& out, RandomUniform& gen) const;
    void GetBrokenTable(std::string& out, RandomUniform& gen) const;

private:
    struct Lists;  // the three lists of the record, shared by every user of it
    std::shared_ptr<const Lists> lists_;
    float prefixChance_ = 0.0f;
    float suffixChance_ = 0.0f;
    float brokenChance_ = 0.0f;
    OutcomeWeights weights_;
};

}  // namespace GAME
