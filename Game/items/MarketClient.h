#pragma once
// One merchant's market as the local participant sees it: generates the goods
// the server market announces, lists them in five sacks, prices them and
// carries out the local player's purchases and sales.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Math.h"
#include "Game/items/InventorySack.h"
#include "Game/items/ItemEnums.h"
#include "Game/items/ItemReplicaInfo.h"
#include "Game/items/MarketMiniMart.h"

namespace GAME {

class GameEngineClientServicesModule;
class Item;
class Player;
class RandomUniform;
struct GameTextLine;

// One listed item.
struct MarketClientItem {
    uint32_t index = 0;  // position in its list when listed: the server's number for stock items
    uint32_t itemId = 0;  // the displayed item object, the market's own
    MarketItemStatus status = MarketItemStatus_Available;
    uint32_t cost = 0;  // the buy price
    bool boughtHere = false;  // the local player bought this stock item from the server
    ItemReplicaInfo description;
};

class MarketClient {
public:
    MarketClient(GameEngineClientServicesModule* owner, uint32_t merchantId);
    // Unlists (destroys) every listed item object: buy-back, stock, fixed goods.
    virtual ~MarketClient();
    MarketClient(const MarketClient&) = delete;
    MarketClient& operator=(const MarketClient&) = delete;

    // The first call asks the server for the market; then at most one stock
    // and one fixed item object are made per call.
    void Update(int milliseconds);

    // From the server. An update naming another record than the merchant's
    // own is refused; sold indices past the index limit are dropped.
    void HandleMarketUpdate(const std::string& recordName, uint32_t level, uint32_t seed,
                            const std::vector<uint32_t>& soldIndexes);
    void PurchaseConfirmed(uint32_t index, uint32_t playerId);
    void PurchaseDenied(uint32_t index, uint32_t playerId, MarketItemStatus status);
    void SetItemStatus(uint32_t index, MarketItemStatus status);

    // From the host.
    void Open(Market_TypeEnum& type, const Vec2& position);
    void Close();
    bool RequestPurchase(uint32_t itemId);
    // Pays for an item the player carries and takes it from him at once.
    bool RequestSale(uint32_t itemId, bool silent);
    void CreateBuyText(uint32_t itemId, std::vector<GameTextLine>& lines);
    void CreateSellText(uint32_t itemId, std::vector<GameTextLine>& lines);
    MarketItemStatus GetItemStatus(uint32_t itemId) const;
    uint32_t GetItemCost(uint32_t itemId) const;
    bool IsItemAffordable(uint32_t itemId) const;
    uint32_t GetSellPrice(uint32_t itemId, bool flag) const;
    // What this market pays for an item it did not sell the player: its cost
    // less the depreciation, within the most the merchant pays; 0 when it
    // buys nothing of it.
    uint32_t GetResalePrice(const Item& item, bool flag) const;
    // The fixed good listed here that an item made of that description
    // copies, else null. A potion good's seed is each participant's own draw
    // and changes nothing of a potion, so any seed copies it; every other
    // good is copied only whole.
    const MarketClientItem* FindFixedGood(const ItemReplicaInfo& made) const;
    // What a good of the static list costs that a client's window of this
    // market listed at that level and seed (it draws them from the market's
    // seed: the same record, affixes and seed); 0 for one it does not list.
    // The listing before the last restock counts too: a window buys of it
    // until the restock reaches its machine.
    uint32_t PriceStaticGood(const ItemReplicaInfo& made, uint32_t level, uint32_t seed) const;
    // Whether that level and seed are the listing now or the one the last restock replaced.
    bool ListsAt(uint32_t level, uint32_t seed) const;
    // 2 melee, 3 ranged, 1 armour, 4 miscellaneous, anything else buy-back.
    InventorySack* GetInventorySack(Market_TypeEnum type);
    const InventorySack* GetInventorySack(Market_TypeEnum type) const;

    // From the categories' uploads.
    void AddPendingStock(const ItemReplicaInfo& info) { pendingStock_.push_back(info); }
    void AddPendingFixed(const ItemReplicaInfo& info) { pendingFixed_.push_back(info); }

    uint32_t GetMerchantId() const { return merchantId_; }
    const std::string& GetRecordName() const { return recordName_; }
    uint32_t GetLevel() const { return level_; }
    uint32_t GetSeed() const { return seed_; }
    const std::vector<std::unique_ptr<MarketClientItem>>& GetStockItems() const { return stock_; }
    const std::vector<std::unique_ptr<MarketClientItem>>& GetFixedItems() const { return fixed_; }
    const std::vector<std::unique_ptr<MarketClientItem>>& GetBuyBackItems() const { return buyBack_; }
    const std::deque<ItemReplicaInfo>& GetPendingStock() const { return pendingStock_; }
    const std::deque<ItemReplicaInfo>& GetPendingFixed() const { return pendingFixed_; }
    const std::vector<uint32_t>& GetSoldIndexes() const { return soldIndexes_; }
    const Vec2& GetWindowPosition() const { return windowPosition_; }
    uint32_t GetBuyPrice(uint32_t itemCost) const;
    // The buy price of a stock index as listed here for that level and seed;
    // false when nothing is listed there (yet).
    bool GetStockPrice(uint32_t level, uint32_t seed, uint32_t index, uint32_t& price) const;
    // The description of what is listed there for that level and seed; null when nothing is (yet).
    const ItemReplicaInfo* GetStockDescription(uint32_t level, uint32_t seed, uint32_t index) const;
    // Every good of that level and seed is listed, and the index lies past them.
    bool HoldsNothingAt(uint32_t level, uint32_t seed, uint32_t index) const;

private:
    enum Sack { kMelee, kRanged, kArmor, kMisc, kBuyBack, kNumSacks };

    void LoadSettings();
    void RegenerateStock(RandomUniform& gen);
    // Makes the item of the front description and lists it; the description goes either way.
    void CreateFront(std::deque<ItemReplicaInfo>& pending, std::vector<std::unique_ptr<MarketClientItem>>& list,
                     bool stock);
    void UnlistAll(std::vector<std::unique_ptr<MarketClientItem>>& list, int line);
    void UnlistBuyBack(uint32_t itemId);
    void ListBuyBack(uint32_t soldItemId, uint32_t price);
    MarketClientItem* FindIn(const std::vector<std::unique_ptr<MarketClientItem>>& list, uint32_t itemId) const;
    MarketClientItem* Find(uint32_t itemId) const;
    MarketClientItem* StockAt(uint32_t index) const;
    // The server's word on a stock good still waiting to be listed (a
    // regenerated stock is listed a good a frame) holds as it is listed: a
    // word dropped here would leave a good the server sold offered for sale.
    void NoteUnlisted(uint32_t index, MarketItemStatus status);
    // The stock item the sold item still copies while it is marked bought here, else null.
    MarketClientItem* MatchingStockPurchase(uint32_t itemId) const;
    // atWindow: a good sold here (fixed, static or bought back), not a stock
    // purchase the server confirmed; boughtBack: a buy-back, which its word says.
    void GiveCopyToPlayer(const ItemReplicaInfo& description, uint32_t& newId, bool atWindow,
                          bool boughtBack = false);
    // A good of the player's that the merchant takes leaves the server's count.
    static void CountSold(uint32_t itemId);
    // The purse gains that much of the merchant (less: pays it), counted on
    // the server for its own player.
    static void PayMerchant(Player& player, int64_t amount);
    void ShowMessage(const char* tag) const;

    GameEngineClientServicesModule* owner_;
    uint32_t merchantId_;
    std::string recordName_;
    uint32_t level_ = 0;
    uint32_t seed_ = 0;
    // The listing the last restock replaced (none: no record).
    std::string earlierRecord_;
    uint32_t earlierLevel_ = 0;
    uint32_t earlierSeed_ = 0;
    std::vector<std::unique_ptr<MarketClientItem>> stock_;
    std::vector<std::unique_ptr<MarketClientItem>> fixed_;
    std::vector<std::unique_ptr<MarketClientItem>> buyBack_;
    std::map<uint32_t, uint32_t> boughtFromStock_;  // bought item id -> stock item id
    std::map<uint32_t, uint32_t> boughtFixed_;      // bought item id -> price paid
    MarketWeapon_Axe axe_;
    MarketWeapon_Bow bow_;
    MarketWeapon_Mace mace_;
    MarketWeapon_Spear spear_;
    MarketWeapon_Staff staff_;
    MarketWeapon_Sword sword_;
    MarketArmor_Armband armband_;
    MarketArmor_BodyArmor bodyArmor_;
    MarketArmor_Greaves greaves_;
    MarketArmor_Helm helm_;
    MarketArmor_Shield shield_;
    MarketMisc_Ring ring_;
    MarketMisc_Bracelet bracelet_;
    MarketMisc_Amulet amulet_;
    MarketMisc_Static static_;
    std::string healthPotion_;
    std::string manaPotion_;
    bool firstUpdate_ = true;
    InventorySack sacks_[kNumSacks];
    float costAdjustment_ = 0.0f;
    float depreciation_ = 0.0f;
    int maxPlayerPurchase_ = 0;
    std::deque<ItemReplicaInfo> pendingStock_;
    std::deque<ItemReplicaInfo> pendingFixed_;
    std::vector<uint32_t> soldIndexes_;
    Vec2 windowPosition_;
};

}  // namespace GAME
