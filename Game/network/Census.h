#pragma once
// A count of every item and every player's gold on every machine of a network
// game run in one process, and on the server's books: what a test or the
// host checks once the machines have settled (replicated until nothing
// changes). Nothing of the game is changed by taking it.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Game/items/ItemReplicaInfo.h"

namespace GAME {

class EngineContext;

class Census {
public:
    // Who holds an item: a player (in its bag or worn), the ground (lying in
    // the world), or the server's broker for an open trade (an offer).
    enum class Holder : uint8_t { Player, Ground, Offer };
    struct Place {
        Holder holder = Holder::Ground;
        uint32_t player = 0;  // the player holding it or offering it; 0 for the ground
        ItemReplicaInfo item;
        // False for an item placed with the level that no frame has made up
        // yet: the ledger counts it once it is.
        bool madeUp = true;
    };

    // Every item held by a player the server lists or lying on the ground, by
    // id, as the server shows it; each offer the broker holds, under the
    // offering player's id and its place in the offer.
    std::map<uint32_t, Place> items;
    std::vector<Place> offers;
    // The purse of every player the server lists, by id, as the server shows it.
    std::map<uint32_t, uint32_t> purses;
    // The gold the server counts: every listed player's purse, the accounts
    // of characters away and the listed players' offers; what the players
    // spent out of the game less what came back (merchants, reclamations);
    // and what they brought and the game gave them.
    int64_t booked = 0;
    int64_t taken = 0;
    int64_t brought = 0;
    // How many machines have not shown the server's state yet since it
    // changed (answers on their way): a census to judge waits for 0.
    size_t unsettled = 0;
    // The first thing that does not agree, naming the item or player and the
    // machines; empty when every machine and the books agree:
    //   - on each machine an item is in one place only, and every player in
    //     the world is one the server lists;
    //   - every machine shows every listed player's purse, items and life
    //     state (dead or dying, else alive), and the items on the ground, as
    //     the server does;
    //   - the books owe no machine an item it never made;
    //   - the gold on the books with what was taken is what was brought and given;
    //   - every item the server shows or its books keep is one the game made
    //     and did not remove, as many of each description as its ledger counts.
    std::string error;

    // machines: the server first, then the clients still in the game.
    static Census Take(const std::vector<EngineContext*>& machines);
    // The gold of every listed player, summed.
    int64_t GetGold() const;
    // How many items the players and the ground hold of that record.
    size_t Count(const std::string& record) const;
    // The holder of an item id in words ("player 0x10000005", "the ground"), or "nobody".
    std::string HolderOf(uint32_t itemId) const;
};

}  // namespace GAME
