#include "Game/items/LootBase.h"

#include "Engine/LoadTable.h"
#include "Game/items/LootCommon.h"

namespace GAME {

GAME_DEFINE_CLASS(LootBase, Object)

void LootBase::GetLootName(std::string&, std::string&, std::string&, RandomUniform&, int&) {}

void LootBase::SetLevel(uint32_t, uint32_t) {}

void LootBase::OverrideTest(std::string&, std::string&, std::string&, RandomUniform&) {}

void LootBase::LoadCumulativeList(const LoadTable& table, std::vector<CumulativeEntry>& entries) {
    static const NumberedKeys<30> names("lootName"), weights("lootWeight");
    entries.reserve(entries.size() + 30);
    uint32_t sum = entries.empty() ? 0 : entries.back().first;
    for (size_t n = 1; n <= 30; ++n) {
        int weight = table.GetInt(weights[n], 0);
        if (weight <= 0) continue;
        const char* name = table.GetString(names[n], "");
        if (*name == '\0') continue;
        sum += static_cast<uint32_t>(weight);
        entries.emplace_back(sum, name);
    }
}

const LootBase::CumulativeEntry* LootBase::FirstAbove(const std::vector<CumulativeEntry>& entries, int roll) {
    for (const CumulativeEntry& entry : entries)
        if (entry.first > static_cast<uint32_t>(roll)) return &entry;
    return nullptr;
}

}  // namespace GAME
