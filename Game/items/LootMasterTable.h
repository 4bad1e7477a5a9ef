#pragma once
// A weighted list of further loot records: the drawn one is made, asked for
// the names and destroyed, each level of nesting spending the shared budget.
#include <cstdint>
#include <string>
#include <vector>

#include "Game/items/LootBase.h"

namespace GAME {

class LootMasterTable : public LootBase {
    GAME_DECLARE_CLASS()
public:
    void Load(const LoadTable& table) override;
    // Nothing without entries or budget; otherwise spends one from iterations.
    void GetLootName(std::string& item, std::string& prefix, std::string& suffix, RandomUniform& gen,
                     int& iterations) override;
    // Passed on to the table drawn.
    void SetLevel(uint32_t parentLevel, uint32_t averagePlayerLevel) override;

private:
    std::shared_ptr<const CumulativeList> entries_;
    uint32_t parentLevel_ = 0;
    uint32_t averagePlayerLevel_ = 0;
};

}  // namespace GAME
