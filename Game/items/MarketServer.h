#pragma once
// The authority over one merchant's stock: when it is renewed, at which level
// and with which seed, and which stock indices are sold (and to whom).
#include <cstdint>
#include <string>
#include <vector>

#include "Game/core/DesignerEquation.h"
#include "Game/items/ItemEnums.h"
#include "Game/network/PlayerManagerClient.h"

namespace GAME {

class GameEngineServerServicesModuleBase;
class MarketClient;
class ServerBooks;

class MarketServer : public EquationInterface<float> {
public:
    static constexpr uint32_t kIndexLimit = 600;
    // A client's sale word (a sell-back past every stock index, which the
    // stock ignores): an item sold at the merchant's own price, or a fixed
    // good given back for what was paid while the window that sold it is open.
    static constexpr uint32_t kSaleIndex = 0xFFFFFFFFu;
    static constexpr uint32_t kRefundIndex = 0xFFFFFFFEu;
    // A client's purchase word (a purchase request past every stock index,
    // which the stock never sells): the item its machine tells it made next
    // is a good bought at this merchant's window, a fixed or static good, or
    // a buy-back of a sale there (kBuyBackIndex): a good alike one the player
    // sold may be either, and only its window knows which.
    static constexpr uint32_t kPurchaseIndex = 0xFFFFFFFFu;
    static constexpr uint32_t kBuyBackIndex = 0xFFFFFFFEu;
    // What the buyers of one host may hold of a stock whose prices this machine does not list.
    static constexpr size_t kMaxUnpricedHeld = 8;

    MarketServer(GameEngineServerServicesModuleBase* owner, uint32_t merchantId);
    ~MarketServer() override;
    MarketServer(const MarketServer&) = delete;
    MarketServer& operator=(const MarketServer&) = delete;

    bool GetDesignerVariable(const char* name, float& value) override;

    // Takes the market record from the merchant and loads the settings; a
    // missing merchant leaves the construction values.
    void Initialize();
    void LoadSettings();
    void Update(int milliseconds);
    void RequestRefresh() { restockRequested_ = true; }
    void Restock();
    void SendUpdate();
    void UpdateRequest();
    void PurchaseRequest(uint32_t level, uint32_t seed, uint32_t index, uint32_t playerId);
    // Only the buyer of the index may return it: its character, whichever
    // player its machine loaded since.
    void SellBack(uint32_t level, uint32_t seed, uint32_t index, uint32_t playerId);
    // The books settle a stock purchase without a word from the buyer's
    // machine: the index it bought goes back to the stock (its sale there came
    // first, or the purchase lapsed: its machine heard and did not make it).
    // False, nothing changed, when the index is not the buyer's in this stock
    // (the seed).
    bool TakeBack(uint32_t seed, uint32_t index, uint32_t playerId);

    // 1 + the number of leading thresholds below the player level.
    uint32_t GetMarketLevel(uint32_t playerLevel) const;
    uint32_t GetPlayerLevel();

    uint32_t GetMerchantId() const { return merchantId_; }
    const std::string& GetMarketName() const { return marketName_; }
    uint32_t GetLevel() const { return level_; }
    uint32_t GetSeed() const { return seed_; }
    int GetCountdown() const { return countdown_; }
    int GetRefreshTimeMin() const { return refreshMin_; }
    int GetRefreshTimeMax() const { return refreshMax_; }
    bool IsRestockRequested() const { return restockRequested_; }
    const std::vector<uint32_t>& GetLevelThresholds() const { return thresholds_; }
    void SetLevelThresholds(std::vector<uint32_t> thresholds) { thresholds_ = std::move(thresholds); }
    // Whether the host's machine could still show a listing older than the
    // one the last restock replaced when it made its word, by the word's
    // heard mark (0: unknown, as for a word told again): one such listing
    // was, and the restock that replaced it reached that machine in an
    // earlier connection, or after the word, as far as this one knows.
    bool MayShowOlderListing(int host, uint32_t heard) const;
    MarketItemStatus GetItemStatus(uint32_t index) const;
    // What the stock it holds sold to clients' players (on the books) is worth, at this machine's listing's prices.
    uint64_t GetSoldStockValue() const;

private:
    // Without settings, or with both bounds 0, the timer would restock on
    // every tick: such a market restocks only on request.
    bool HasRefreshTimer() const { return settingsLoaded_ && (refreshMin_ != 0 || refreshMax_ != 0); }
    int DrawCountdown() const;
    // The price of a stock index, as this machine's own listing of the market has it.
    bool PriceOf(uint32_t index, uint32_t& price) const;
    const MarketClient* Listing() const;
    // A client's booked player pays from its books; the item is its to make.
    bool BooksCover(uint32_t playerId, uint32_t index);
    // A client's booked player returns the item to the books for its price.
    bool BooksTakeBack(uint32_t playerId, uint32_t index);
    // Whether the buyer can pay (logged when not); granted purchases are owed until paid.
    bool CoversPrice(uint32_t playerId, uint32_t index);
    bool UnpricedAllowed(uint32_t playerId, uint32_t index) const;
    void ObserveDebts();
    // Whether the player is the buyer of the index (its character's on the books).
    bool IsBuyer(uint32_t index, uint32_t playerId) const;

    // What a buyer owes for purchases granted and not yet seen paid, and its
    // purse when last seen.
    struct Debt {
        uint32_t buyer;
        uint64_t owed;
        uint32_t purse;
    };

    uint32_t indexLimit_ = kIndexLimit;
    GameEngineServerServicesModuleBase* owner_;
    uint32_t merchantId_;
    std::string marketName_;
    uint32_t level_ = 0;
    std::vector<uint32_t> thresholds_;
    int refreshMin_ = 10;
    int refreshMax_ = 10;
    int countdown_ = 0;
    uint32_t seed_ = 0;
    DesignerEquation<float>* playerLevelEquation_ = nullptr;
    PlayerInfo playerInfo_;
    bool restockRequested_ = true;
    std::vector<MarketItemStatus> statuses_;
    std::vector<uint32_t> buyers_;  // per index, the player a sold index went to
    std::vector<uint32_t> buyerCharacters_;  // and its character on the books (0: none)
    std::vector<Debt> debts_;
    // Where each host's frames stood as a restock went out: its connection
    // and the frame carrying it; of the last restock and the one before.
    static constexpr int kHosts = 16;
    struct Restocked {
        uint32_t joined[kHosts] = {};
        uint32_t mark[kHosts] = {};
    };
    Restocked restocks_[2];
    uint32_t restocked_ = 0;  // the restocks so far (counted to 2)
    bool settingsLoaded_ = false;
};

}  // namespace GAME
