#pragma once
// game-host's check at the end of network play: every machine shows every
// player's purse and items as the server holds them, and the server's books
// wait for nothing.
#include <cstddef>
#include <string>
#include <vector>

namespace GAME {
class EngineContext;
class LocalNetwork;
}  // namespace GAME
class ModuleLoader;

// Runs one replication round on every machine and delivers it (what the last
// frame gave is shown), then compares every machine's copy of every player
// the server lists with the server's own: the purse and the bag's items. A
// client's player is the books' (`ServerBooks`): they must owe, credit and
// grant nothing still. `machines` are the peers' contexts in host order,
// the server first. False with the first disagreement in `error`; `players`
// is the number of players compared.
bool BooksAgree(const std::vector<GAME::EngineContext*>& machines, GAME::LocalNetwork& network,
                const ModuleLoader& module, size_t& players, std::string& error);
