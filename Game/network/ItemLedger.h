#pragma once
// The server's count of the items the game made and removed, by description,
// apart from the books, and of the gold of its own player (on no books):
// what a census counts every machine against.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Game/items/ItemReplicaInfo.h"

namespace GAME {

class Character;
class Item;

class ItemLedger {
public:
    // The ledger of the server this machine is, if it is one; else nullptr
    // (a client or single play books nothing).
    static ItemLedger* OfServer();
    // An item the game made (a loot drop, a purchase, a quest's reward, one a
    // player brought when first admitted) or removed (used up, sold to a
    // merchant, taken by a quest, put away with a character).
    void Made(const ItemReplicaInfo& item);
    void Removed(const ItemReplicaInfo& item);
    void Made(const Item& item);
    void Removed(const Item& item);
    // An item's description as the census names it: one made from its
    // record alone (placed with a level) is that record's.
    static ItemReplicaInfo DescriptionOf(const Item& item);
    // Each item a player holds.
    void MadeAllOf(const Character& character);
    // Whether what the character holds is counted: a player's is; a
    // creature's own gear is counted only once it falls.
    static bool Counts(const Character& character);

    // The gold of the players the server counts (its own and the clients'
    // on its books): what their purses held when first listed, what the game
    // gave them since (a bonus's gold, a quest's) and what they spent out of
    // the game (a merchant's good, a skill reclamation) less what came back
    // in (a sale, a refund). Gold that moves between players (a trade) is
    // neither.
    enum class Purse { Given, Dealt };
    // The character's purse moved from `before` to what it holds now by a
    // road of that kind: counted when it is a player the server counts.
    static void CountPurse(const Character& character, uint32_t before, Purse road);
    void GoldBrought(uint64_t amount) { goldBrought_ += amount; }
    uint64_t GetGoldBrought() const { return goldBrought_; }
    uint64_t GetGoldGiven() const { return goldGiven_; }
    int64_t GetGoldSpent() const { return goldSpent_; }

    struct Entry {
        ItemReplicaInfo item;  // objectId 0
        int64_t count = 0;
    };
    // Every description with how many of it the game holds (never 0).
    std::vector<Entry> GetEntries() const;
    void Clear() {
        entries_.clear();
        goldBrought_ = goldGiven_ = 0;
        goldSpent_ = 0;
    }

private:
    void Add(const ItemReplicaInfo& item, int64_t count);
    // By the description's names as file names, its seed and var1.
    std::map<std::string, Entry> entries_;
    uint64_t goldBrought_ = 0;
    uint64_t goldGiven_ = 0;
    int64_t goldSpent_ = 0;
};

}  // namespace GAME
