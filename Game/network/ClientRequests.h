#pragma once
// What a client's machine tells or asks the server of its own player's
// possessions, where its roads change them with no command of their own: an
// item it made for its player, gold it added or spent, a quest's reward
// item, an NPC's item its quest makes at a creature. The server performs each
// on its copy (its books); the machine keeps each until the server took it
// and tells it again after a return (KeptWords).
#include <cstdint>
#include <string>

#include "Game/core/GameRole.h"
#include "Game/items/ItemReplicaInfo.h"

namespace GAME {

class Character;
class Player;

// The client made the item for its player (a purchase on its own machine, a
// trade's item, an offer given back): the server takes it onto its copy.
// traded: a trade's item or an offer given back, which the server holds or
// owes already: told only for the player it was made for (a player loaded
// anew brings it, and is answered with what the account holds).
void TellItemMade(const Player& player, const ItemReplicaInfo& made, bool traded = false);
// The same for a good bought at a merchant's window (its level and seed as
// the window lists them): the purchase word naming the merchant goes with it,
// and says whether the good is a buy-back of a sale there.
void TellItemBought(const Player& player, const ItemReplicaInfo& made, uint32_t merchant, uint32_t level,
                    uint32_t seed, bool boughtBack = false);
// The client's window sold an item of that description (listed: for its
// buy-back): the words it just sent (the sell word, the item leaving) are
// that sale, and a buy-back of it goes with them.
void NoteSold(const ItemReplicaInfo& sold, bool listed);
// The item just told made under that id is the buy-back of a sale.
void NoteBoughtBack(uint32_t itemId);
// The client's item of that id stands under another now (offered, or an
// offer back): a word of it made, not taken yet, names the one it holds.
void NoteRemade(uint32_t was, uint32_t now);
// Gold the client's machine added to its player's purse or took out of it
// itself (a quest's reward; a skill reclamation's price or refund).
void TellGold(const Player& player, int64_t change);
// A quest's reward item for the client's player, asked of the server, which
// makes it (a loot table's pick is the server's draw).
void AskRewardItem(const Player& player, const std::string& record);
// An item a quest's action makes at the server's creature, asked of the
// server, which makes it there (one per action, character and creature).
void AskNpcItem(const Character& creature, const std::string& record);

}  // namespace GAME
