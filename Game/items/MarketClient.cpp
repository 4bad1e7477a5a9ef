/*
 * Keeps one merchant's goods for the local participant and carries out purchases and sales against
 * them. The first Update asks the server for the market; HandleMarketUpdate then stores record,
 * level and seed, reloads the settings and queues descriptions, which later Update calls turn into
 * listed item objects. Stock goods are settled in two steps, a request and then PurchaseConfirmed
 * or PurchaseDenied, while fixed and buy-back goods are paid for at once. The two maps of bought
 * ids tie those steps to later sales, since GetSellPrice reads them to give back the full price.
 */
#include "Game/items/MarketClient.h"

#include <algorithm>
#include <cmath>

#include "Engine/Engine.h"
#include "Engine/GraphicsEngine.h"
#include "Engine/LoadTable.h"
#include "Engine/LocalizationManager.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/NpcMerchant.h"
#include "Game/characters/Player.h"
#include "Game/characters/CharConfigCommand.h"
#include "Game/core/GameEngine.h"
#include "Game/core/GameRole.h"
#include "Game/core/GameTextLine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/RandomUniform.h"
#include "Game/core/Utility.h"
#include "Game/items/Item.h"
#include "Game/items/MarketServer.h"
#include "Game/network/ClientRequests.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/network/GameEngineServicesModules.h"
#include "Game/network/ItemLedger.h"

namespace GAME {

namespace {

constexpr const char* kMarketClientSource = "Project/Game/MarketClient";

// An id that no longer resolves to an object is skipped, so a listing can be dropped even when its
// item object is already gone.
void DestroyItemObject(uint32_t itemId, int line) {
    if (Object* object = Objects().GetObject(itemId)) Objects().DestroyObjectEx(object, kMarketClientSource, line);
}

Player* MainPlayer() { return gGameEngine ? gGameEngine->GetMainPlayer() : nullptr; }

}  // namespace

// Each category needs its market pointer before the first Refresh, because it hands its goods to
// this market's queues. The order of this array has no effect, unlike that in RegenerateStock. All
// five sacks get the same area, scaled down when the graphics engine is downsizing.
MarketClient::MarketClient(GameEngineClientServicesModule* owner, uint32_t merchantId)
    : owner_(owner), merchantId_(merchantId) {
    MarketMiniMart* categories[] = {&axe_,       &bow_,       &mace_,    &spear_, &staff_,
                                    &sword_,     &armband_,   &bodyArmor_, &greaves_, &helm_,
                                    &shield_,    &ring_,      &bracelet_, &amulet_, &static_};
    for (MarketMiniMart* category : categories) category->SetMarket(this);
    Rect size(0, 0, 256, 448);
    GraphicsEngine* graphics = gEngine->GetGraphicsEngine();
    if (graphics && graphics->IsDownsizing()) size = graphics->GetResAdjRect(size);
    for (InventorySack& sack : sacks_)
        sack.SetDims(static_cast<int>(size.Right()), static_cast<int>(size.Bottom()), false);
}

MarketClient::~MarketClient() {
    UnlistAll(buyBack_, 356);
    UnlistAll(stock_, 376);
    UnlistAll(fixed_, 392);
}

// ---- Prices ----

uint32_t MarketClient::GetBuyPrice(uint32_t itemCost) const {
    // The adjustment is a signed percentage whose fraction is cut toward zero. A cost of 250 gives
    // 62.5, cut to 62, so 25 percent makes the price 312 and -25 percent makes it 188. The sum is
    // taken in 64 bits and then held between 0 and UINT32_MAX.
    const float adjustment = costAdjustment_ * 0.01f * static_cast<float>(itemCost);
    const int64_t price = static_cast<int64_t>(itemCost) + static_cast<int64_t>(std::trunc(adjustment));
    return price < 0 ? 0u : static_cast<uint32_t>(std::min<int64_t>(price, UINT32_MAX));
}

// Finds the stock entry behind a bought item by way of boughtFromStock_. The object ids are zeroed
// before comparing because the copy has its own, so anything else that changed on the item since
// breaks the match, and the item then sells at its resale price. The map entry alone is not
// enough: Close clears boughtHere and so ends the match.
MarketClientItem* MarketClient::MatchingStockPurchase(uint32_t itemId) const {
    auto it = boughtFromStock_.find(itemId);
    if (it == boughtFromStock_.end()) return nullptr;
    MarketClientItem* stock = FindIn(stock_, it->second);
    auto* sold = Objects().GetObject<Item>(itemId);
    if (!stock || !sold || !stock->boughtHere) return nullptr;
    ItemReplicaInfo copy;
    sold->GetItemReplicaInfo(copy);
    copy.objectId = 0;
    ItemReplicaInfo listed = stock->description;
    listed.objectId = 0;
    return copy == listed ? stock : nullptr;
}

uint32_t MarketClient::GetSellPrice(uint32_t itemId, bool flag) const {
    // A market not announced here yet knows no depreciation: it buys nothing
    // (its full cost would be paid), as the server's own copy of it does.
    if (recordName_.empty()) return 0;
    // The order matters: an unchanged stock purchase gives back its list price, then a fixed good
    // the price paid for it, and only what is left is priced by depreciation.
    if (MarketClientItem* stock = MatchingStockPurchase(itemId)) return stock->cost;
    auto fixed = boughtFixed_.find(itemId);
    if (fixed != boughtFixed_.end()) return fixed->second;
    auto* item = Objects().GetObject<Item>(itemId);
    return item ? GetResalePrice(*item, flag) : 0;
}

// With a depreciation of 25, an item worth 250 loses 62 (62.5 cut toward zero) and brings 188. A
// purchase limit of 100 would lower that to 100, and a limit of 0 means there is none.
uint32_t MarketClient::GetResalePrice(const Item& item, bool flag) const {
    const uint32_t value = item.GetItemCost(flag);
    const float depreciation = depreciation_ * 0.01f * static_cast<float>(value);
    int64_t price = static_cast<int64_t>(value) - static_cast<int64_t>(std::trunc(depreciation));
    if (maxPlayerPurchase_ != 0) price = std::min<int64_t>(price, maxPlayerPurchase_);
    // A depreciation past 100 percent (or a negative limit) pays nothing
    // rather than wrapping into a fortune.
    return price < 0 ? 0u : static_cast<uint32_t>(std::min<int64_t>(price, UINT32_MAX));
}

// A listing with a cost of 0 counts as not affordable, and so does one that is sold or already
// requested. Having exactly the price is enough.
bool MarketClient::IsItemAffordable(uint32_t itemId) const {
    const MarketClientItem* listed = Find(itemId);
    if (!listed || listed->status != MarketItemStatus_Available || listed->cost == 0) return false;
    Player* player = MainPlayer();
    return player && listed->cost <= player->GetCurrentMoney();
}

const MarketClientItem* MarketClient::FindFixedGood(const ItemReplicaInfo& made) const {
    for (const auto& good : fixed_) {
        ItemReplicaInfo copied = made;
        const bool potion = FileNamesEqual(good->description.baseName, healthPotion_) ||
                            FileNamesEqual(good->description.baseName, manaPotion_);
        // Taking over the listed seed removes only the seed from the comparison; every other field
        // must still be equal.
        if (potion) copied.seed = good->description.seed;
        if (copied == good->description) return good.get();
    }
    return nullptr;
}

// Only one listing back is remembered, and only of the same record. After restocks from level 10
// seed 5 to level 10 seed 9 to level 11 seed 3, the last two pairs are accepted and the first is
// not.
bool MarketClient::ListsAt(uint32_t level, uint32_t seed) const {
    const bool now = level == level_ && seed == seed_;
    const bool before = !earlierRecord_.empty() && FileNamesEqual(earlierRecord_, recordName_) &&
                        level == earlierLevel_ && seed == earlierSeed_;
    return !recordName_.empty() && (now || before);
}

// Draws the static goods again from a fresh generator, seeded as RegenerateStock seeds the one for
// a network client. The two must stay in step, or a good that a client's window shows is not found
// here and costs 0. Both accepted listings share one record, so the current cost adjustment fits
// either.
uint32_t MarketClient::PriceStaticGood(const ItemReplicaInfo& made, uint32_t level, uint32_t seed) const {
    if (made.baseName.empty() || !ListsAt(level, seed)) return 0;
    // What a client's window lists, drawn as it draws them: whole, seed and
    // affixes too.
    std::vector<ItemReplicaInfo> listed;
    RandomUniform statics;
    statics.Seed(seed);
    MarketMisc_Static drawn;
    drawn.Draw(Objects().GetLoadTable(recordName_), level, statics, listed);
    ItemReplicaInfo good = made;
    good.objectId = 0;
    if (std::find(listed.begin(), listed.end(), good) == listed.end()) return 0;
    // The item exists only to be asked for its cost and is destroyed again before returning; it is
    // never listed.
    Item* item = Item::CreateItem(good);
    if (!item) return 0;
    const uint32_t price = GetBuyPrice(item->GetItemCost(false));
    Objects().DestroyObjectEx(item, "Project/Game/MarketClient", __LINE__);
    return price;
}

MarketItemStatus MarketClient::GetItemStatus(uint32_t itemId) const {
    const MarketClientItem* listed = Find(itemId);
    return listed ? listed->status : MarketItemStatus_None;
}

uint32_t MarketClient::GetItemCost(uint32_t itemId) const {
    const MarketClientItem* listed = Find(itemId);
    return listed ? listed->cost : 0;
}

// ---- Lists and sacks ----

MarketClientItem* MarketClient::FindIn(const std::vector<std::unique_ptr<MarketClientItem>>& list,
                                       uint32_t itemId) const {
    for (const auto& listed : list)
        if (listed->itemId == itemId) return listed.get();
    return nullptr;
}

MarketClientItem* MarketClient::Find(uint32_t itemId) const {
    // Id 0 stands for no item, so it is turned away before the three lists are searched.
    if (itemId == 0) return nullptr;
    if (MarketClientItem* listed = FindIn(stock_, itemId)) return listed;
    if (MarketClientItem* listed = FindIn(fixed_, itemId)) return listed;
    return FindIn(buyBack_, itemId);
}

// The server names a stock good by its position, so an index at or past the end means not listed,
// perhaps because its description is still waiting.
MarketClientItem* MarketClient::StockAt(uint32_t index) const {
    return index < stock_.size() ? stock_[index].get() : nullptr;
}

// Answers for the current listing only, not for the one before the last restock, and leaves price
// untouched when it returns false.
bool MarketClient::GetStockPrice(uint32_t level, uint32_t seed, uint32_t index, uint32_t& price) const {
    const MarketClientItem* listed = level == level_ && seed == seed_ ? StockAt(index) : nullptr;
    if (!listed) return false;
    price = listed->cost;
    return true;
}

const ItemReplicaInfo* MarketClient::GetStockDescription(uint32_t level, uint32_t seed, uint32_t index) const {
    const MarketClientItem* listed = level == level_ && seed == seed_ ? StockAt(index) : nullptr;
    return listed ? &listed->description : nullptr;
}

// The queue has to be empty first, as a waiting description could still take that index. With 12
// goods listed and none waiting, index 12 holds nothing and index 11 does.
bool MarketClient::HoldsNothingAt(uint32_t level, uint32_t seed, uint32_t index) const {
    return !recordName_.empty() && level == level_ && seed == seed_ && pendingStock_.empty() && index >= stock_.size();
}

InventorySack* MarketClient::GetInventorySack(Market_TypeEnum type) {
    // The const overload makes the choice; the cast only restores the access that the caller of
    // this overload already has.
    return const_cast<InventorySack*>(static_cast<const MarketClient*>(this)->GetInventorySack(type));
}

const InventorySack* MarketClient::GetInventorySack(Market_TypeEnum type) const {
    switch (type) {
        case MarketType_MeleeWeapons: return &sacks_[kMelee];
        case MarketType_RangedWeapons: return &sacks_[kRanged];
        case MarketType_Armor: return &sacks_[kArmor];
        case MarketType_Miscellaneous: return &sacks_[kMisc];
        default: return &sacks_[kBuyBack];
    }
}

// An entry does not record which sack shows it, so each sack is asked to drop the id, and this
// happens before the object is destroyed. The line number is only passed on to the destroy call.
void MarketClient::UnlistAll(std::vector<std::unique_ptr<MarketClientItem>>& list, int line) {
    for (const auto& listed : list) {
        for (InventorySack& sack : sacks_) sack.RemoveItem(listed->itemId);
        DestroyItemObject(listed->itemId, line);
    }
    list.clear();
}

// Erasing the entry frees its MarketClientItem, so a caller that holds a pointer to it must be
// done with it before this call.
void MarketClient::UnlistBuyBack(uint32_t itemId) {
    sacks_[kBuyBack].RemoveItem(itemId);
    auto it = std::find_if(buyBack_.begin(), buyBack_.end(), [&](const auto& b) { return b->itemId == itemId; });
    if (it != buyBack_.end()) buyBack_.erase(it);
    DestroyItemObject(itemId, 1008);
}

// Lists a new item made from the sold one's description, because the sold object is destroyed at
// the end of the sale. The cost is what the player was just paid, so buying back costs him the
// same sum.
void MarketClient::ListBuyBack(uint32_t soldItemId, uint32_t price) {
    auto* sold = Objects().GetObject<Item>(soldItemId);
    if (!sold) return;
    ItemReplicaInfo description;
    sold->GetItemReplicaInfo(description);
    description.objectId = 0;
    Item* item = Item::CreateItem(description);
    if (!item) return;
    auto listed = std::make_unique<MarketClientItem>();
    listed->index = 0;
    listed->itemId = item->GetObjectId();
    listed->cost = price;
    listed->description = description;
    // The entry joins the list before its item enters the sack. The loop below frees room by
    // dropping the sack's first item until the new one fits or the sack is empty, and cannot pick
    // the new item itself.
    buyBack_.push_back(std::move(listed));
    InventorySack& sack = sacks_[kBuyBack];
    while (!sack.IsSpaceForItem(item) && !sack.GetInventory().empty()) UnlistBuyBack(sack.GetFirstItem());
    sack.AddItem(item, true);
}

// ---- Server answers ----

void MarketClient::HandleMarketUpdate(const std::string& recordName, uint32_t level, uint32_t seed,
                                      const std::vector<uint32_t>& soldIndexes) {
    // The record names what every participant generates and lists: only the
    // merchant's own market is taken.
    auto* merchant = Objects().GetObject<NpcMerchant>(merchantId_);
    if (!merchant || !FileNamesEqual(recordName, merchant->GetMarketName())) {
        gEngine->Log(1, "MarketClient: update of market 0x%x names record \"%s\", not the merchant's own", merchantId_,
                     recordName.c_str());
        return;
    }
    std::vector<uint32_t> sold;
    for (uint32_t index : soldIndexes)
        if (index < MarketServer::kIndexLimit) sold.push_back(index);

    // The same listing announced again changes statuses only, so item objects, buy-back goods and
    // the refund maps survive. Goods marked Sold, PurchaseRequested and Available at indices 0, 1
    // and 2, with only 2 reported sold, become Available, PurchaseRequested and Sold.
    if (!recordName_.empty() && FileNamesEqual(recordName, recordName_) && level == level_ && seed == seed_) {
        for (const auto& listed : stock_) {
            if (listed->status == MarketItemStatus_Sold) listed->status = MarketItemStatus_Available;
            if (std::find(sold.begin(), sold.end(), listed->index) != sold.end())
                listed->status = MarketItemStatus_Sold;
        }
        // Kept for goods that are still queued: CreateFront looks up each new index here.
        soldIndexes_ = std::move(sold);
        return;
    }
    // The current listing has to be saved before it is overwritten below, since ListsAt compares
    // against both.
    earlierRecord_ = recordName_;
    earlierLevel_ = level_;
    earlierSeed_ = seed_;
    recordName_ = recordName;
    level_ = level;
    seed_ = seed;
    RandomUniform gen;
    gen.Seed(seed);
    // Must follow the new recordName_ and precede RegenerateStock, which queues the potions named
    // in these settings.
    LoadSettings();
    RegenerateStock(gen);
    soldIndexes_ = std::move(sold);
}

// The fallbacks leave out both potions, any price change and any purchase limit, so a record
// without these fields trades at plain item cost.
void MarketClient::LoadSettings() {
    const LoadTable& record = Objects().GetLoadTable(recordName_);
    healthPotion_ = record.GetString("marketHealthPotion", "");
    manaPotion_ = record.GetString("marketManaPotion", "");
    costAdjustment_ = record.GetFloat("marketCostAdjustment", 0.0f);
    depreciation_ = record.GetFloat("marketDepreciation", 0.0f);
    maxPlayerPurchase_ = record.GetInt("maxPlayerPurchase", 0);
}

void MarketClient::RegenerateStock(RandomUniform& gen) {
    // Purchases made from the old listing lose their full refund here. Their stock ids are about
    // to be destroyed, so the links would point at nothing; such items sell at resale price from
    // now on.
    boughtFromStock_.clear();
    boughtFixed_.clear();
    UnlistAll(buyBack_, 356);
    UnlistAll(fixed_, 392);
    UnlistAll(stock_, 376);
    pendingStock_.clear();
    pendingFixed_.clear();
    for (const std::string* potion : {&healthPotion_, &manaPotion_}) {
        if (recordName_.empty() || potion->empty() || !gGameEngine) continue;
        ItemReplicaInfo fixed;
        fixed.baseName = *potion;
        // Drawn from the game's own generator and cut to 16 bits (0 to 65535). Leaving gen alone
        // matters, as an extra draw from it would shift the whole stock.
        fixed.seed = gGameEngine->GetRandomSeed() & 0xFFFFu;
        pendingFixed_.push_back(std::move(fixed));
    }
    const LoadTable& record = Objects().GetLoadTable(recordName_);
    // Fixed goods may differ between participants; the stock may not. A
    // client's window draws its static goods from the market's seed, so that
    // the server knows what it lists (a good told bought is one it lists).
    if (IsNetworkClient()) {
        // A separate generator with the same seed keeps the static goods from advancing gen, so
        // the stock comes out the same on every participant however many static goods are drawn.
        RandomUniform statics;
        statics.Seed(seed_);
        static_.Refresh(record, level_, statics);
    } else if (gGameEngine) {
        static_.Refresh(record, level_, gGameEngine->GetRandomGen());
    }
    // The order of this array is part of the result. One generator runs through all the categories
    // in turn, so swapping two of them would give other goods, and other indices, for the same
    // seed.
    MarketMiniMart* stock[] = {&axe_,     &bow_,       &mace_,    &spear_, &staff_, &sword_, &armband_,
                               &bodyArmor_, &greaves_, &helm_,    &shield_, &ring_, &bracelet_, &amulet_};
    for (MarketMiniMart* category : stock) category->Refresh(record, level_, gen);
}

// Accepts only indices that are still queued. With 5 goods listed and 3 waiting, that is 5 to 7,
// while 8 is dropped. The first test also keeps the unsigned subtraction from wrapping. Statuses
// other than Available and Sold change nothing.
void MarketClient::NoteUnlisted(uint32_t index, MarketItemStatus status) {
    if (index < stock_.size() || index - stock_.size() >= pendingStock_.size()) return;
    auto sold = std::find(soldIndexes_.begin(), soldIndexes_.end(), index);
    if (status == MarketItemStatus_Available && sold != soldIndexes_.end()) soldIndexes_.erase(sold);
    if (status == MarketItemStatus_Sold && sold == soldIndexes_.end()) soldIndexes_.push_back(index);
}

// Comes for purchases by any player. The good is marked sold in each case, but money and item move
// only when the buyer is the local player.
void MarketClient::PurchaseConfirmed(uint32_t index, uint32_t playerId) {
    MarketClientItem* listed = StockAt(index);
    // Not listed yet, the purchase was not this window's: the good is sold as it is listed.
    if (!listed) return NoteUnlisted(index, MarketItemStatus_Sold);
    listed->status = MarketItemStatus_Sold;
    if (!gGameEngine || playerId == 0 || playerId != gGameEngine->GetPlayerId()) return;
    Player* player = MainPlayer();
    // Money may have gone since the request: such a purchase is handed back.
    if (!player || player->GetCurrentMoney() < listed->cost) {
        if (GameEngineNetworkInterface* net = owner_ ? owner_->GetNetworkInterface() : nullptr)
            net->C2S_MarketSellBack(merchantId_, level_, seed_, index, playerId);
        ShowMessage("tagMarketError01");
        return;
    }
    // Both this mark and the map entry below are needed for a later full refund:
    // MatchingStockPurchase checks the two together.
    listed->boughtHere = true;
    PayMerchant(*player, -static_cast<int64_t>(listed->cost));
    uint32_t newId = 0;
    GiveCopyToPlayer(listed->description, newId, false);
    boughtFromStock_[newId] = listed->itemId;
}

void MarketClient::PurchaseDenied(uint32_t index, uint32_t playerId, MarketItemStatus status) {
    MarketClientItem* listed = StockAt(index);
    // The status is checked before it is stored or noted, so a value outside the enum's range
    // changes nothing.
    if (status < MarketItemStatus_None || status > MarketItemStatus_Sold) return;
    if (!listed) return NoteUnlisted(index, status);
    listed->status = status;
    if (!gGameEngine || playerId == 0 || playerId != gGameEngine->GetPlayerId()) return;
    ShowMessage("tagMarketError03");
    // A purchase of that index made here on a confirmation that came too
    // late (the index was sold again since) is handed back, its price with it.
    Player* player = MainPlayer();
    // Only copies the player still carries are taken back and refunded; for one he no longer has,
    // the entry stays and no money moves. CountSold has to come before the destruction because it
    // looks the item up by id.
    for (auto it = boughtFromStock_.begin(); player && it != boughtFromStock_.end();) {
        if (it->second != listed->itemId || !player->GetInventory().IsItemInInventory(it->first)) {
            ++it;
            continue;
        }
        CountSold(it->first);
        player->TakeItemFromCharacter(it->first);
        DestroyItemObject(it->first, __LINE__);
        PayMerchant(*player, listed->cost);
        listed->boughtHere = false;
        it = boughtFromStock_.erase(it);
    }
}

void MarketClient::SetItemStatus(uint32_t index, MarketItemStatus status) {
    MarketClientItem* listed = StockAt(index);
    if (status < MarketItemStatus_None || status > MarketItemStatus_Sold) return;
    // A queued good has no entry to mark yet, so the status is noted and applied when the good is
    // listed.
    if (!listed) return NoteUnlisted(index, status);
    listed->status = status;
}

// ---- Frame ----

void MarketClient::Update(int) {
    if (firstUpdate_) {
        firstUpdate_ = false;
        if (GameEngineNetworkInterface* net = owner_ ? owner_->GetNetworkInterface() : nullptr)
            net->C2S_MarketUpdateRequest(merchantId_);
    }
    // The queues drain side by side: 40 stock and 6 fixed descriptions take 40 calls, and the
    // first 6 of these handle one of each.
    if (!pendingStock_.empty()) CreateFront(pendingStock_, stock_, true);
    if (!pendingFixed_.empty()) CreateFront(pendingFixed_, fixed_, false);
}

void MarketClient::CreateFront(std::deque<ItemReplicaInfo>& pending,
                               std::vector<std::unique_ptr<MarketClientItem>>& list, bool stock) {
    ItemReplicaInfo description = std::move(pending.front());
    // Removed before the item is made, so a description that yields no item is not tried again on
    // the next call.
    pending.pop_front();
    Item* item = Item::CreateItem(description);
    if (!item) return;
    // Fixed goods stay in the miscellaneous sack whatever their type; only stock is sorted by
    // market type.
    Sack sack = kMisc;
    if (stock) {
        switch (item->GetItemMarketType()) {
            case MarketType_Armor: sack = kArmor; break;
            case MarketType_MeleeWeapons: sack = kMelee; break;
            case MarketType_RangedWeapons: sack = kRanged; break;
            default: sack = kMisc; break;
        }
    }
    sacks_[sack].AddItem(item, false);
    auto listed = std::make_unique<MarketClientItem>();
    // Taken before the push, so it equals the position the entry is about to get, which StockAt
    // relies on.
    listed->index = static_cast<uint32_t>(list.size());
    listed->itemId = item->GetObjectId();
    listed->cost = GetBuyPrice(item->GetItemCost(false));
    listed->description = std::move(description);
    if (stock) {
        auto sold = std::find(soldIndexes_.begin(), soldIndexes_.end(), listed->index);
        if (sold != soldIndexes_.end()) {
            listed->status = MarketItemStatus_Sold;
            // From here on the entry's own status holds the fact, so the noted index has done its
            // work.
            soldIndexes_.erase(sold);
        }
    }
    list.push_back(std::move(listed));
}

// ---- Host requests ----

void MarketClient::Open(Market_TypeEnum& type, const Vec2& position) {
    windowPosition_ = position;
    if (!GetInventorySack(type)->GetInventory().empty()) return;
    const std::pair<Market_TypeEnum, Sack> order[] = {
        {MarketType_MeleeWeapons, kMelee}, {MarketType_RangedWeapons, kRanged}, {MarketType_Armor, kArmor}};
    size_t most = 0;
    Market_TypeEnum chosen = MarketType_Miscellaneous;
    for (const auto& [kind, sack] : order) {
        if (sacks_[sack].GetInventory().size() > most) {
            most = sacks_[sack].GetInventory().size();
            chosen = kind;
        }
    }
    type = chosen;
}

// Ends full refunds: what was bought during this visit sells at resale price afterwards. The links
// in boughtFromStock_ stay, because a late PurchaseDenied still needs them to find the copy it
// takes back.
void MarketClient::Close() {
    for (const auto& listed : stock_) listed->boughtHere = false;
    boughtFixed_.clear();
}

void MarketClient::ShowMessage(const char* tag) const {
    if (!gGameEngine) return;
    gGameEngine->GetDialogManager().AddDialog(DialogManager::DialogMessage, false, DialogManager::PartyMarket, tag,
                                              true, 0, true);
}

void MarketClient::GiveCopyToPlayer(const ItemReplicaInfo& description, uint32_t& newId, bool atWindow,
                                    bool boughtBack) {
    ItemReplicaInfo copy = description;
    copy.objectId = Objects().CreateObjectID();
    // Set before the early return below, since the callers use the new id as a map key or pass it
    // on.
    newId = copy.objectId;
    Player* player = MainPlayer();
    GameEngineNetworkInterface* net = owner_ ? owner_->GetNetworkInterface() : nullptr;
    if (!player || !net) return;
    // A client's purchase at this window says what it is to the server: its
    // word names the merchant, and the server never reads it from where its
    // copy of the player stands. (A stock good is the server's to owe.)
    if (atWindow && IsNetworkClient()) {
        gGameEngine->GetInboundNetworkInterface()->CreateItem(player->GetObjectId(), player->GetCoords(), copy, nullptr);
        TellItemBought(*player, copy, merchantId_, level_, seed_, boughtBack);
        return;
    }
    // The server's own player's purchase is the game's making.
    if (ItemLedger* ledger = ItemLedger::OfServer()) ledger->Made(copy);
    net->CreateItem(player->GetObjectId(), player->GetCoords(), copy, nullptr);
}

// Status, money and bag space are checked in that order, and the first failure shows its own
// message and changes nothing.
bool MarketClient::RequestPurchase(uint32_t itemId) {
    if (GetItemStatus(itemId) != MarketItemStatus_Available) {
        ShowMessage("tagMarketError03");
        return false;
    }
    if (!IsItemAffordable(itemId)) {
        ShowMessage("tagMarketError01");
        return false;
    }
    Player* player = MainPlayer();
    auto* item = Objects().GetObject<Item>(itemId);
    if (!player || !item || !player->IsInventorySpaceAvailable(item)) {
        if (player) player->PlayInventoryFullSound();
        ShowMessage("tagMarketError02");
        return false;
    }
    // A stock good is only asked for here; its price is taken in PurchaseConfirmed. The new status
    // blocks a second request for the same good until the server answers, because only Available
    // goods pass the first check.
    if (MarketClientItem* listed = FindIn(stock_, itemId)) {
        listed->status = MarketItemStatus_PurchaseRequested;
        if (GameEngineNetworkInterface* net = owner_ ? owner_->GetNetworkInterface() : nullptr)
            net->C2S_MarketPurchaseRequest(merchantId_, level_, seed_, listed->index, gGameEngine->GetPlayerId());
    } else if (MarketClientItem* fixed = FindIn(fixed_, itemId)) {
        const uint32_t cost = fixed->cost;
        PayMerchant(*player, -static_cast<int64_t>(cost));
        uint32_t newId = 0;
        GiveCopyToPlayer(fixed->description, newId, true);
        boughtFixed_[newId] = cost;
    } else if (MarketClientItem* back = FindIn(buyBack_, itemId)) {
        PayMerchant(*player, -static_cast<int64_t>(back->cost));
        uint32_t newId = 0;
        GiveCopyToPlayer(back->description, newId, true, true);
        NoteBoughtBack(newId);
        // Has to come last in this branch, as it frees the entry that back points to.
        UnlistBuyBack(itemId);
    } else {
        return false;
    }
    gGameEngine->PlayMarketPurchaseSound();
    return true;
}

// The price, the stock match and the buy-back listing all read the item object or the maps of
// bought ids, so they must come before the map entries are erased and the object destroyed.
bool MarketClient::RequestSale(uint32_t itemId, bool silent) {
    const uint32_t price = GetSellPrice(itemId, false);
    Player* player = MainPlayer();
    // Only what the player carries is paid for: never the merchant's own goods
    // or an item of someone else.
    if (price == 0 || !player || !player->GetInventory().IsItemInInventory(itemId)) {
        ShowMessage("tagMarketError04");
        return false;
    }
    PayMerchant(*player, price);
    GameEngineNetworkInterface* net = owner_ ? owner_->GetNetworkInterface() : nullptr;
    // A client's sale says what it is to the server, just before its item
    // leaves the bag: a stock good given back (its index), a fixed good given
    // back while this window stays open, or a sale at this merchant's price.
    // The server then never reads it from where its copy of the player stands.
    uint32_t word = MarketServer::kSaleIndex;
    bool listed = false;
    if (MarketClientItem* stock = MatchingStockPurchase(itemId)) {
        word = stock->index;
    } else if (boughtFixed_.count(itemId)) {
        word = MarketServer::kRefundIndex;
    } else {
        // Only goods that are not refunds go to buy-back; a returned stock or fixed good already
        // has an entry in its own list.
        ListBuyBack(itemId, price);
        listed = true;
    }
    // The server's own player reports just the return of a stock good, whose index is below the
    // limit. A network client reports every sale.
    if (net && (word < MarketServer::kIndexLimit || IsNetworkClient()))
        net->C2S_MarketSellBack(merchantId_, level_, seed_, word, gGameEngine->GetPlayerId());
    if (!silent) gGameEngine->PlayMarketSaleSound();
    // The second map is tried only if the first held nothing. Without the erasure, a refund entry
    // would outlive the item it belongs to.
    if (!boughtFromStock_.erase(itemId)) boughtFixed_.erase(itemId);
    // Sold: it leaves the player now, not at his next update, so a second
    // request for it in the same frame finds nothing to pay for. A client's
    // player's item leaves it on the server too, as a sale the server
    // prices itself: its command to let go of it goes there.
    CountSold(itemId);
    if (IsNetworkClient()) {
        player->Enqueue(new RemoveInventoryItemConfigCmd(player->GetObjectId(), itemId));
        if (const Item* sold = Objects().GetObject<Item>(itemId)) NoteSold(sold->GetItemReplicaInfo(), listed);
    }
    player->TakeItemFromCharacter(itemId);
    DestroyItemObject(itemId, __LINE__);
    return true;
}

// The sign gives the direction: 300 adds 300 to the purse and -300 takes 300 from it. The 64-bit
// amount lets any 32-bit price be negated. The balance is read first so that the ledger can be
// given the purse as it was before the change.
void MarketClient::PayMerchant(Player& player, int64_t amount) {
    const uint32_t before = player.GetCurrentMoney();
    if (amount >= 0)
        player.AddMoney(static_cast<uint32_t>(amount));
    else
        player.SubtractMoney(static_cast<uint32_t>(-amount));
    ItemLedger::CountPurse(player, before, ItemLedger::Purse::Dealt);
}

// Needs the item object to exist still, so callers run it before destroying the item. Where there
// is no server ledger it does nothing.
void MarketClient::CountSold(uint32_t itemId) {
    const Item* item = Objects().GetObject<Item>(itemId);
    if (ItemLedger* ledger = ItemLedger::OfServer(); ledger && item) ledger->Removed(*item);
}

// Anything that is not Available reads as sold, including a good whose purchase is still awaiting
// an answer and an id that is not listed at all.
void MarketClient::CreateBuyText(uint32_t itemId, std::vector<GameTextLine>& lines) {
    LocalizationManager& text = *LocalizationManager::Instance();
    const MarketClientItem* listed = Find(itemId);
    std::u16string line;
    if (GetItemStatus(itemId) != MarketItemStatus_Available || !listed) {
        line = text.Format("Sold");
    } else {
        const bool affordable = IsItemAffordable(itemId);
        const bool buyBack = FindIn(buyBack_, itemId) != nullptr;
        const char* tag = buyBack ? (affordable ? "MarketCostPreviousTransaction"
                                                : "MarketCostPreviousTransactionTooExpensive")
                                  : (affordable ? "MarketCostAffordable" : "MarketCostTooExpensive");
        line = text.Format(tag, listed->cost);
    }
    lines.emplace_back(GameTextClass::ItemBanner, line, false);
}

// An unchanged stock purchase gets the previous-transaction wording, while a fixed good shows its
// refund as an ordinary value. The flag is true here and false in RequestSale, and it matters only
// for a resale price, where it is passed to GetItemCost.
void MarketClient::CreateSellText(uint32_t itemId, std::vector<GameTextLine>& lines) {
    LocalizationManager& text = *LocalizationManager::Instance();
    const uint32_t price = GetSellPrice(itemId, true);
    std::u16string line;
    if (MatchingStockPurchase(itemId))
        line = text.Format("MarketValuePreviousTransaction", price);
    else if (price != 0)
        line = text.Format("MarketValue", price);
    else
        line = text.Format("CanNotBeSoldHere");
    lines.emplace_back(GameTextClass::ItemBanner, line, false);
}

}  // namespace GAME
