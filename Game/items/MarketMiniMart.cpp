/*
 * Rolls the goods of one merchant category: a count is drawn between the record's bounds, the loot
 * table for the level is created, and that many tries each add at most one distinct good to
 * staged_. That vector is only a buffer, which Refresh passes on through UploadItems and Draw
 * swaps out to its caller; both leave it empty for the next run. The order of the generator draws
 * is part of the result, so adding, dropping or moving one changes the goods that follow.
 */
#include "Game/items/MarketMiniMart.h"

#include <cstdio>

#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Game/core/RandomUniform.h"
#include "Game/items/LootBase.h"
#include "Game/items/MarketClient.h"

namespace GAME {

void MarketMiniMart::Refresh(const LoadTable& record, unsigned level, RandomUniform& gen) {
    Stage(record, level, gen);
    UploadItems();
}

void MarketMiniMart::Draw(const LoadTable& record, unsigned level, RandomUniform& gen,
                          std::vector<ItemReplicaInfo>& goods) {
    Stage(record, level, gen);
    // The caller's old contents land in staged_ through the swap, so the clear after it is what
    // keeps them out of the next run.
    goods.swap(staged_);
    staged_.clear();
}

void MarketMiniMart::Stage(const LoadTable& record, unsigned level, RandomUniform& gen) {
    const int count = gen.IGenerate(static_cast<int>(GetNumItemsMin(record)), static_cast<int>(GetNumItemsMax(record)));
    const std::string name = GetTableName(record, level);
    if (!name.empty()) {
        ObjectManager& objects = *Singleton<ObjectManager>::Get();
        if (LootBase* table = objects.CreateObjectFromFile<LootBase>(name, 0, true)) {
            table->SetNoBrokenItems(true);
            table->SetLevel(level, level);
            // The count is of tries, not goods: LoadItem may stage nothing, and a count of 0 or
            // less skips the loop.
            for (int i = 0; i < count; ++i) LoadItem(table, gen);
            objects.DestroyObjectEx(table, "Project/Game/MarketMiniMart", 136);
        }
    }
}

void MarketMiniMart::LoadItem(LootBase* table, RandomUniform& gen) {
    ItemReplicaInfo info;
    int budget = 5;
    bool unique = false;
    // The names are written in place: one an attempt leaves alone keeps the
    // previous attempt's value, and all attempts spend one nesting budget.
    for (int attempt = 0; attempt < 5; ++attempt) {
        table->GetLootName(info.baseName, info.prefixName, info.suffixName, gen, budget);
        if (IsUnique(info.baseName, info.prefixName, info.suffixName)) {
            unique = true;
            break;
        }
    }
    // An empty base name matches nothing staged, so it ends the attempts as unique and is dropped
    // here, before a seed is drawn for it.
    if (!unique || info.baseName.empty()) return;
    info.seed = static_cast<uint32_t>(gen.IGenerate(1, 32767));
    staged_.push_back(std::move(info));
}

bool MarketMiniMart::IsUnique(const std::string& base, const std::string& prefix, const std::string& suffix) const {
    for (const ItemReplicaInfo& staged : staged_)
        if (staged.baseName == base && staged.prefixName == prefix && staged.suffixName == suffix) return false;
    return true;
}

void MarketMiniMart::UploadItems() {
    // Without a market the staged goods are discarded, not kept for a later upload.
    if (market_)
        for (const ItemReplicaInfo& info : staged_) market_->AddPendingStock(info);
    staged_.clear();
}

unsigned MarketCategory::GetNumItemsMin(const LoadTable& record) const {
    // Used categories answer 0 for both bounds without reading the record, and their empty table
    // name makes Stage create no table.
    return keys_.kind == MarketCategoryKeys::Used ? 0u : static_cast<unsigned>(record.GetInt(keys_.minKey, 0));
}

unsigned MarketCategory::GetNumItemsMax(const LoadTable& record) const {
    return keys_.kind == MarketCategoryKeys::Used ? 0u : static_cast<unsigned>(record.GetInt(keys_.maxKey, 0));
}

std::string MarketCategory::GetTableName(const LoadTable& record, unsigned level) const {
    if (keys_.kind == MarketCategoryKeys::Used) return {};
    char key[256];
    if (keys_.kind == MarketCategoryKeys::Static)
        std::snprintf(key, sizeof key, "marketStaticTable%u", level);
    else
        std::snprintf(key, sizeof key, "%s%u", keys_.tableStem, level);
    // For example, Axe at level 3 reads "marketAxeTable3"; a missing key gives an empty name,
    // which Stage takes as no goods.
    return record.GetString(key, "");
}

void MarketCategory::UploadItems() {
    if (keys_.kind != MarketCategoryKeys::Static) {
        MarketMiniMart::UploadItems();
        return;
    }
    if (market_)
        for (const ItemReplicaInfo& info : staged_) market_->AddPendingFixed(info);
    staged_.clear();
}

// Adjacent literals join into the record keys: the stem "Axe" gives "marketNumAxeMin",
// "marketNumAxeMax" and "marketAxeTable".
#define GAME_DEFINE_MARKET_CATEGORY(Class, type, kind, stem)                                              \
    const MarketCategoryKeys Class::kKeys = {type, MarketCategoryKeys::kind, "marketNum" stem "Min", \
                                             "marketNum" stem "Max", "market" stem "Table"};
GAME_MARKET_CATEGORIES(GAME_DEFINE_MARKET_CATEGORY)
#undef GAME_DEFINE_MARKET_CATEGORY

}  // namespace GAME
