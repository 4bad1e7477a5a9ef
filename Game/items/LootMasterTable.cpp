/*
 * Draws one record name from a cumulative weight list and hands the request to a temporary object
 * made from it. The level, broken-item setting and weight modifiers are passed along, so they must
 * be set before GetLootName.
 */
#include "Game/items/LootMasterTable.h"

#include "Engine/Engine.h"
#include "Engine/ObjectManager.h"
#include "Game/core/RandomUniform.h"

namespace GAME {

GAME_DEFINE_CLASS(LootMasterTable, LootBase)

void LootMasterTable::Load(const LoadTable& table) { LoadCumulativeList(table, entries_); }

void LootMasterTable::SetLevel(uint32_t parentLevel, uint32_t averagePlayerLevel) {
    parentLevel_ = parentLevel;
    averagePlayerLevel_ = averagePlayerLevel;
}

void LootMasterTable::GetLootName(std::string& item, std::string& prefix, std::string& suffix, RandomUniform& gen,
                                  int& iterations) {
    if (!entries_ || entries_->entries.empty() || iterations <= 0) return;
    // Spent through the caller's reference, so nested master tables share one count and a list
    // that leads back to itself still ends.
    --iterations;
    uint32_t last = entries_->entries.back().first;
    // For running sums 10 and 40 the range is 0 to 39. A last sum of 0 is handled apart because
    // the unsigned subtraction would wrap.
    const CumulativeEntry* chosen = entries_->FirstAbove(gen.IGenerate(0, last == 0 ? 0 : static_cast<int>(last - 1)));
    if (!chosen) return;

    ObjectManager* objects = Singleton<ObjectManager>::Get();
    LootBase* table = objects->CreateObjectFromFile<LootBase>(chosen->second, 0, true);
    if (!table) {
        gEngine->Log(1, "LootMasterTable: Unable to create LootBase (%s)", chosen->second.c_str());
        return;
    }
    table->SetLevel(parentLevel_, averagePlayerLevel_);
    table->SetNoBrokenItems(noBrokenItems_);
    table->SetRandomizerWeightModifiers(modifiers_);
    table->GetLootName(item, prefix, suffix, gen, iterations);
    objects->DestroyObjectEx(table, "Project/Game/LootMasterTable", 102);
}

}  // namespace GAME
