#include "Game/network/KeptWords.h"

#include <algorithm>

#include "Engine/Engine.h"
#include "Engine/LocalNetwork.h"
#include "Engine/NetworkConnectionManager.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/GameRole.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/MarketServer.h"
#include "Game/items/TradeManager.h"
#include "Game/network/ConfigCmdPackets.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/network/PartyAndBonusPackets.h"
#include "Game/network/RequestPackets.h"

namespace GAME {

namespace {
// While a kept word goes, what it sends is that word's, kept with it: the
// handler of the frames a client sends keeps none of it again.
bool telling = false;
// While the words are judged, what they send goes as they judge it.
bool judging = false;
}  // namespace

void KeptWords::Send(Word& word) {
    NetworkConnectionManager& connection = *gEngine->GetNetworkConnectionManager();
    LocalNetwork* network = connection.GetNetwork();
    const int host = connection.GetLocalHostID();
    if (!network || !connection.IsClient()) return;
    if (word.command != 0) {
        connection.SendAgain(word.command, word.characterId, word.destination, word.payload);
    } else if (word.gold) {
        GiveGoldPacket packet;
        packet.playerId = word.characterId;
        packet.goldAmount = word.amount;
        connection.SendToServerAlone(&packet);
    } else {
        if (word.merchant != 0) {
            MarketC2SPurchaseRequestPacket bought;
            bought.marketId = word.merchant;
            bought.level = word.level;
            bought.seed = word.seed;
            bought.itemIndex = word.boughtBack ? MarketServer::kBuyBackIndex : MarketServer::kPurchaseIndex;
            bought.buyerId = word.characterId;
            telling = true;
            connection.SendToServerAlone(&bought);
            telling = false;
        }
        CreateItemPacket packet;
        packet.characterId = word.characterId;
        packet.coords = word.coords;
        packet.replica = word.item;
        connection.SendToServerAlone(&packet);
    }
    Stamp(word, *network, host);
}

void KeptWords::Stamp(Word& word, const LocalNetwork& network, int host) {
    word.connection = network.GetJoinCount(host);
    word.sent = network.IsConnected(host) && network.IsConnected(0);
    word.frame = network.GetSentUpCount(host);
}

KeptWords::Taken KeptWords::WasTaken(const Word& word, const NetworkConnectionManager& connection, uint32_t now) {
    if (!word.sent) return Taken::No;
    if (word.connection == now) return word.frame <= connection.GetTakenHere() ? Taken::Yes : Taken::No;
    uint32_t took = 0;
    if (!connection.GetTakenEarlierHere(word.connection, took)) return Taken::Unknown;
    return word.frame <= took ? Taken::Yes : Taken::No;
}

void KeptWords::Tell(Word word) {
    Update();
    Send(word);
    Keep(std::move(word));
}

bool KeptWords::Waiting() const {
    const NetworkConnectionManager& connection = *gEngine->GetNetworkConnectionManager();
    const LocalNetwork* network = connection.GetNetwork();
    if (!network) return false;
    const uint32_t now = network->GetJoinCount(connection.GetLocalHostID());
    return std::any_of(words_.begin(), words_.end(),
                       [&](const Word& word) { return !word.offer && !(word.sent && word.connection == now); });
}

void KeptWords::Keep(Word word) {
    if (words_.size() >= kMaxKept) words_.erase(words_.begin());
    words_.push_back(std::move(word));
}

namespace {

// The commands that name an item of the player: wearing and taking off,
// dropping, a drop of a worn item, a use, a relic, a pick-up, an item
// leaving the bag.
bool NamesAnItem(uint16_t code) {
    switch (code) {
        case 79: case 80: case 82: case 83: case 84: case 85: case 86: case 101: return true;
        default: return false;
    }
}

// A trade's steps are not kept: a cut ends the trade, on every machine.
bool IsPurchase(uint16_t code) {
    return code == MarketC2SSellBackPacket::kType || code == MarketC2SPurchaseRequestPacket::kType;
}

struct ClientSentRegistration {
    ClientSentRegistration() {
        NetworkConnectionManager::SetClientSentHandler(&KeptWords::Sent);
        NetworkConnectionManager::SetClientSendingHandler(&KeptWords::Sending);
    }
    ~ClientSentRegistration() {
        NetworkConnectionManager::SetClientSentHandler(nullptr);
        NetworkConnectionManager::SetClientSendingHandler(nullptr);
    }
} clientSentRegistration;

}  // namespace

bool KeptWords::Of(uint16_t code, uint32_t objectId, uint8_t destination, const uint8_t* payload, uint32_t length,
                   Word& word) {
    const bool purchase = IsPurchase(code);
    if (!purchase && (!NamesAnItem(code) || objectId == 0 || objectId != LocalPlayerId())) return false;
    if (!gGameEngine) return false;
    const Player* player = gGameEngine->GetMainPlayer();
    const NetworkConnectionManager& connection = *gEngine->GetNetworkConnectionManager();
    const LocalNetwork* network = connection.GetNetwork();
    if (!player || !network || !gGameEngine->GetPlayerManagerClient()) return false;
    word.command = code;
    word.destination = destination;
    word.payload.assign(payload, payload + length);
    // A purchase names its buyer: the player it was for.
    word.characterId = purchase ? player->GetObjectId() : objectId;
    word.character = player->GetPlayerName();
    Stamp(word, *network, connection.GetLocalHostID());
    return true;
}

void KeptWords::Sent(uint16_t code, uint32_t objectId, uint8_t destination, const uint8_t* payload, uint32_t length) {
    if (telling) return;
    Word word;
    if (!Of(code, objectId, destination, payload, length, word)) return;
    KeptWords& words = gGameEngine->GetPlayerManagerClient()->GetKeptWords();
    words.Update();
    words.Keep(std::move(word));
}

bool KeptWords::Sending(uint16_t code, uint32_t objectId, uint8_t destination, const uint8_t* payload,
                        uint32_t length) {
    if (telling || judging || !gGameEngine) return true;
    PlayerManagerClient* players = gGameEngine->GetPlayerManagerClient();
    if (!players) return true;
    KeptWords& words = players->GetKeptWords();
    words.Update();
    // A word made before the machine knows what the server took of the
    // connection before would overtake the words that connection lost,
    // and find them not performed yet (a drop of a good whose purchase the
    // cut lost): it waits behind them, and goes once they went.
    if (!words.Waiting()) return true;
    Word word;
    if (!Of(code, objectId, destination, payload, length, word)) return true;
    word.sent = false;
    words.Keep(std::move(word));
    return false;
}

void KeptWords::NoteRemade(uint32_t was, uint32_t now) {
    if (was == 0) return;
    for (Word& word : words_)
        if (word.command == 0 && !word.gold && !word.offer && word.item.objectId == was) word.item.objectId = now;
}

namespace {

// The item is one of the player's offers, confirmed: bound in its trade until
// the server's word (after a cut, its answer at the return) settles it.
bool BoundInTrade(uint32_t itemId) {
    TradeManager* trade = gGameEngine->GetTradeManager();
    if (!trade || !trade->GetIsTradeActive()) return false;
    TradeState& mine = trade->GetMyTradeState();
    return (mine.GetFinalized() || trade->IsWithdrawing()) && mine.GetInventorySack().GetInventory().count(itemId) != 0;
}

}  // namespace

void KeptWords::NoteAnnounced(uint32_t player) {
    if (player != 0) announcedPlayer_ = player;
    const NetworkConnectionManager& connection = *gEngine->GetNetworkConnectionManager();
    if (const LocalNetwork* network = connection.GetNetwork())
        announced_ = network->GetJoinCount(connection.GetLocalHostID());
    Update();
}

void KeptWords::NoteSale(const ItemReplicaInfo& sold, bool listed) {
    // Sent just now: the sell word, then the item leaving (the last kept).
    const uint16_t order[] = {RemoveInventoryItemConfigCmdPacket::kType, MarketC2SSellBackPacket::kType};
    const uint32_t sale = ++sales_;
    auto word = words_.rbegin();
    for (uint16_t code : order) {
        if (word == words_.rend() || word->command != code) return;
        word->sale = sale;
        word->listed = listed;
        word->item = sold;
        ++word;
    }
}

void KeptWords::NoteBuyBack(uint32_t itemId) {
    if (words_.empty() || words_.back().command != 0 || words_.back().item.objectId != itemId) return;
    Word& told = words_.back();
    // The oldest sale alike that no buy-back rests on yet: an item sold,
    // bought back and sold again makes a sale of its own each time, and the
    // server takes them in order.
    const auto boughtBack = [&](uint32_t sale) {
        return std::any_of(words_.begin(), words_.end(),
                           [&](const Word& word) { return word.buyBack && word.sale == sale; });
    };
    for (const Word& word : words_)
        if (word.sale != 0 && word.listed && !word.buyBack && word.item == told.item && !boughtBack(word.sale)) {
            told.sale = word.sale;
            told.buyBack = true;
            return;
        }
}

bool KeptWords::CrossesSale(const ItemReplicaInfo& item) {
    const NetworkConnectionManager& connection = *gEngine->GetNetworkConnectionManager();
    const LocalNetwork* network = connection.GetNetwork();
    if (!network) return false;
    const uint32_t now = network->GetJoinCount(connection.GetLocalHostID());
    uint32_t sale = 0;
    for (const Word& word : words_)
        if (word.sale != 0 && !word.buyBack && !word.crossed && word.item == item &&
            WasTaken(word, connection, now) != Taken::Yes) {
            sale = word.sale;
            break;
        }
    if (sale == 0) return false;
    for (Word& word : words_)
        if (word.sale == sale && !word.buyBack) word.crossed = true;
    return true;
}

void KeptWords::NoteOffer(const ItemReplicaInfo& offered) {
    const NetworkConnectionManager& connection = *gEngine->GetNetworkConnectionManager();
    const LocalNetwork* network = connection.GetNetwork();
    if (!network || !connection.IsClient()) return;
    Word word;
    word.item = offered;
    word.offer = true;
    Stamp(word, *network, connection.GetLocalHostID());
    Update();
    Keep(std::move(word));
}

bool KeptWords::CrossesOffer(const ItemReplicaInfo& item) {
    const NetworkConnectionManager& connection = *gEngine->GetNetworkConnectionManager();
    const LocalNetwork* network = connection.GetNetwork();
    if (!network) return false;
    const uint32_t now = network->GetJoinCount(connection.GetLocalHostID());
    for (Word& word : words_)
        if (word.offer && !word.crossed && word.connection == now && word.item == item &&
            WasTaken(word, connection, now) != Taken::Yes) {
            word.crossed = true;
            return true;
        }
    return false;
}

void KeptWords::Update() {
    if (words_.empty()) return;
    const NetworkConnectionManager& connection = *gEngine->GetNetworkConnectionManager();
    const LocalNetwork* network = connection.GetNetwork();
    const int host = connection.GetLocalHostID();
    if (!network || !connection.IsClient() || !network->IsConnected(host)) return;
    const uint32_t now = network->GetJoinCount(host);
    // Until the server's first frame of this connection, what it took of the
    // one before is unknown.
    const bool known = connection.KnowsTaken();
    const Player* player = gGameEngine ? gGameEngine->GetMainPlayer() : nullptr;
    judging = true;
    enum class Fate { Stays, Taken, Goes };
    const auto judge = [&](Word& word) {
        const bool here = word.sent && word.connection == now;
        // An offer is kept only to know what crossed it; a cut ended its trade.
        if (word.offer) return here && WasTaken(word, connection, now) == Taken::No ? Fate::Stays : Fate::Taken;
        if (!here && !known) return Fate::Stays;
        const Taken taken = WasTaken(word, connection, now);
        if (here) return taken == Taken::Yes ? Fate::Taken : Fate::Stays;
        // Of a connection before (the one before, or an older one when the
        // machine was cut again before the server's word came): taken before
        // its cut (only its answer was lost), or lost with it. One older than
        // the server's frames count was never judged: a command or a
        // purchase names what may have changed since, and goes; a word the
        // server performs once by its key goes again.
        if (word.sent) {
            if (taken == Taken::Yes) return Fate::Taken;
            if (taken == Taken::Unknown && word.command != 0) return Fate::Goes;
            word.sent = false;
        }
        // Words naming the player go only once the one playing now was
        // announced: sent before (a frame of a character loaded anew, ahead
        // of its announcement), the server would refuse them, taken.
        if (word.sent || announced_ != now || !player || player->GetObjectId() != announcedPlayer_) return Fate::Stays;
        // Another character plays now: the word was not its own. A command
        // names the ids of the player it was for.
        if (word.namesPlayer && player->GetPlayerName() != word.character) return Fate::Goes;
        if ((word.command != 0 || word.playerOnly) && word.characterId != player->GetObjectId()) return Fate::Goes;
        if (word.namesPlayer) word.characterId = player->GetObjectId();
        // Its item offered and bound: the server never took the offer either,
        // and its word gives the item back as a new object, named by then
        // (NoteRemade). Told now, the item made under the bound copy's id
        // would leave the one given back owed nothing.
        if (word.command == 0 && word.item.objectId != 0 && BoundInTrade(word.item.objectId)) return Fate::Stays;
        Send(word);
        return Fate::Stays;
    };
    for (size_t i = 0; i < words_.size(); ++i) {
        Word& word = words_[i];
        if (word.gone) continue;
        const Fate fate = judge(word);
        word.gone = fate != Fate::Stays;
        // A sale that goes untaken takes its buy-back with it: nothing was
        // sold to buy back.
        if (fate != Fate::Goes || word.sale == 0 || word.buyBack) continue;
        for (size_t k = i + 1; k < words_.size(); ++k)
            if (words_[k].buyBack && words_[k].sale == word.sale) words_[k].gone = true;
    }
    std::erase_if(words_, [](const Word& word) { return word.gone; });
    judging = false;
}

}  // namespace GAME
