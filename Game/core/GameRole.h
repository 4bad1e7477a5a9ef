#pragma once
// What this machine is in the game, asked where no game may be running yet
// (then it has no player and decides nothing).
#include <cstdint>

namespace GAME {

uint32_t LocalPlayerId();              // the main player's id; 0 without a game
bool IsServerOrSingle();               // this machine decides: single play or the server
bool IsNetworkClient();                // a client of a network game: it asks the server
bool IsPlayerInGame(uint32_t player);  // the player is in this machine's player list

}  // namespace GAME
