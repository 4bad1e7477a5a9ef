#pragma once
// Record-driven pickers of loot names: a loot table picks an item record and,
// independently, a prefix and a suffix; a randomizer table picks an affix
// record (and may name further randomizer tables). Every draw comes from the
// caller's generator, so equal generator states give equal names.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Object.h"

namespace GAME {

class RandomUniform;

class LootTable : public Object {
    GAME_DECLARE_CLASS()
public:
    using Entry = std::pair<std::string, uint32_t>;  // record name, weight

    void Load(const LoadTable& table) override;
    // Loads the record only when its "Class" is exactly "LootTable".
    virtual bool ManualLoad(const std::string& recordName);
    // Item by weight, then a prefix and a suffix pick, then the outcome roll
    // that may clear them. Without a loot entry only the first draw is made
    // and all three keep the caller's values.
    virtual void GetLootName(std::string& item, std::string& prefix, std::string& suffix, RandomUniform& gen) const;

protected:
    // A chance roll (r < chance) and a weighted pick into out, nested
    // randomizer tables resolved; out keeps its value when nothing is picked.
    virtual void GetRandomizerName(const std::vector<Entry>& entries, float chance, float totalWeight,
                                   std::string& out, RandomUniform& gen) const;
    // Resolves name while it names a randomizer table, at most depth + 1 times.
    void ValidateSelectRandomizerRecursive(std::string& name, int depth, RandomUniform& gen) const;

private:
    struct Form;  // what the record holds
    std::shared_ptr<const Form> form_;
};

class LootRandomizerTable : public Object {
    GAME_DECLARE_CLASS()
public:
    using Entry = std::pair<std::string, uint32_t>;  // affix or randomizer record name, weight

    void Load(const LoadTable& table) override;
    // Loads the record only when its "Class" is exactly "LootRandomizerTable".
    virtual bool ManualLoad(const std::string& recordName);
    // One draw always, also on an empty table, which gives the empty name.
    // Nested tables are not resolved here.
    virtual void GetRandomizerName(std::string& out, RandomUniform& gen) const;

private:
    struct Form;
    std::shared_ptr<const Form> form_;
};

}  // namespace GAME
