#pragma once
// game-host's check at the end of network play: the machines settle, then a
// census counts every item and purse on every machine and the server's books.
#include <string>
#include <vector>

namespace GAME {
class EngineContext;
class LocalNetwork;
}  // namespace GAME
class ModuleLoader;

// Replicates on every machine and delivers, round after round, until the
// census stands still (three rounds at least, twenty at most), then checks
// it (`Census`, in the module): every item in one place on each machine,
// every machine showing every listed player's purse and items and the
// ground as the server does, the books holding each client's player as
// shown with nothing on its way, and the books' gold balancing. `machines`
// are the peers' contexts in host order, the server first. True with what
// was counted in `summary`; false with the first disagreement in `error`.
bool CensusHolds(const std::vector<GAME::EngineContext*>& machines, GAME::LocalNetwork& network,
                 const ModuleLoader& module, std::string& summary, std::string& error);
