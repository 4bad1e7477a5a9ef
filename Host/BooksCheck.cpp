/*
 * Lets the networked machines replicate until two censuses in a row agree, then judges the last
 * one. Each round updates every machine, pumps the network and takes a new census to compare with
 * the one before. The census is taken by a function looked up in the module, and its own error
 * counts only once the state has come to rest.
 */
#include "Host/BooksCheck.h"

#include <cstdint>

#include "Engine/Engine.h"
#include "Engine/EngineContext.h"
#include "Engine/LocalNetwork.h"
#include "Engine/ReplicationManager.h"
#include "Game/network/Census.h"
#include "Host/ModuleLoader.h"
#include "Host/Words.h"

namespace {

// Compares the error, purses, item places and booked gold of two censuses, but offers by their
// number only. The sizes are compared first, so the loop below can step both item maps together
// without running past the end of either.
bool Same(const GAME::Census& a, const GAME::Census& b) {
    if (a.error != b.error || a.purses != b.purses || a.items.size() != b.items.size() ||
        a.offers.size() != b.offers.size() || a.booked != b.booked)
        return false;
    for (auto at = a.items.begin(), bt = b.items.begin(); at != a.items.end(); ++at, ++bt)
        if (at->first != bt->first || at->second.holder != bt->second.holder || at->second.player != bt->second.player)
            return false;
    return true;
}

}  // namespace

bool CensusHolds(const std::vector<GAME::EngineContext*>& machines, GAME::LocalNetwork& network,
                 const ModuleLoader& module, std::string& summary, std::string& error) {
    auto take = module.FindFunction<GAME::Census(const std::vector<GAME::EngineContext*>&)>(
        "_ZN4GAME6Census4TakeERKSt6vectorIPNS_13EngineContextESaIS3_EE");
    if (!take) {
        error = "the module does not export its census";
        return false;
    }
    // Without machines the check passes and the summary is left as the caller gave it.
    if (machines.empty()) return true;
    constexpr int kLeastRounds = 3, kMostRounds = 20;
    GAME::Census last = take(machines);
    int rounds = 0;
    bool still = false;
    while (rounds < kMostRounds && !still) {
        for (GAME::EngineContext* machine : machines) {
            // Set for one machine at a time, so that the replication manager fetched next is the
            // one of this machine.
            GAME::EngineContext::Scope scope(*machine);
            GAME::ReplicationManager::Get()->Update();
        }
        if (!network.Pump()) {
            error = "the peers kept answering each other in the census's replication rounds";
            return false;
        }
        GAME::Census now = take(machines);
        // The increment stands first in the condition, so a round is counted even when the rest
        // fails. Rounds 1 and 2 can never end the loop; round 3 is the earliest that can.
        still = ++rounds >= kLeastRounds && now.unsettled == 0 && Same(now, last);
        last = std::move(now);
    }
    if (!still) {
        // An unsettled census is named before mere change, as it tells how many machines lag
        // behind.
        error = last.unsettled != 0 ? std::to_string(last.unsettled) + " machine(s) still to show the server's state "
                                      "after " + std::to_string(kMostRounds) + " replication rounds"
                                    : "the machines still change after " + std::to_string(kMostRounds) +
                                          " replication rounds";
        return false;
    }
    if (!last.error.empty()) {
        error = last.error;
        return false;
    }
    size_t held = 0;
    // Adds 1 for an item held by a player and 0 otherwise; the summary counts the remainder as
    // lying on the ground.
    for (const auto& [id, place] : last.items) held += place.holder == GAME::Census::Holder::Player;
    int64_t gold = 0;
    for (const auto& [id, purse] : last.purses) gold += purse;
    summary = "after " + Counted(static_cast<size_t>(rounds), "replication round") + " nothing changes: " +
              Counted(held, "item") + " held by the " + Counted(last.purses.size(), "player") + ", " +
              std::to_string(last.items.size() - held) + " on the ground, " +
              Counted(last.offers.size(), "item") + " offered, " + std::to_string(gold) +
              " gold in the purses; every machine shows them as the server does, every item is one the game " +
              "made, and the books owe no machine an item; the players and the accounts away hold " +
              std::to_string(last.booked) + " gold with " + std::to_string(last.taken) +
              " taken by merchants, of the " + std::to_string(last.brought) + " brought and given";
    return true;
}
