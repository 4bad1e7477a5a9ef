/*
 * Turns a pool record and a difficulty budget into created creatures. LoadFromFile fills the two
 * entry lists with costs worked out by the parent proxy, so SetParent has to come first; RunPool
 * then adjusts the counts and spends part of the budget on champions and the rest on ordinary
 * entries. Within a part, must-spawn entries come first, then weighted picks within the budget,
 * then the least difficult entries to make up a missing minimum. Picks lower an entry's limit, and
 * the created ids gather in objects_.
 */
#include "Game/world/ProxyPool.h"

#include <cstdio>

#include "Engine/Engine.h"
#include "Engine/Entity.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/LootCommon.h"
#include "Game/world/Proxy.h"

namespace GAME {

namespace {
// The keys of entry numbers 1 to 30, ordinary and champion; built once and kept.
struct KeyTables {
    ProxyPool::ProxySelectionNameSet ordinary[ProxyPool::kNumEntries];
    ProxyPool::ProxySelectionNameSet champion[ProxyPool::kNumEntries];

    KeyTables() {
        for (unsigned i = 0; i < ProxyPool::kNumEntries; ++i) {
            Fill(ordinary[i], "", i + 1);
            Fill(champion[i], "Champion", i + 1);
        }
    }
    // Number 7 gives "name7" for an ordinary entry and "nameChampion7" for a champion. The buffers
    // are sized for two digits: "limitChampion30" with its terminator fills the 16 characters of
    // limit, so a three-digit number would be cut short there.
    static void Fill(ProxyPool::ProxySelectionNameSet& set, const char* kind, unsigned number) {
        std::snprintf(set.name, sizeof set.name, "name%s%u", kind, number);
        std::snprintf(set.weight, sizeof set.weight, "weight%s%u", kind, number);
        std::snprintf(set.difficulty, sizeof set.difficulty, "difficulty%s%u", kind, number);
        std::snprintf(set.difficultyCutoff, sizeof set.difficultyCutoff, "difficultyCutoff%s%u", kind, number);
        std::snprintf(set.limit, sizeof set.limit, "limit%s%u", kind, number);
        std::snprintf(set.alwaysSpawn, sizeof set.alwaysSpawn, "alwaysSpawn%s%u", kind, number);
    }
};

const KeyTables& Keys() {
    static const KeyTables tables;
    return tables;
}

// A count adjusted by the game engine's per-difficulty addend and percentage,
// then by the pool's formula; a result below 0 counts as 0.
uint32_t AdjustCount(Proxy* parent, uint32_t count, const char* addKey, const char* modifierKey,
                     const std::string& formula, int difficulty) {
    const LoadTable& game = gGameEngine->GetDatabase();
    // With a count of 4, an addend of 2 and a modifier of 150 the value goes from 6 to 9 before
    // the formula sees it. A modifier of 0 or less leaves the value unscaled.
    int value = TruncateToInt32(static_cast<float>(count) + game.GetFloatAt(addKey, difficulty, 0.0f));
    float modifier = game.GetFloatAt(modifierKey, difficulty, 0.0f);
    if (modifier > 0.0f) value = TruncateToInt32(modifier * 0.01f * static_cast<float>(value));
    if (!formula.empty() && parent) value = parent->RunEquation(formula, value);
    return value < 0 ? 0u : static_cast<uint32_t>(value);
}
}  // namespace

ProxyPool::~ProxyPool() { RemoveObjectsNotPlaced(); }

void ProxyPool::LoadFromFile(const std::string& fileName) {
    const KeyTables& keys = Keys();
    fileName_ = fileName;
    if (fileName.empty()) return;
    ObjectManager& objects = Objects();
    objects.LoadTableFile(fileName);
    const LoadTable& record = objects.GetLoadTable(fileName);
    // Below 0 has no meaning for these counts: such values count as 0.
    auto count = [&](const char* key) {
        int value = record.GetInt(key, 0);
        return value < 0 ? 0u : static_cast<uint32_t>(value);
    };
    // The counts are read before the entries because spawnMax_ and championMax_ serve as the limit
    // of entries that set none. They are still the record's values here; RunPool adjusts them
    // later.
    spawnMin_ = count("spawnMin");
    spawnMax_ = count("spawnMax");
    championMin_ = count("championMin");
    championMax_ = count("championMax");
    championChance_ = record.GetFloat("championChance", 0.0f);
    LoadSelection(entries_, record, keys.ordinary, kNumEntries, spawnMax_);
    LoadSelection(championEntries_, record, keys.champion, kNumEntries, championMax_);

    std::string equationFile = record.GetString("proxyPoolEquation", "");
    if (equationFile.empty()) return;
    objects.LoadTableFile(equationFile);
    const LoadTable& equations = objects.GetLoadTable(equationFile);
    spawnMinEquation_ = equations.GetString("spawnMinEquation", "");
    spawnMaxEquation_ = equations.GetString("spawnMaxEquation", "");
    championMinEquation_ = equations.GetString("championMinEquation", "");
    championMaxEquation_ = equations.GetString("championMaxEquation", "");
}

void ProxyPool::LoadSelection(std::vector<ProxyPoolEntry>& entries, const LoadTable& record,
                              const ProxySelectionNameSet* keys, unsigned int count, unsigned int defaultLimit) {
    entries.reserve(entries.size() + count);
    ObjectManager& objects = Objects();
    for (unsigned int i = 0; i < count; ++i) {
        const ProxySelectionNameSet& set = keys[i];
        ProxyPoolEntry entry;
        entry.name = record.GetString(set.name, "");
        if (entry.name.empty()) continue;
        entry.weight = static_cast<uint32_t>(record.GetInt(set.weight, 0));
        int difficulty = record.GetInt(set.difficulty, 0);
        entry.difficultyCutoff = record.GetInt(set.difficultyCutoff, 0);
        entry.limit = static_cast<uint32_t>(record.GetInt(set.limit, 0));
        entry.alwaysSpawn = record.GetBool(set.alwaysSpawn, false);
        // This has to come before the hero and boss check below, whose limit of 0 means blocked
        // and would otherwise be replaced by the default.
        if (entry.limit == 0) entry.limit = defaultLimit;

        objects.LoadTableFile(entry.name);
        const LoadTable& creature = objects.GetLoadTable(entry.name);
        entry.difficulty = parent_ ? parent_->CalculateCharacterDifficulty(creature, static_cast<unsigned>(difficulty))
                                   : difficulty;
        MonsterClassification classification =
            GameEngine::ResolveMonsterClassificationEnum(creature.GetString("monsterClassification", ""));
        if (classification == MonsterClassification_Hero || classification == MonsterClassification_Boss) {
            // A hero or boss already in the game gets no picks from this pool; one that is free is
            // marked so that its creation registers it.
            if (gGameEngine && gGameEngine->IsProxyHeroBossInGame(entry.name))
                entry.limit = 0;
            else
                entry.heroOrBoss = true;
        }
        entries.push_back(std::move(entry));
    }
}

// The cutoff keeps an entry out while the budget is still above it: difficulty 20 and cutoff 50
// make it available for budgets from 20 to 50.
bool ProxyPool::IsAvailable(const int& budget, const ProxyPoolEntry& entry) const {
    return entry.limit != 0 && entry.difficulty <= budget &&
           (entry.difficultyCutoff == 0 || entry.difficultyCutoff >= budget);
}

bool ProxyPool::IsMustSpawn(const ProxyPoolEntry& entry) const { return entry.limit != 0 && entry.alwaysSpawn; }

// Hands out one pick per call, so callers loop until it returns false; the falling limit ends that
// loop. The budget is charged but not checked: with 10 left, two picks of 8 give -6.
bool ProxyPool::GetMustPickSelection(std::vector<ProxyPoolEntry>& entries, int& budget, ProxyPoolEntry& out) {
    for (ProxyPoolEntry& entry : entries) {
        if (!IsMustSpawn(entry)) continue;
        out = entry;
        --entry.limit;
        budget -= entry.difficulty;
        return true;
    }
    return false;
}

// Both passes test against the same budget, since it changes only once a pick is made. With
// weights 10, 30 and 60 a draw of 10 takes the first, 11 the second and 41 the third. If no entry
// is available, out keeps its empty name, which CreateAddToSpawnList refuses.
bool ProxyPool::PickSelection(std::vector<ProxyPoolEntry>& entries, int& budget, ProxyPoolEntry& out) {
    uint32_t total = 0;
    for (const ProxyPoolEntry& entry : entries)
        if (IsAvailable(budget, entry)) total = AddWeight(total, entry.weight);
    auto r = static_cast<uint32_t>(gGameEngine->GetRandomGen().IGenerate(0, static_cast<int>(total)));
    uint32_t sum = 0;
    for (ProxyPoolEntry& entry : entries) {
        if (!IsAvailable(budget, entry)) continue;
        sum = AddWeight(sum, entry.weight);
        if (sum < r) continue;
        out = entry;
        --entry.limit;
        budget -= entry.difficulty;
        return true;
    }
    return false;
}

// Ignores budget, cutoff and weight, because it serves to reach a minimum count. Equal
// difficulties keep the earlier entry, and the unsigned comparison ranks negative ones last.
void ProxyPool::GetLeastDifficultSelection(std::vector<ProxyPoolEntry>& entries, ProxyPoolEntry& out) {
    ProxyPoolEntry* least = nullptr;
    for (ProxyPoolEntry& entry : entries) {
        if (entry.limit == 0) continue;
        if (!least || static_cast<uint32_t>(entry.difficulty) < static_cast<uint32_t>(least->difficulty))
            least = &entry;
    }
    if (!least) return;
    out = *least;
    --least->limit;
}

bool ProxyPool::CreateAddToSpawnList(const ProxyPoolEntry& entry) {
    if (entry.name.empty()) return false;
    auto* entity = Objects().CreateObjectFromFile<Entity>(entry.name, 0, true);
    if (!entity) {
        gEngine->Log(1, "Proxy Pool (%s) could not create object (%s)", fileName_.c_str(), entry.name.c_str());
        return false;
    }
    objects_.push_back(entity->GetObjectId());
    // Registered after the creation succeeded, so that a failed one does not block the hero or
    // boss for pools loaded later.
    if (entry.heroOrBoss) gGameEngine->RegisterProxyHeroBoss(entry.name);
    return true;
}

void ProxyPool::RunPool(int budget) {
    if (!gGameEngine) return;
    const int d = static_cast<int>(gGameEngine->GetGameDifficulty());
    // The results replace the loaded counts, so a second run would adjust them twice.
    spawnMin_ = AdjustCount(parent_, spawnMin_, "spawnMin", "spawnMinModifier", spawnMinEquation_, d);
    spawnMax_ = AdjustCount(parent_, spawnMax_, "spawnMax", "spawnMaxModifier", spawnMaxEquation_, d);
    championMin_ = AdjustCount(parent_, championMin_, "championMin", "championMinModifier", championMinEquation_, d);
    championMax_ = AdjustCount(parent_, championMax_, "championMax", "championMaxModifier", championMaxEquation_, d);

    int remaining = budget;
    // A chance of 0 or less skips the draw and lets the champions run.
    if (championChance_ <= 0.0f || gGameEngine->GetRandomGen().FGenerate(0.0f, 100.0f) <= championChance_) {
        int championBudget = parent_ ? parent_->CalculateChampionDifficulty(static_cast<unsigned>(budget)) : budget;
        remaining = budget - championBudget;
        ProxyPoolEntry pick;
        while (GetMustPickSelection(championEntries_, championBudget, pick)) CreateAddToSpawnList(pick);
        // Must-spawn champions are not taken off these attempts. An attempt that finds no
        // available entry creates nothing.
        uint32_t attempts = championMin_ > championMax_ ? championMin_ : championMax_;
        for (uint32_t i = 0; i < attempts; ++i) {
            ProxyPoolEntry weighted;
            PickSelection(championEntries_, championBudget, weighted);
            CreateAddToSpawnList(weighted);
        }
        if (championMin_ != 0 && objects_.size() < championMin_) {
            size_t missing = championMin_ - objects_.size();
            for (size_t i = 0; i < missing; ++i) {
                ProxyPoolEntry least;
                GetLeastDifficultSelection(championEntries_, least);
                CreateAddToSpawnList(least);
            }
        } else {
            // Unspent champion budget goes back: of 100 with 30 set aside and 20 spent, the
            // ordinary entries get 70 + 10 = 80. An overspent champion budget is negative here and
            // lowers their share.
            remaining += championBudget;
        }
    }

    ProxyPoolEntry pick;
    while (GetMustPickSelection(entries_, remaining, pick)) CreateAddToSpawnList(pick);
    // Champions count toward the spawn numbers: with a maximum of 5, two champions and one
    // must-spawn creature leave 2 attempts. The signed type lets the result fall below 0, which
    // means no attempts.
    int64_t attempts = static_cast<int64_t>(spawnMin_ > spawnMax_ ? spawnMin_ : spawnMax_) -
                       static_cast<int64_t>(objects_.size());
    for (int64_t i = 0; i < attempts; ++i) {
        ProxyPoolEntry weighted;
        PickSelection(entries_, remaining, weighted);
        CreateAddToSpawnList(weighted);
    }
    // The minimum outranks the budget here, but a failed creation is not retried.
    if (objects_.size() < spawnMin_) {
        size_t missing = spawnMin_ - objects_.size();
        for (size_t i = 0; i < missing; ++i) {
            ProxyPoolEntry least;
            GetLeastDifficultSelection(entries_, least);
            CreateAddToSpawnList(least);
        }
    }
}

void ProxyPool::PreLoad(bool flag) {
    for (uint32_t id : objects_)
        if (auto* entity = Objects().GetObject<Entity>(id)) entity->PreLoad(flag);
}

void ProxyPool::RemoveObjectsNotPlaced() {
    ObjectManager& objects = Objects();
    for (uint32_t id : objects_) {
        Object* object = objects.GetObject(id);
        if (!object) continue;
        // Unregistering frees a hero or boss that was not placed. It needs the object's name, so
        // it comes before the destruction.
        if (gGameEngine) gGameEngine->UnregisterProxyHeroBoss(object->GetObjectName());
        objects.DestroyObjectEx(object, "Project/Game/ProxyPool", __LINE__);
    }
    objects_.clear();
}

}  // namespace GAME
