#pragma once
// The loot records the engine makes by class name: given a generator, one
// yields an item record name with a prefix and a suffix record name.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Object.h"
#include "Game/items/ItemEnums.h"

namespace GAME {

class RandomUniform;

class LootBase : public Object {
    GAME_DECLARE_CLASS()
public:
    void Load(const LoadTable&) override {}
    // Writes the chosen names; a name not chosen keeps the caller's value.
    // iterations is the nesting budget that master tables share and spend.
    virtual void GetLootName(std::string& item, std::string& prefix, std::string& suffix, RandomUniform& gen,
                             int& iterations);
    // The level of the dropping creature or container, then the average player level.
    virtual void SetLevel(uint32_t parentLevel, uint32_t averagePlayerLevel);
    // A test pick that walks every listed item in turn with a full affix roll.
    virtual void OverrideTest(std::string& item, std::string& prefix, std::string& suffix, RandomUniform& gen);
    virtual void SetNoBrokenItems(bool noBrokenItems) { noBrokenItems_ = noBrokenItems; }
    virtual void SetRandomizerWeightModifiers(const RandomizerWeightModifiers& modifiers) { modifiers_ = modifiers; }

protected:
    using CumulativeEntry = std::pair<uint32_t, std::string>;  // running sum of weights, record name

    // "lootName1"/"lootWeight1" to 30: the entries with a name and a positive weight.
    struct CumulativeList {
        std::vector<CumulativeEntry> entries;
        static CumulativeList Read(const LoadTable& table);
        void Append(const CumulativeList& other);
        // The first entry whose running sum exceeds roll, or null.
        const CumulativeEntry* FirstAbove(int roll) const;
    };
    static void LoadCumulativeList(const LoadTable& table, std::shared_ptr<const CumulativeList>& list);

    bool noBrokenItems_ = false;
    RandomizerWeightModifiers modifiers_;
};

}  // namespace GAME
