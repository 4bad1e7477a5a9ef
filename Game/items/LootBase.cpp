/*
 * Supplies the default behaviour of loot tables, which leaves the caller's names alone, and the
 * weighted list that derived tables pick from. Weights are stored as running sums, so a pick needs
 * one roll and one forward scan.
 */
#include "Game/items/LootBase.h"

#include "Engine/LoadTable.h"
#include "Game/items/LootCommon.h"

namespace GAME {

GAME_DEFINE_CLASS(LootBase, Object)

void LootBase::GetLootName(std::string&, std::string&, std::string&, RandomUniform&, int&) {}

void LootBase::SetLevel(uint32_t, uint32_t) {}

void LootBase::OverrideTest(std::string&, std::string&, std::string&, RandomUniform&) {}

LootBase::CumulativeList LootBase::CumulativeList::Read(const LoadTable& table) {
    static const NumberedKeys<30> names("lootName"), weights("lootWeight");
    CumulativeList list;
    list.entries.reserve(30);
    uint32_t sum = 0;
    for (size_t n = 1; n <= 30; ++n) {
        int weight = table.GetInt(weights[n], 0);
        if (weight <= 0) continue;
        const char* name = table.GetString(names[n], "");
        if (*name == '\0') continue;
        // Weights 10, 0 and 30 store the sums 10 and 40: rolls 0 to 9 take the first entry, 10 to
        // 39 the third key's, and 40 finds none.
        sum += static_cast<uint32_t>(weight);
        list.entries.emplace_back(sum, name);
    }
    return list;
}

void LootBase::CumulativeList::Append(const CumulativeList& other) {
    entries.insert(entries.end(), other.entries.begin(), other.entries.end());
}

const LootBase::CumulativeEntry* LootBase::CumulativeList::FirstAbove(int roll) const {
    for (const CumulativeEntry& entry : entries)
        if (entry.first > static_cast<uint32_t>(roll)) return &entry;
    return nullptr;
}

void LootBase::LoadCumulativeList(const LoadTable& table, std::shared_ptr<const CumulativeList>& list) {
    static RecordForms<CumulativeList> forms;
    // The parsed form is shared between tables; AddForm merges a second record into a new copy and
    // so leaves the shared one unchanged.
    AddForm(list, forms.Get(table, &CumulativeList::Read));
}

}  // namespace GAME
