#pragma once
// What a client's machine tells or asks the server of its own player's
// possessions, where its roads change them with no command of their own: an
// item it made for its player, a quest's reward it is given, an item a
// quest takes. The server performs each on its copy (its books).
#include <cstdint>
#include <string>

#include "Game/core/GameRole.h"
#include "Game/items/ItemReplicaInfo.h"

namespace GAME {

class Player;

// The client made the item for its player (a purchase on its own machine, a
// trade's item, an offer given back): the server takes it onto its copy.
void TellItemMade(const Player& player, const ItemReplicaInfo& made);
// A quest's reward for the client's player, asked of the server: gold of the
// amount, or an item of the record (a loot table's pick is the server's draw).
void AskRewardGold(uint32_t playerId, uint32_t amount);
void AskRewardItem(const Player& player, const std::string& record);

}  // namespace GAME
