/*
 * Turns changes to a client player's possessions into words for the server and hands them to the
 * client player manager's KeptWords. The Tell and Ask functions start from a word that names a
 * character, fill in the item or gold and pass it on through one helper; the Note functions send
 * no word of their own but amend what KeptWords holds about earlier ones. A note about a sale or
 * an item therefore belongs after the words it refers to.
 */
#include "Game/network/ClientRequests.h"

#include <algorithm>

#include "Engine/Engine.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/GameRole.h"
#include "Game/core/ModuleEntry.h"
#include "Game/network/PlayerManagerClient.h"

namespace GAME {

namespace {

// To the server alone, though the word names the client's own player; kept
// until the server took it.
void Tell(KeptWords::Word word) {
    // Without a client player manager the word is dropped silently.
    if (PlayerManagerClient* players = gGameEngine->GetPlayerManagerClient())
        players->GetKeptWords().Tell(std::move(word));
}

// Fills in who and where; item, gold and merchant fields are left for the caller.
KeptWords::Word Of(const Player& player) {
    KeptWords::Word word;
    word.characterId = player.GetObjectId();
    word.coords = player.GetCoords();
    word.character = player.GetPlayerName();
    return word;
}

}  // namespace

void TellItemMade(const Player& player, const ItemReplicaInfo& made, bool traded) {
    // An id of 0 means no item was made, so there is nothing to tell.
    if (!IsNetworkClient() || made.objectId == 0) return;
    KeptWords::Word word = Of(player);
    word.item = made;
    word.playerOnly = traded;
    Tell(std::move(word));
}

void TellItemBought(const Player& player, const ItemReplicaInfo& made, uint32_t merchant, uint32_t level,
                    uint32_t seed, bool boughtBack) {
    if (!IsNetworkClient() || made.objectId == 0 || merchant == 0) return;
    KeptWords::Word word = Of(player);
    word.item = made;
    word.merchant = merchant;
    word.level = level;
    word.seed = seed;
    word.boughtBack = boughtBack;
    Tell(std::move(word));
}

void NoteSold(const ItemReplicaInfo& sold, bool listed) {
    if (!IsNetworkClient()) return;
    if (PlayerManagerClient* players = gGameEngine->GetPlayerManagerClient())
        players->GetKeptWords().NoteSale(sold, listed);
}

void NoteBoughtBack(uint32_t itemId) {
    if (!IsNetworkClient()) return;
    if (PlayerManagerClient* players = gGameEngine->GetPlayerManagerClient())
        players->GetKeptWords().NoteBuyBack(itemId);
}

void NoteRemade(uint32_t was, uint32_t now) {
    if (!IsNetworkClient()) return;
    if (PlayerManagerClient* players = gGameEngine->GetPlayerManagerClient())
        players->GetKeptWords().NoteRemade(was, now);
}

// A reward's item is asked by its record alone (no id): the server makes it.
void AskRewardItem(const Player& player, const std::string& record) {
    // No role check here: off a client, Tell finds no client manager and nothing is sent.
    KeptWords::Word word = Of(player);
    word.item.baseName = record;
    Tell(std::move(word));
}

void TellGold(const Player& player, int64_t change) {
    // Changes to the purses of other players' copies on this machine are not told.
    if (!IsNetworkClient() || change == 0 || player.GetObjectId() != LocalPlayerId()) return;
    KeptWords::Word word = Of(player);
    word.gold = true;
    // The word carries 32 bits, so a larger change is cut to the limit: 3000000000 is told as
    // 2147483647. The range is symmetric, so the amount can be negated without overflow.
    word.amount = static_cast<int32_t>(std::clamp<int64_t>(change, -0x7FFFFFFF, 0x7FFFFFFF));
    Tell(std::move(word));
}

void AskNpcItem(const Character& creature, const std::string& record) {
    KeptWords::Word word;
    // The id and place are the creature's here, while the name is still that of this machine's
    // main player, or left unset if there is none.
    word.namesPlayer = false;
    word.characterId = creature.GetObjectId();
    word.coords = creature.GetCoords();
    word.item.baseName = record;
    if (const Player* player = gGameEngine->GetMainPlayer()) word.character = player->GetPlayerName();
    Tell(std::move(word));
}

}  // namespace GAME
