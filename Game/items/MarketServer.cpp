/*
 * Runs a merchant's stock on the server as a level, a seed and a sold status per index; the goods
 * and prices themselves are looked up in this machine's own client listing. Update counts down to
 * a restock, which picks a new seed, forgets what was sold and announces the result. Purchase and
 * sell-back requests must name the current level and seed, so a request made from an outdated
 * listing is turned away. Payment takes one of two paths: players with open books pay through
 * those, while others are held to the purse seen here less the debts recorded in debts_.
 */
#include "Game/items/MarketServer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/NpcMerchant.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/MarketClient.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/network/GameEngineServicesModules.h"
#include "Game/network/ItemLedger.h"
#include "Game/network/PlayerManagerServer.h"
#include "Game/network/ServerBooks.h"

namespace GAME {

namespace {
// Null unless the player's books are open, which is how callers choose between the books and the
// debt path.
ServerBooks* BooksOf(uint32_t playerId) {
    PlayerManagerServer* server = gGameEngine ? gGameEngine->GetPlayerManagerServer() : nullptr;
    return server && server->GetBooks().IsOpen(playerId) ? &server->GetBooks() : nullptr;
}
}  // namespace

// The index is not checked here, so callers must first make sure it lies within statuses_, which
// has the same size as both buyer vectors. A recorded character of 0 means none and matches
// nobody; otherwise the same character under a new player id still counts as the buyer.
bool MarketServer::IsBuyer(uint32_t index, uint32_t playerId) const {
    if (buyers_[index] == playerId) return true;
    const ServerBooks* books = BooksOf(playerId);
    return books && buyerCharacters_[index] != 0 && books->CharacterOf(playerId) == buyerCharacters_[index];
}

MarketServer::MarketServer(GameEngineServerServicesModuleBase* owner, uint32_t merchantId)
    : owner_(owner), merchantId_(merchantId) {}

MarketServer::~MarketServer() { delete playerLevelEquation_; }

// The level equation is parsed with this object as its source of variables. The values come from
// playerInfo_, so they are as fresh as the last GetPlayerInfo call; an unknown name returns false
// and leaves value untouched.
bool MarketServer::GetDesignerVariable(const char* name, float& value) {
    const struct {
        const char* name;
        uint32_t PlayerInfo::*field;
    } variables[] = {
        {"averagePlayerLevel", &PlayerInfo::averageLevel}, {"minPlayerLevel", &PlayerInfo::minLevel},
        {"maxPlayerLevel", &PlayerInfo::maxLevel},         {"numberOfPlayers", &PlayerInfo::numPlayers},
        {"gameDifficulty", &PlayerInfo::gameDifficulty},
    };
    for (const auto& variable : variables) {
        if (std::strcmp(name, variable.name) == 0) {
            value = static_cast<float>(playerInfo_.*variable.field);
            return true;
        }
    }
    return false;
}

void MarketServer::Initialize() {
    auto* merchant = Singleton<ObjectManager>::Get()->GetObject<NpcMerchant>(merchantId_);
    if (!merchant) return;
    marketName_ = merchant->GetMarketName();
    LoadSettings();
}

void MarketServer::LoadSettings() {
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    if (!marketName_.empty()) {
        settingsLoaded_ = objects.LoadTableFile(marketName_) != nullptr;
        const LoadTable& record = objects.GetLoadTable(marketName_);
        // The record gives minutes and the countdown runs in milliseconds: 2.5 becomes 150000.
        refreshMin_ = static_cast<int>(record.GetFloat("marketRefreshTimeMin", 0.0f) * 60000.0);
        refreshMax_ = static_cast<int>(record.GetFloat("marketRefreshTimeMax", 0.0f) * 60000.0);
        std::vector<int> levels;
        record.GetIntArray("marketPlayerLevel", levels);
        thresholds_.assign(levels.begin(), levels.end());
        const std::string equationFile = record.GetString("marketPlayerLevelEquationFile", "");
        if (!equationFile.empty()) {
            const std::string text = objects.GetLoadTable(equationFile).GetString("playerLevelEquation", "");
            if (!text.empty()) {
                delete playerLevelEquation_;
                playerLevelEquation_ = new DesignerEquation_Algebra();
                // A formula that fails to parse is deleted and the pointer set to null, so
                // GetPlayerLevel falls back to the highest player level.
                if (!playerLevelEquation_->ParseEquation(text.c_str(), this)) {
                    gEngine->Log(1, "-=- Market Equation load failure : playerLevelEquation");
                    delete playerLevelEquation_;
                    playerLevelEquation_ = nullptr;
                }
            }
        }
    }
    countdown_ = DrawCountdown();
}

int MarketServer::DrawCountdown() const {
    if (!gGameEngine) return 0;
    return gGameEngine->GetRandomGen().IGenerate(refreshMin_, refreshMax_);
}

uint32_t MarketServer::GetPlayerLevel() {
    // The player figures must be refreshed before the equation runs, because it reads them through
    // GetDesignerVariable.
    if (gGameEngine) gGameEngine->GetPlayerInfo(playerInfo_);
    if (!playerLevelEquation_) return playerInfo_.maxLevel;
    // A formula's value is the designer's: one that is no level at all (not
    // a number, below 0 or past any level) counts as the lowest.
    const float value = (*playerLevelEquation_)();
    // Converting such a float to an unsigned integer would be undefined, so the range is checked
    // first. A valid value is truncated: 12.9 gives 12.
    if (!std::isfinite(value) || value < 0.0f || value >= 2147483648.0f) return 0;
    return static_cast<uint32_t>(value);
}

// The thresholds must ascend, as the loop stops at the first one not below the player level. With
// 10, 20 and 30, level 10 gives 1, level 11 gives 2 and level 31 gives 4; with no thresholds the
// answer is 1.
uint32_t MarketServer::GetMarketLevel(uint32_t playerLevel) const {
    uint32_t level = 1;
    for (uint32_t threshold : thresholds_) {
        if (threshold >= playerLevel) break;
        ++level;
    }
    return level;
}

void MarketServer::Update(int milliseconds) {
    ObserveDebts();
    auto* merchant = Singleton<ObjectManager>::Get()->GetObject<NpcMerchant>(merchantId_);
    if (merchant && merchant->IsChatting()) {
        // Chatting starts the wait afresh on each tick, so the timer cannot replace the stock
        // during a conversation; a requested restock still goes through.
        countdown_ = DrawCountdown();
        if (!restockRequested_) return;
    }
    countdown_ -= milliseconds;
    if ((countdown_ > 0 || !HasRefreshTimer()) && !restockRequested_) return;
    countdown_ = DrawCountdown();
    // The level has to be set before Restock, which sends it out with the new seed.
    level_ = GetMarketLevel(GetPlayerLevel());
    Restock();
    restockRequested_ = false;
}

void MarketServer::Restock() {
    // The three vectors are parallel, indexed by stock index, and must be cleared and resized
    // together.
    statuses_.clear();
    buyers_.clear();
    buyerCharacters_.clear();
    uint32_t seed = seed_;
    // Draws until the 16-bit seed differs from the last one, so requests for the old stock fail
    // the seed check even when the level is unchanged. Without an engine the old seed stays.
    if (gGameEngine)
        while (seed == seed_) seed = gGameEngine->GetRandomSeed() & 0xFFFFu;
    seed_ = seed;
    // The update goes to every machine in the next frame to each.
    restocks_[1] = restocks_[0];
    restocked_ = std::min<uint32_t>(restocked_ + 1, 2);
    if (const NetworkConnectionManager* connections = gEngine ? gEngine->GetNetworkConnectionManager() : nullptr)
        for (int host = 1; host < kHosts; ++host) {
            restocks_[0].joined[host] = connections->GetJoined(host);
            restocks_[0].mark[host] = connections->GetNextMark(host);
        }
    SendUpdate();
}

bool MarketServer::MayShowOlderListing(int host, uint32_t heard) const {
    // Before a second restock no listing was older than the one replaced.
    if (host <= 0 || host >= kHosts || restocked_ < 2) return false;
    const NetworkConnectionManager* connections = gEngine ? gEngine->GetNetworkConnectionManager() : nullptr;
    const uint32_t joined = connections ? connections->GetJoined(host) : 0;
    const Restocked& replaced = restocks_[1];
    // Whatever is unknown counts as yes: no heard mark, no connection, or a connection other than
    // the one the mark belongs to. Otherwise the marks decide: with a replaced mark of 40, a word
    // that heard 39 may show the older listing and one that heard 40 may not.
    return heard == 0 || joined == 0 || replaced.joined[host] != joined || heard < replaced.mark[host];
}

void MarketServer::SendUpdate() {
    // Just the indices that are not available are sent, so an update with an empty list means the
    // whole stock is for sale.
    std::vector<uint32_t> sold;
    for (uint32_t i = 0; i < statuses_.size(); ++i)
        if (statuses_[i] != MarketItemStatus_Available) sold.push_back(i);
    if (GameEngineNetworkInterface* net = owner_ ? owner_->GetNetworkInterface() : nullptr)
        net->S2C_MarketUpdate(merchantId_, marketName_, level_, seed_, sold);
}

void MarketServer::UpdateRequest() {
    // The pending restock will send its own update, so answering now would only announce a stock
    // about to be replaced.
    if (restockRequested_) return;
    SendUpdate();
}

void MarketServer::PurchaseRequest(uint32_t level, uint32_t seed, uint32_t index, uint32_t playerId) {
    GameEngineNetworkInterface* net = owner_ ? owner_->GetNetworkInterface() : nullptr;
    if (!net) return;
    // The limit also bounds the resize below, and it turns away the special word indices near the
    // top of the 32-bit range.
    if (index >= indexLimit_ || level != level_ || seed != seed_) {
        net->S2C_MarketPurchaseDenied(merchantId_, index, playerId, MarketItemStatus_None);
        return;
    }
    // Past every good listed here, as every participant lists them: nothing to sell.
    if (const MarketClient* listing = Listing(); listing && listing->HoldsNothingAt(level_, seed_, index)) {
        gEngine->Log(1, "MarketServer: index %u of market 0x%x holds nothing: not sold to 0x%x", index, merchantId_,
                     playerId);
        net->S2C_MarketPurchaseDenied(merchantId_, index, playerId, MarketItemStatus_None);
        return;
    }
    // The vectors grow on demand: a first purchase of index 12 makes them 13 long, with the
    // entries before it available and without a buyer.
    if (index >= statuses_.size()) {
        statuses_.resize(index + 1, MarketItemStatus_Available);
        buyers_.resize(index + 1, 0);
        buyerCharacters_.resize(index + 1, 0);
    } else if (statuses_[index] != MarketItemStatus_Available) {
        net->S2C_MarketPurchaseDenied(merchantId_, index, playerId, statuses_[index]);
        return;
    }
    // This check must come last, because success already charges the books or adds a debt; a
    // refusal after it would leave the buyer paying for nothing.
    if (!CoversPrice(playerId, index)) {
        net->S2C_MarketPurchaseDenied(merchantId_, index, playerId, MarketItemStatus_Available);
        return;
    }
    statuses_[index] = MarketItemStatus_Sold;
    buyers_[index] = playerId;
    const ServerBooks* books = BooksOf(playerId);
    buyerCharacters_[index] = books ? books->CharacterOf(playerId) : 0;
    net->S2C_MarketPurchaseConfirmation(merchantId_, index, playerId);
}

void MarketServer::SellBack(uint32_t level, uint32_t seed, uint32_t index, uint32_t playerId) {
    if (index >= indexLimit_ || level != level_ || seed != seed_ || index >= statuses_.size()) return;
    if (statuses_[index] != MarketItemStatus_Sold) return;
    if (!IsBuyer(index, playerId)) {
        gEngine->Log(1, "MarketServer: player 0x%x may not sell back index %u of market 0x%x", playerId, index,
                     merchantId_);
        return;
    }
    // The books are only asked whether they hold the good; nothing is paid back at this point.
    if (!BooksTakeBack(playerId, index)) return;
    statuses_[index] = MarketItemStatus_Available;
    buyers_[index] = 0;
    buyerCharacters_[index] = 0;
    uint32_t price = 0;
    // Returning a good cancels its price from what the buyer still owes. The subtraction is capped
    // because owed is unsigned: a debt of 300 less a price of 500 ends at 0.
    if (PriceOf(index, price))
        for (Debt& debt : debts_)
            if (debt.buyer == playerId) debt.owed -= std::min<uint64_t>(debt.owed, price);
    if (GameEngineNetworkInterface* net = owner_ ? owner_->GetNetworkInterface() : nullptr)
        net->S2C_MarketItemStatusUpdate(merchantId_, index, MarketItemStatus_Available);
}

// The counterpart of SellBack for the books: neither the books nor the debts are touched, and a
// refusal is reported to the caller by the return value alone.
bool MarketServer::TakeBack(uint32_t seed, uint32_t index, uint32_t playerId) {
    if (seed != seed_ || index >= statuses_.size() || statuses_[index] != MarketItemStatus_Sold ||
        !IsBuyer(index, playerId))
        return false;
    statuses_[index] = MarketItemStatus_Available;
    buyers_[index] = 0;
    buyerCharacters_[index] = 0;
    if (GameEngineNetworkInterface* net = owner_ ? owner_->GetNetworkInterface() : nullptr)
        net->S2C_MarketItemStatusUpdate(merchantId_, index, MarketItemStatus_Available);
    return true;
}

const MarketClient* MarketServer::Listing() const {
    GameEngineClientServicesModule* listing = gGameEngine ? gGameEngine->GetClientServices() : nullptr;
    return listing ? listing->GetMarketClient(merchantId_) : nullptr;
}

bool MarketServer::PriceOf(uint32_t index, uint32_t& price) const {
    const MarketClient* market = Listing();
    return market && market->GetStockPrice(level_, seed_, index, price);
}

uint64_t MarketServer::GetSoldStockValue() const {
    uint64_t value = 0;
    for (uint32_t index = 0; index < statuses_.size(); ++index) {
        // The top four bits of a player id are its host, so 0x30000007 belongs to host 3 and ids
        // of host 0 are left out. Goods without a price here add nothing.
        uint32_t price = 0;
        // The server's own player pays on no books.
        if (statuses_[index] == MarketItemStatus_Sold && buyers_[index] >> 28 != 0 && PriceOf(index, price))
            value += price;
    }
    return value;
}


// Without a price here nothing is paid for: the buyers of one host (however
// many ids they name) hold only a few indices of the stock at once.
bool MarketServer::UnpricedAllowed(uint32_t playerId, uint32_t index) const {
    const uint32_t host = playerId >> 28;
    // The index being asked for is not in buyers_ yet, so a host holding 7 gets its eighth and is
    // refused the ninth. A return zeroes its entry and a restock clears them all, which frees the
    // places again.
    const auto held =
        std::count_if(buyers_.begin(), buyers_.end(), [host](uint32_t b) { return b != 0 && b >> 28 == host; });
    if (held < static_cast<std::ptrdiff_t>(kMaxUnpricedHeld)) return true;
    gEngine->Log(1, "MarketServer: host %u holds %zu indices of market 0x%x unpriced here: index %u not sold", host,
                 kMaxUnpricedHeld, merchantId_, index);
    return false;
}

// A client's booked player pays out of the server's copy of its purse as the
// purchase is confirmed, and is owed the item (its machine makes it).
bool MarketServer::BooksCover(uint32_t playerId, uint32_t index) {
    // Dereferenced unchecked: CoversPrice calls this only after finding the player's books open.
    ServerBooks& books = *BooksOf(playerId);
    uint32_t price = 0;
    const MarketClient* market = Listing();
    const ItemReplicaInfo* description = market ? market->GetStockDescription(level_, seed_, index) : nullptr;
    if (!description || !PriceOf(index, price)) return UnpricedAllowed(playerId, index);
    if (books.BuyStock(playerId, *description, merchantId_, price, index, seed_)) return true;
    gEngine->Log(1, "MarketServer: player 0x%x cannot pay %u for index %u of market 0x%x (its purse holds %u)", playerId,
                 price, index, merchantId_, books.GetPurse(playerId));
    return false;
}

// A client's booked player sells back only the good it bought (the books
// hold it); the sale itself, at its price, is the item leaving its bag.
bool MarketServer::BooksTakeBack(uint32_t playerId, uint32_t index) {
    ServerBooks* books = BooksOf(playerId);
    // A player without books passes here and rests on the checks SellBack has already made.
    if (!books || books->HoldsStock(playerId, merchantId_, seed_, index)) return true;
    gEngine->Log(1, "MarketServer: player 0x%x sells back index %u of market 0x%x, which it does not hold", playerId,
                 index, merchantId_);
    return false;
}

// The buyer pays on its own machine once the purchase is confirmed; its purse
// reaches this one with its player's replica. So a purchase is granted only
// while that purse covers the price and what the buyer still owes for the
// purchases granted before (what left the purse since has paid for them).
// Where this machine lists no price or holds no such player, a buyer may hold
// only a few of the stock's indices at once.
bool MarketServer::CoversPrice(uint32_t playerId, uint32_t index) {
    if (BooksOf(playerId)) return BooksCover(playerId, index);
    uint32_t price = 0;
    const Player* buyer = Singleton<ObjectManager>::Get()->GetObject<Player>(playerId);
    if (!buyer || !PriceOf(index, price)) return UnpricedAllowed(playerId, index);
    // Payments must be taken off before the purse is compared. With a purse of 1000 and a debt of
    // 600 paid since, the purse is 400 and the debt 0, so a price of 300 passes; counted against
    // the stale debt it would be refused.
    ObserveDebts();
    auto debt = std::find_if(debts_.begin(), debts_.end(), [playerId](const Debt& d) { return d.buyer == playerId; });
    const uint32_t purse = buyer->GetCurrentMoney();
    if (debt == debts_.end()) debt = debts_.insert(debts_.end(), Debt{playerId, 0, purse});
    // The sum is 64-bit and cannot wrap as a 32-bit one could. With a purse of 1000 and 600 owed,
    // a price of 400 is granted and 401 refused.
    if (debt->owed + price > purse) {
        gEngine->Log(1, "MarketServer: player 0x%x cannot pay %u for index %u of market 0x%x (purse %u, owing %llu)",
                     playerId, price, index, merchantId_, purse, static_cast<unsigned long long>(debt->owed));
        return false;
    }
    debt->owed += price;
    return true;
}

// Every frame: what left a debtor's purse paid for what it owes; a debt paid
// (or a buyer gone) is forgotten.
void MarketServer::ObserveDebts() {
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    for (Debt& debt : debts_) {
        const Player* buyer = objects.GetObject<Player>(debt.buyer);
        const uint32_t purse = buyer ? buyer->GetCurrentMoney() : 0;
        // Any drop in the purse counts as payment, whatever it was spent on: from 1000 to 700 with
        // 500 owed leaves 200. A rise only moves the stored purse, from which the next drop is
        // measured.
        if (purse < debt.purse) debt.owed -= std::min<uint64_t>(debt.owed, debt.purse - purse);
        debt.purse = purse;
        if (!buyer) debt.owed = 0;
    }
    std::erase_if(debts_, [](const Debt& debt) { return debt.owed == 0; });
}

MarketItemStatus MarketServer::GetItemStatus(uint32_t index) const {
    // Indices past the vector have not been requested since the restock, so they count as
    // available.
    return index < statuses_.size() ? statuses_[index] : MarketItemStatus_Available;
}

}  // namespace GAME
