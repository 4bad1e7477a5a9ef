/*
 * Takes stock of a network game by entering each machine's engine context in turn and having Look
 * gather that machine's items, purses and life states into a View. Take looks at the server first,
 * keeps its view as the census and balances its gold, then sets every client's view against it
 * with Compare. Once nothing disagrees, CountAgainstLedger weighs the server's items against what
 * the game made. The steps share one error string, which the first finding fills and later ones
 * leave alone, so the order of the checks decides what is reported.
 */
#include "Game/network/Census.h"

#include <algorithm>
#include <cstdio>

#include "Engine/Engine.h"
#include "Engine/EngineContext.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/Utility.h"
#include "Game/items/Item.h"
#include "Game/network/ItemLedger.h"
#include "Game/network/PlayerManagerServer.h"
#include "Game/network/ServerBooks.h"
#include "Game/network/TradeBroker.h"

namespace GAME {

namespace {

std::string Hex(uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", id);
    return text;
}

// Ground leaves the switch for the shared return at the end, because a ground place has no player
// to name.
std::string Said(const Census::Place& place) {
    switch (place.holder) {
        case Census::Holder::Player: return "held by player " + Hex(place.player);
        case Census::Holder::Offer: return "offered by player " + Hex(place.player);
        case Census::Holder::Ground: break;
    }
    return "on the ground";
}

// An item as a line names it: its records, seed and number.
std::string Described(const ItemReplicaInfo& item) {
    std::string text = item.baseName.empty() ? "no record" : item.baseName;
    for (const std::string* part : {&item.prefixName, &item.suffixName, &item.relicName, &item.relicBonus})
        if (!part->empty()) text += " + " + *part;
    return text + " (seed " + std::to_string(item.seed) + ", " + std::to_string(item.var1) + ")";
}

// madeUp is left out on purpose of the comparison's result: two machines agree on an item even if
// just one has initialized it.
bool Same(const Census::Place& a, const Census::Place& b) {
    return a.holder == b.holder && a.player == b.player && a.item == b.item;
}

// One machine's view of the listed players and the ground.
struct View {
    // Keyed by object id, so two views can be matched entry by entry.
    std::map<uint32_t, Census::Place> items;
    std::map<uint32_t, uint32_t> purses;
    std::map<uint32_t, bool> dead;  // each player's life state: dead (or dying), else alive
    std::string error;
};

// Reads the engine globals, so the caller must have entered the machine's context first. The
// player list must be sorted, as the search near the end is binary. A problem goes into the view's
// error, and the gathering carries on to the end.
View Look(const std::vector<uint32_t>& players, const std::string& machine) {
    View view;
    ObjectManager& objects = Objects();
    const auto place = [&](uint32_t id, Census::Holder holder, uint32_t player) {
        const Item* item = objects.GetObject<Item>(id);
        if (!item) return;
        Census::Place here{holder, player, ItemLedger::DescriptionOf(*item), item->IsInitialized()};
        here.item.objectId = id;
        // The first place found for an id stays. Players are gone through before the world, so an
        // item both in a bag and on the ground remains the player's in the map, and the second
        // sighting becomes the error.
        const auto [at, added] = view.items.try_emplace(id, here);
        if (!added && view.error.empty())
            view.error = machine + ": item " + Hex(id) + " (" + here.item.baseName + ") is both " + Said(at->second) +
                         " and " + Said(here);
    };
    std::vector<uint32_t> held;
    for (uint32_t id : players) {
        const Player* player = objects.GetObject<Player>(id);
        if (!player) {
            if (view.error.empty()) view.error = machine + " holds no copy of player " + Hex(id);
            // The player gets no purse or life entry here. Compare skips absent entries, so this
            // error is what reports the missing copy.
            continue;
        }
        view.purses[id] = player->GetCurrentMoney();
        view.dead[id] = player->GetLifeState() == LifeState_Dead || player->GetLifeState() == LifeState_Dying;
        held = player->GetInventoryItems();
        for (const EquipManagerContainer& worn : player->GetAttachedItems()) held.push_back(worn.itemId);
        // The bag and worn lists are merged and stripped of repeats: an id named twice for one
        // player would otherwise be reported by place as held in two places.
        std::sort(held.begin(), held.end());
        held.erase(std::unique(held.begin(), held.end()), held.end());
        for (uint32_t item : held) place(item, Census::Holder::Player, id);
    }
    if (World* world = gEngine->GetWorld())
        for (Entity* entity : world->GetAllEntities()) {
            const uint32_t id = entity->GetObjectId();
            // Passes over an entity whose id is registered to another object or to none, and one
            // that exists but does not stand in the world.
            if (objects.GetObject(id) != entity || !entity->IsInWorld()) continue;
            if (objects.GetObject<Item>(id)) place(id, Census::Holder::Ground, 0);
            // A player the server does not list plays on no books, and what
            // it holds is counted nowhere.
            if (view.error.empty() && objects.GetObject<Player>(id) &&
                !std::binary_search(players.begin(), players.end(), id))
                view.error = machine + ": player " + Hex(id) + " is in the world, and not on h0's list";
        }
    return view;
}

// The first item, purse or life state in which the two views differ, in words.
std::string Compare(const View& server, const View& other, const std::string& machine) {
    // Items come first, then purses, then life states, each in ascending id, so the same two views
    // give the same message every time.
    for (const auto& [id, place] : server.items) {
        const auto found = other.items.find(id);
        if (found == other.items.end())
            return "item " + Hex(id) + " (" + place.item.baseName + ") is " + Said(place) + " on h0, and not on " +
                   machine;
        if (!Same(found->second, place))
            return "item " + Hex(id) + " (" + place.item.baseName + ") is " + Said(place) + " on h0, " +
                   Said(found->second) + (found->second.item == place.item ? "" : " as " + Described(found->second.item)) +
                   " on " + machine;
    }
    // The first pass has settled every id the server has; what is left to find here is an item the
    // other machine alone shows.
    for (const auto& [id, place] : other.items)
        if (!server.items.count(id))
            return "item " + Hex(id) + " (" + place.item.baseName + ") is " + Said(place) + " on " + machine +
                   ", and not on h0";
    for (const auto& [id, purse] : server.purses) {
        const auto found = other.purses.find(id);
        if (found != other.purses.end() && found->second != purse)
            return "player " + Hex(id) + " holds " + std::to_string(purse) + " gold on h0 and " +
                   std::to_string(found->second) + " on " + machine;
    }
    for (const auto& [id, dead] : server.dead) {
        const auto found = other.dead.find(id);
        if (found != other.dead.end() && found->second != dead)
            return "player " + Hex(id) + " is " + (dead ? "dead" : "alive") + " on h0 and " +
                   (found->second ? "dead" : "alive") + " on " + machine;
    }
    return {};
}

// What the game made and did not remove, less what the server shows (held,
// on the ground, offered) and its books keep (for a host away, or granted
// and not made yet): nothing, or the first item made and shown nowhere, or
// shown and never made.
std::string CountAgainstLedger(const Census& census) {
    // Needs the server's context and a player list there. Take calls it only with no error so far,
    // which rules out the early return for a missing list.
    const PlayerManagerServer* list = gGameEngine->GetPlayerManagerServer();
    // Works on a copy, so crossing items off leaves the game's own ledger as it was.
    ItemLedger rest = list->GetLedger();
    for (const auto& [id, place] : census.items)
        if (place.madeUp) rest.Removed(place.item);
    for (const Census::Place& offer : census.offers) rest.Removed(offer.item);
    std::vector<ItemReplicaInfo> kept;
    list->GetBooks().GetKept(kept);
    for (const ItemReplicaInfo& item : kept) rest.Removed(item);
    // What remains is the imbalance for each description. With 3 made, 2 shown and none offered or
    // kept, 1 is left and the item is missing; with 1 made and 2 shown, -1 is left and there is
    // one too many. Any count not above 0 is taken as an excess, so this relies on GetEntries
    // leaving out descriptions that came to 0.
    for (const ItemLedger::Entry& entry : rest.GetEntries()) {
        if (entry.count > 0)
            return "the game made " + std::to_string(entry.count) + " more of item " + Described(entry.item) +
                   " than every machine shows and the books keep";
        // Names a shown item by id where one fits the description. If several share it, the lowest
        // id is named, though any of them may be the extra one.
        for (const auto& [id, place] : census.items)
            if (place.item == entry.item)
                return "item " + Hex(id) + " (" + Described(place.item) + ") is " + Said(place) +
                       " on every machine, and the game never made it";
        return "item " + Described(entry.item) + " is offered or kept on the books " + std::to_string(-entry.count) +
               " times more than the game made it";
    }
    return {};
}

}  // namespace

Census Census::Take(const std::vector<EngineContext*>& machines) {
    Census census;
    if (machines.empty()) return census;
    std::vector<uint32_t> players;
    View server;
    {
        // The globals stand for the server's machine until this block closes; the clients' scopes
        // are opened after that.
        EngineContext::Scope scope(*machines.front());
        PlayerManagerServer* list = gGameEngine ? gGameEngine->GetPlayerManagerServer() : nullptr;
        if (!list) {
            census.error = "h0 keeps no player list";
            return census;
        }
        players = list->GetPlayers();
        // Look's binary search depends on this order, and the same sorted list serves every client
        // below.
        std::sort(players.begin(), players.end());
        server = Look(players, "h0");
        census.items = server.items;
        census.purses = server.purses;
        census.error = server.error;

        const ServerBooks& books = list->GetBooks();
        const TradeBroker& broker = list->GetTradeBroker();
        for (uint32_t id : players) {
            for (const ItemReplicaInfo& offered : broker.GetOffers(id))
                census.offers.push_back({Holder::Offer, id, offered});
            // Gold laid into an open trade is added beside the purses: a purse of 70 with 30 on
            // offer counts as 100.
            TradeBroker::View trade;
            if (broker.Inspect(id, trade)) census.booked += trade.gold;
            // The top four bits of an id are its host: 0x10000005 gives 1. Host 0 is the server's
            // own player, who has no account to check, but whose offers and trade gold are already
            // counted above.
            if (id >> 28 == 0) continue;
            if (!books.IsOpen(id)) {
                if (census.error.empty()) census.error = "the books keep no account of listed player " + Hex(id);
                continue;
            }
            const ServerBooks::Summary account = books.Summarize(id);
            if (census.error.empty() && !account.due.empty())
                census.error = "player " + Hex(id) + " is owed item " + Described(account.due.front()) +
                               ", which its machine never made";
        }
        // Every purse the server counts (its own player's, the clients' on
        // its books, those away) and the offers against what the players
        // brought, were given and spent out of the game.
        const ItemLedger& ledger = list->GetLedger();
        // An example that balances: purses of 450, 20 on offer and 50 away make 520 booked; with
        // 80 taken that is 600, matching 500 brought and 100 given.
        for (const auto& [id, purse] : census.purses) census.booked += purse;
        census.booked += books.GetGoldAway();
        census.unsettled = books.GetUnsettled();
        census.taken = ledger.GetGoldSpent();
        census.brought = static_cast<int64_t>(ledger.GetGoldBrought() + ledger.GetGoldGiven());
        if (census.error.empty() && census.booked + census.taken != census.brought)
            census.error = "the players and the books hold " + std::to_string(census.booked) + " gold, and " +
                           std::to_string(census.taken) + " went to the merchants, "
                           "of the " + std::to_string(census.brought) + " the players brought and were given";
    }
    // Clients are held to the server's player list, not their own. Each is looked at even after an
    // error, but the error then stays as it is.
    for (size_t host = 1; host < machines.size(); ++host) {
        EngineContext::Scope scope(*machines[host]);
        // The name comes from the machine's own host number, not its place in the vector, so it
        // stays right when an earlier client has left.
        const std::string machine = "h" + std::to_string(gEngine->GetNetworkConnectionManager()->GetLocalHostID());
        const View other = Look(players, machine);
        if (census.error.empty()) census.error = other.error;
        if (census.error.empty()) census.error = Compare(server, other, machine);
    }
    // Left for last because its messages speak of every machine, which holds only once all views
    // have matched the server's.
    if (census.error.empty()) {
        EngineContext::Scope scope(*machines.front());
        census.error = CountAgainstLedger(census);
    }
    return census;
}

// Adds up purses alone. Gold on offer or on the accounts of characters away is in booked, not
// here.
int64_t Census::GetGold() const {
    int64_t gold = 0;
    for (const auto& [id, purse] : purses) gold += purse;
    return gold;
}

// Offers are not counted, and the name is matched by FileNamesEqual instead of plain string
// equality.
size_t Census::Count(const std::string& record) const {
    return static_cast<size_t>(std::count_if(items.begin(), items.end(), [&](const auto& entry) {
        return FileNamesEqual(entry.second.item.baseName, record);
    }));
}

// Look files items under Player or Ground alone, so whatever is not a player's is on the ground.
// An item found only among the offers gives "nobody".
std::string Census::HolderOf(uint32_t itemId) const {
    const auto found = items.find(itemId);
    if (found == items.end()) return "nobody";
    return found->second.holder == Holder::Player ? "player " + Hex(found->second.player) : "the ground";
}

}  // namespace GAME
