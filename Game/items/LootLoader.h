#pragma once
// One loot pick from the numbered loot keys of a creature's or container's
// record: a group of up to six weighted names is read, one is drawn, and a
// drawn loot table is resolved into an item with its prefix and suffix.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Game/items/ItemEnums.h"

namespace GAME {

class LoadTable;
class RandomUniform;

// The equipment locations and the key words of their loot keys.
#define GAME_LOOT_LOCATIONS(X) \
    X(Head)                    \
    X(Neck)                    \
    X(Torso)                   \
    X(LowerBody)               \
    X(Forearm)                 \
    X(LeftHand)                \
    X(RightHand)               \
    X(Finger1)                 \
    X(Finger2)                 \
    X(Misc1)                   \
    X(Misc2)                   \
    X(Misc3)

class LootLoader {
public:
    enum Location : int32_t {
#define GAME_LOOT_LOCATION_ENUM(word) word,
        GAME_LOOT_LOCATIONS(GAME_LOOT_LOCATION_ENUM)
#undef GAME_LOOT_LOCATION_ENUM
    };
    static constexpr int kNumLocations = Misc3 + 1;
    static constexpr unsigned kKeysPerLocation = 6;

    // A location's weight keys ("chanceToEquipHeadItem1" …) and name keys ("lootHeadItem1" …).
    struct LocationKeys {
        const char* weightKeys[kKeysPerLocation];
        const char* nameKeys[kKeysPerLocation];
    };
    static const LocationKeys kLocationKeys[kNumLocations];

    LootLoader() = default;
    // Callers may hold a loader of another kind through this base.
    virtual ~LootLoader() = default;
    LootLoader(const LootLoader&) = default;
    LootLoader& operator=(const LootLoader&) = default;

    // Reads count entries of the location's group (count 7 or more is refused
    // and leaves the previous entries); names are read for the value index.
    virtual void Load(const LoadTable& table, Location location, unsigned count, unsigned index);
    // The same with keys formed as stem + n ("loot1Name" + …); count is not bounded.
    virtual void Load(const LoadTable& table, const char* nameKeyStem, const char* weightKeyStem, unsigned count,
                      unsigned index);
    // Draws an entry into item (item keeps the caller's value when none is
    // drawn) and resolves it: a loot base record is made and asked, loot
    // table chains are followed; any other name is the item record itself.
    virtual void GetLootName(std::string& item, std::string& prefix, std::string& suffix, RandomUniform& gen) const;
    virtual void SetRandomizerWeightModifiers(const RandomizerWeightModifiers& modifiers) { modifiers_ = modifiers; }

    void SetLevel(uint32_t parentLevel, uint32_t averagePlayerLevel) {
        parentLevel_ = parentLevel;
        averagePlayerLevel_ = averagePlayerLevel;
    }
    void SetNoBrokenItems() { noBrokenItems_ = true; }
    bool GetNoBrokenItems() const { return noBrokenItems_; }

protected:
    // Follows item while it names a loot table, at most depth + 1 times.
    virtual void ValidateSelectLootRecursive(std::string& item, std::string& prefix, std::string& suffix, int depth,
                                             RandomUniform& gen) const;

private:
    void AddEntry(const LoadTable& table, const char* weightKey, const char* nameKey, unsigned index);

    uint32_t totalWeight_ = 0;
    std::vector<std::pair<std::string, uint32_t>> entries_;
    uint32_t parentLevel_ = 0;
    uint32_t averagePlayerLevel_ = 0;
    bool noBrokenItems_ = false;
    RandomizerWeightModifiers modifiers_;
};

}  // namespace GAME
