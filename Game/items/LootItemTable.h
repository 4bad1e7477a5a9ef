#pragma once
// Item tables: lists of item records picked by weight, their affixes picked
// by the randomizer lists of the table's own record. The dynamic table
// weighs its items by a bell curve around a target level from its formulas.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Game/core/DesignerEquation.h"
#include "Game/items/LootBase.h"

namespace GAME {

class LootItemTable_DynWeight : public LootBase, public EquationInterface<float> {
    GAME_DECLARE_CLASS()
public:
    struct Entry {
        std::string_view name;  // held by the table's shared item lists
        uint32_t level = 0;
        uint32_t weight = 0;
        bool valid = false;
    };

    LootItemTable_DynWeight();
    ~LootItemTable_DynWeight() override;

    void Load(const LoadTable& table) override;
    // Validity and weights are worked out once, on the first pick, from the
    // levels set before it.
    void GetLootName(std::string& item, std::string& prefix, std::string& suffix, RandomUniform& gen,
                     int& iterations) override;
    void SetLevel(uint32_t parentLevel, uint32_t averagePlayerLevel) override;
    // No weights or levels apply; the override index moves on by one.
    void OverrideTest(std::string& item, std::string& prefix, std::string& suffix, RandomUniform& gen) override;
    bool GetDesignerVariable(const char* name, float& value) override;

    const std::vector<Entry>& GetEntries() const { return entries_; }
    uint32_t GetTotalWeight() const { return totalWeight_; }

protected:
    void ProcessTableData();
    // Entries within [minimum, maximum]; when none is, exactly one.
    void SetValidItemLevel(int32_t minimum, int32_t maximum);
    // Scales each valid entry's weight by the bell value of its distance
    // from target and sums the valid weights.
    void SetDynamicWeights(int32_t target);

private:
    // A formula's value + 0.5 (0 without formula), clamped to the listed levels.
    int32_t ClampedLevel(const DesignerEquation<float>* equation) const;

    struct ItemList;  // the record's item names and levels, read once per record
    std::vector<std::shared_ptr<const ItemList>> itemLists_;
    int32_t defaultWeight_ = 0;
    std::vector<float> bellCurve_;
    std::vector<Entry> entries_;
    uint32_t totalWeight_ = 0;
    int32_t lowestLevel_ = 0xFFFFFF;
    int32_t highestLevel_ = 0;
    uint32_t parentLevel_ = 0;
    uint32_t averagePlayerLevel_ = 0;
    int32_t gameDifficulty_ = 0;
    bool processed_ = false;
    std::unique_ptr<DesignerEquation<float>> minItemLevelEquation_;
    std::unique_ptr<DesignerEquation<float>> maxItemLevelEquation_;
    std::unique_ptr<DesignerEquation<float>> targetLevelEquation_;
    uint32_t overrideIndex_ = 0;
};

class LootItemTable_FixedWeight : public LootBase {
    GAME_DECLARE_CLASS()
public:
    // The numbered keys: "lootName1" to "lootName30".
    static constexpr uint32_t TableIterations = 30;

    void Load(const LoadTable& table) override;
    void GetLootName(std::string& item, std::string& prefix, std::string& suffix, RandomUniform& gen,
                     int& iterations) override;
    void OverrideTest(std::string& item, std::string& prefix, std::string& suffix, RandomUniform& gen) override;

private:
    std::shared_ptr<const CumulativeList> entries_;
    uint32_t overrideIndex_ = 0;
};

}  // namespace GAME
