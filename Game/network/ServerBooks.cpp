#include "Game/network/ServerBooks.h"

#include <algorithm>

#include "Engine/Engine.h"
#include "Engine/FilterFunction.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/characters/CharConfigCommand.h"
#include "Game/characters/ExperienceLevelControl.h"
#include "Game/characters/NpcMerchant.h"
#include "Game/characters/Player.h"
#include "Game/controllers/ControllerPlayerState.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/Utility.h"
#include "Game/items/Item.h"
#include "Game/items/ItemRelic.h"
#include "Game/items/MarketClient.h"
#include "Game/items/MarketServer.h"
#include "Game/items/OneShot.h"
#include "Game/items/QuestItem.h"
#include "Game/network/ClientRights.h"
#include "Game/network/GameEngineServicesModules.h"
#include "Game/network/ItemLedger.h"
#include "Game/quests/QuestRepository.h"
#include "Game/quests/RewardActions.h"

namespace GAME {

namespace {

bool Contains(const std::vector<uint32_t>& sorted, uint32_t id) {
    return std::binary_search(sorted.begin(), sorted.end(), id);
}

void Insert(std::vector<uint32_t>& list, uint32_t id) {
    if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

void Erase(std::vector<uint32_t>& list, uint32_t id) { std::erase(list, id); }

bool ContainsUnsorted(const std::vector<uint32_t>& list, uint32_t id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// The ids of the items the copy holds (carried or worn), sorted; ids whose
// object is gone are passed over.
void HeldIds(const Player& copy, std::vector<uint32_t>& out) {
    out.clear();
    ObjectManager& objects = Objects();
    for (uint32_t id : copy.GetInventory().GetInventoryItems())
        if (objects.GetObject<Item>(id)) out.push_back(id);
    for (const EquipManagerContainer& worn : copy.GetAttachedItems())
        if (objects.GetObject<Item>(worn.itemId)) out.push_back(worn.itemId);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

EquipLocations WornAt(const Player& copy, uint32_t id) {
    for (const EquipManagerContainer& worn : copy.GetAttachedItems())
        if (worn.itemId == id) return worn.location;
    return EquipLocations::None;
}

// The item the copy holds under that id, as the copy holds it, at the end of the list.
void ListHeld(std::vector<Character::InventoryReplica>& items, const Player& copy, uint32_t id) {
    const Item* item = Objects().GetObject<Item>(id);
    if (!item) return;
    Character::InventoryReplica& entry = items.emplace_back();
    entry.item = item->GetItemReplicaInfo();
    entry.item.objectId = id;
    entry.location = WornAt(copy, id);
}

// The merchants' entities a world query keeps.
class IsMerchant : public FilterFunction<Entity> {
public:
    bool operator()(const Entity* entity) const override { return entity->GetClassInfo().IsA(NpcMerchant::classInfo); }
};

MarketServer* ServerMarket(uint32_t merchant) {
    GameEngineServerServicesModuleBase* services = gGameEngine ? gGameEngine->GetServerServices() : nullptr;
    return services && merchant != 0 ? services->GetMarket(merchant) : nullptr;
}

// Only for the query's radius: a merchant whose extents pass this stands
// beyond it even when its reach would take the player in.
constexpr float kWidestMerchant = 16.0f;

// Without a level table a character gains no level and keeps no experience
// beyond what it brought; with one, its highest level bounds both.
uint32_t LevelCap(Player& copy, uint32_t brought) {
    const uint32_t highest = copy.GetExperienceLevelControl().GetMaxLevel();
    return highest != 0 ? highest : std::max<uint32_t>(brought, 1);
}

uint32_t ExperienceCap(Player& copy, uint32_t brought) {
    ExperienceLevelControl& levels = copy.GetExperienceLevelControl();
    return levels.GetMaxLevel() != 0 ? levels.GetExperienceCap() : brought;
}

}  // namespace

const char* ServerBooks::Refusal(Player& copy) {
    if (copy.GetCurrentMoney() > kPurseLimit) return "a purse beyond what a purse holds";
    ExperienceLevelControl& levels = copy.GetExperienceLevelControl();
    if (levels.GetMaxLevel() != 0 &&
        (copy.GetCharLevel() > levels.GetMaxLevel() || copy.GetExperiencePoints() > levels.GetExperienceCap()))
        return "a level or experience beyond its level table";
    std::vector<uint32_t> held;
    HeldIds(copy, held);
    for (uint32_t id : held) {
        if (const auto* gold = Objects().GetObject<OneShot_Gold>(id); gold && gold->GetGoldValue() > kPurseLimit)
            return "gold worth more than a purse holds";
        if (const auto* relic = Objects().GetObject<ItemRelic>(id);
            relic && relic->GetCompletedRelicLevel() != 0 && relic->GetRelicLevel() > relic->GetCompletedRelicLevel())
            return "a relic beyond its completion";
    }
    return nullptr;
}

ServerBooks::Account* ServerBooks::Find(uint32_t playerId) {
    for (Account& account : accounts_)
        if (playerId != 0 && account.player == playerId) return &account;
    return nullptr;
}

const ServerBooks::Account* ServerBooks::Find(uint32_t playerId) const {
    for (const Account& account : accounts_)
        if (playerId != 0 && account.player == playerId) return &account;
    return nullptr;
}

ServerBooks::Account* ServerBooks::FindHost(int host) {
    for (Account& account : accounts_)
        if (account.host == host) return &account;
    return nullptr;
}

void ServerBooks::Open(Player& copy) {
    const uint32_t id = copy.GetObjectId();
    if (id == 0 || Find(id) || FindHost(static_cast<int>(id >> 28))) return;
    Account& account = accounts_.emplace_back();
    account.host = static_cast<int>(id >> 28);
    account.player = id;
    account.purse = std::min(copy.GetCurrentMoney(), kPurseLimit);
    brought_ += account.purse;
    account.levelCap = LevelCap(copy, copy.GetCharLevel());
    account.experienceCap = ExperienceCap(copy, copy.GetExperiencePoints());
    Settle(copy);
    for (const ItemReplicaInfo& item : account.copyDescriptions) {
        broughtValue_ += ValueOf(item);
        ledger_.Made(item);
    }
}

const char* ServerBooks::Reopen(uint32_t previous, Player& copy) {
    Account* found = Find(previous);
    if (!found) return "no account of its host";
    // What the server did to the first copy since its last replica (an
    // offer, a sell-back, a drop) is out of the account already.
    if (Player* first = Objects().GetObject<Player>(previous)) Observe(*found, *first);
    return Continue(*found, copy);
}

bool ServerBooks::Return(int host, Player& copy) {
    Account* found = FindHost(host);
    if (!found || found->player != 0) return false;
    Account& account = *found;
    // What the copy brings is its machine's word, as a replica's is.
    uint32_t shown = copy.GetCurrentMoney();
    uint32_t level = copy.GetCharLevel();
    uint32_t experience = copy.GetExperiencePoints();
    std::vector<Character::InventoryReplica> brought;
    copy.GetInventoryReplica(brought);
    // The copy is put back as the books last saw their player: its items
    // under the ids the copy brings them under (the same id, else an alike
    // one under an id of its own, as a player made anew brings them), the
    // rest under their own ids; its purse as it stood.
    std::vector<Character::InventoryReplica> seen(account.copyItems.size());
    std::vector<uint8_t> used(brought.size(), 0);
    const auto unseen = [&](size_t b) { return !used[b] && !Contains(account.copyItems, brought[b].item.objectId); };
    for (size_t i = 0; i < seen.size(); ++i) {
        const uint32_t was = account.copyItems[i];
        seen[i].item = account.copyDescriptions[i];
        size_t match = brought.size();
        for (size_t b = 0; b < brought.size() && match == brought.size(); ++b)
            if (!used[b] && brought[b].item.objectId == was) match = b;
        for (size_t b = 0; b < brought.size() && match == brought.size(); ++b)
            if (unseen(b) && brought[b].item == seen[i].item) match = b;
        seen[i].item.objectId = was;
        if (match == brought.size()) continue;
        used[match] = 1;
        seen[i].item.objectId = brought[match].item.objectId;
        seen[i].location = brought[match].location;
    }
    copy.SetInventoryReplica(seen);
    copy.SubtractMoney(copy.GetCurrentMoney());
    copy.AddMoney(account.copyMoney);
    account.player = copy.GetObjectId();
    account.logged = 0;
    // What the server gave and its machine never showed did not reach it.
    account.granted.clear();
    HeldIds(copy, held_);
    NoteHeld(account);

    // Then what it brings is held to the books as the replica the cut kept
    // from them, step by step, and the copy takes what they took. The gold
    // on its way did not reach it either, however long it waited: it is not
    // taken as spent, and is sent now (the announcement's handler), new on
    // its way.
    account.creditSeen = 0;
    Hold(copy, {shown, brought, level, experience}, true);
    account.creditSeen = 0;
    copy.SetInventoryReplica(brought);
    copy.SubtractMoney(copy.GetCurrentMoney());
    copy.AddMoney(shown);
    copy.GetExperienceLevelControl().SetLevelAndExperience(level, experience);
    // A stock purchase granted and not shown lapses whole, as two replicas
    // without it would have it: its index is for sale again and its price
    // no longer owed.
    for (Due& due : account.due) due.misses = std::max<uint32_t>(due.misses, 1);
    Lapse(account, account.left);
    // What it bought before it left is sold at the merchant's own price
    // from now on: its machine's market, made anew with the merchant's copy,
    // remembers no purchase either.
    account.bought.clear();
    Settle(copy);
    return true;
}

// The host's player is made again in its first one's place (a character
// loaded anew) and brings what its host's account holds, under ids of its
// own; anything more would be conjured.
const char* ServerBooks::Continue(Account& account, Player& copy) {
    // Gold on its way may have arrived, and what the purse let go may have
    // come back (an offer handed back once the trade ended), as in any replica.
    if (copy.GetCurrentMoney() > uint64_t{account.purse} + account.credit + account.letGo)
        return "more gold than its host's account";
    HeldIds(copy, held_);
    dueUsed_.assign(account.due.size(), 0);
    std::vector<uint8_t> heldUsed(account.copyDescriptions.size(), 0);
    for (uint32_t id : held_) {
        ItemReplicaInfo brought = Objects().GetObject<Item>(id)->GetItemReplicaInfo();
        brought.objectId = 0;
        bool matched = false;
        for (size_t i = 0; i < account.copyDescriptions.size() && !matched; ++i) {
            ItemReplicaInfo held = account.copyDescriptions[i];
            held.objectId = 0;
            matched = !heldUsed[i] && held == brought;
            if (matched) heldUsed[i] = 1;
        }
        for (size_t d = 0; d < account.due.size() && !matched; ++d) {
            matched = !dueUsed_[d] && account.due[d].item == brought;
            if (matched) dueUsed_[d] = 1;
        }
        if (!matched) return "an item its host's account does not hold";
    }
    // What the copy does not bring of what the first held was put away with it.
    for (size_t i = 0; i < heldUsed.size(); ++i)
        if (!heldUsed[i]) ledger_.Removed(account.copyDescriptions[i]);
    for (size_t d = account.due.size(); d-- > 0;)
        if (dueUsed_[d]) account.due.erase(account.due.begin() + static_cast<std::ptrdiff_t>(d));
    // What it shows below the purse was spent (a debt first, the rest let
    // go); above it arrived, or came back of what was let go.
    const uint32_t money = copy.GetCurrentMoney();
    if (money >= account.purse) {
        const uint64_t above = money - account.purse;
        const uint64_t arrived = std::min(above, account.credit);
        account.credit -= arrived;
        account.letGo -= above - arrived;
    } else {
        PurseFell(account, account.purse - money);
    }
    account.purse = money;
    account.player = copy.GetObjectId();
    account.granted.clear();
    account.taken.clear();
    account.bought.clear();
    account.logged = 0;
    Settle(copy);
    return nullptr;
}

void ServerBooks::PurseFell(Account& account, uint64_t fall) {
    const uint64_t paid = std::min<uint64_t>(account.owed, fall);
    account.owed -= paid;
    account.letGo = std::min<uint64_t>(account.letGo + (fall - paid), kPurseLimit);
}

void ServerBooks::Observe(Player& copy) {
    if (Account* account = Find(copy.GetObjectId())) Observe(*account, copy);
}

void ServerBooks::Leave(int host) {
    Account* account = FindHost(host);
    if (!account || account->player == 0) return;
    if (Player* copy = Objects().GetObject<Player>(account->player)) Observe(*account, *copy);
    account->left = account->player;
    account->player = 0;
    account->logged = 0;
}

void ServerBooks::GetKept(std::vector<ItemReplicaInfo>& items) const {
    for (const Account& account : accounts_) {
        if (account.player == 0) items.insert(items.end(), account.copyDescriptions.begin(), account.copyDescriptions.end());
        for (const Due& due : account.due) items.push_back(due.item);
    }
}

int64_t ServerBooks::GetGoldHeld() const {
    int64_t held = 0;
    for (const Account& account : accounts_)
        held += int64_t{account.purse} + static_cast<int64_t>(account.credit) - static_cast<int64_t>(account.owed) +
                static_cast<int64_t>(account.letGo);
    return held;
}

void ServerBooks::Refuse(Account& account, Kind kind, const char* why, uint32_t value) {
    if (account.logged & kind) return;
    account.logged |= kind;
    gEngine->Log(1, "ServerBooks: the replica of player 0x%x from host %u shows %s (0x%x): not taken", account.player,
                 account.player >> 28, why, value);
}

// The copy changes here only by the server's own doing (a pick-up it
// granted, a drop, a use, a bonus a command gave) or by its owner's replica,
// after which Settle notes what it holds. So whatever changed since is the
// server's, and its owner shows it a little later: gold given is on its way,
// gold taken is owed, an item given is kept until shown, an item taken may
// still be shown for a while.
void ServerBooks::Observe(Account& account, Player& copy) {
    HeldIds(copy, held_);
    for (uint32_t id : held_)
        if (!Contains(account.copyItems, id)) {
            Insert(account.granted, id);
            Erase(account.taken, id);
        }
    for (uint32_t id : account.copyItems)
        if (!Contains(held_, id)) {
            Insert(account.taken, id);
            Erase(account.granted, id);
        }
    for (uint32_t id : account.granted)
        if (!Contains(account.copyItems, id))
            if (const Item* item = Objects().GetObject<Item>(id)) givenValue_ += ValueOf(item->GetItemReplicaInfo());
    NoteHeld(account);
    const uint32_t money = copy.GetCurrentMoney();
    if (money > account.copyMoney)
        Give(account.player, money - account.copyMoney);
    else if (money < account.copyMoney)
        Owe(account.player, account.copyMoney - money);
    account.copyMoney = money;
}

void ServerBooks::FindMerchants(const Account& account, const Player& copy) {
    if (merchantsFound_) return;
    merchantsFound_ = true;
    merchants_.clear();
    found_.clear();
    GameEngineClientServicesModule* listings = gGameEngine ? gGameEngine->GetClientServices() : nullptr;
    World* world = gEngine->GetWorld();
    if (!listings || !world) return;
    const float reach = copy.GetExtents() + ControllerPlayerState::kNpcTalkDistance + kMerchantTolerance;
    const IsMerchant merchant;
    world->GetEntitiesInSphere(nullptr, Sphere(account.copyPlace, reach + kWidestMerchant), found_, merchant);
    for (const Entity* entity : found_) {
        if ((entity->GetPosition().ToWorldSpace() - account.copyPlace).Length() > reach + entity->GetExtents()) continue;
        // A market not announced here yet has no prices: it pays and sells nothing.
        const MarketClient* market = listings->GetMarketClient(entity->GetObjectId());
        if (market && !market->GetRecordName().empty()) merchants_.emplace_back(entity->GetObjectId(), market);
    }
}

// A player sells from its bag (never what it wears) to a merchant that buys
// the item; that merchant refunds in full what the books know it sold the
// player, else pays its own price.
uint64_t ServerBooks::PriceSales(const Account& account, const Player& copy) {
    FindMerchants(account, copy);
    uint64_t total = 0;
    for (Dropped& dropped : dropped_) {
        dropped.merchant = dropped.price = 0;
        dropped.index = kNoIndex;
        dropped.refund = false;
        const Item* item = Objects().GetObject<Item>(dropped.id);
        if (!item || !copy.GetInventory().IsItemInInventory(dropped.id)) continue;
        for (const auto& [merchant, market] : merchants_) {
            uint32_t price = market->GetResalePrice(*item, false);
            const Purchase* refunded = nullptr;
            for (const Purchase& purchase : account.bought)
                if (purchase.id == dropped.id && purchase.merchant == merchant && purchase.price >= price) {
                    price = purchase.price;
                    refunded = &purchase;
                }
            if (price > dropped.price) {
                dropped.price = price;
                dropped.merchant = merchant;
                dropped.index = refunded ? refunded->index : kNoIndex;
                dropped.seed = refunded ? refunded->seed : 0;
                dropped.refund = refunded != nullptr;
            }
        }
        total += dropped.price;
    }
    return total;
}

// A merchant never sells for nothing: a good or a buy-back of no price is
// none the player could have bought. A static good each machine draws for
// itself: one its table could have drawn, at its price here.
bool ServerBooks::PricePurchase(const Account& account, const Player& copy, const ItemReplicaInfo& item,
                                Bought& out) {
    FindMerchants(account, copy);
    for (const auto& [merchant, market] : merchants_) {
        for (size_t i = 0; i < account.sold.size(); ++i) {
            const Sale& sale = account.sold[i];
            if (sale.merchant != merchant || sale.price == 0 || !(sale.item == item)) continue;
            const auto taken = [i](const Bought& b) { return b.soldEntry == static_cast<int>(i); };
            if (std::any_of(purchases_.begin(), purchases_.end(), taken)) continue;
            out.merchant = merchant;
            out.price = sale.price;
            out.soldEntry = static_cast<int>(i);
            return true;
        }
        if (const MarketClientItem* good = market->FindFixedGood(item); good && good->cost != 0) {
            out.merchant = merchant;
            out.price = good->cost;
            out.soldEntry = -1;
            return true;
        }
        if (const uint32_t price = market->PriceStaticGood(item); price != 0) {
            out.merchant = merchant;
            out.price = price;
            out.soldEntry = -1;
            return true;
        }
    }
    return false;
}

// One replica held to the books, step by step, each a rule of the books:
// what the server did since they last saw the copy, what the replica lets
// go, what it lists (held, granted, bought, given), what its purse may show,
// its level; then, committed, what they take of it.
bool ServerBooks::Hold(Player& copy, const Claim& claim, bool commit) {
    Account* found = Find(copy.GetObjectId());
    if (!found) return false;
    Pass pass{*found, copy, claim, commit, found->purse, found->credit};
    Observe(pass.account, copy);
    ListDropped(pass);
    TakeItems(pass);
    ExplainPurse(pass);
    CapLevel(pass);
    if (commit) Book(pass);
    return pass.changed;
}

// What the replica no longer lists of what the copy holds, but for what the
// server gave and its owner has yet to show: let go (sold, used, dropped).
void ServerBooks::ListDropped(Pass& pass) {
    merchantsFound_ = false;
    listed_.clear();
    for (const Character::InventoryReplica& entry : pass.claim.items) listed_.push_back(entry.item.objectId);
    std::sort(listed_.begin(), listed_.end());
    dropped_.clear();
    for (uint32_t id : held_)
        if (!Contains(listed_, id) && !ContainsUnsorted(pass.account.granted, id)) dropped_.emplace_back().id = id;
    purchases_.clear();
    denied_.clear();
    dueMade_.clear();
    rewarded_.clear();
    rewardItems_.clear();
    rewardedValue_ = 0;
    dueUsed_.assign(pass.account.due.size(), 0);
}

// Sales at the merchants within reach may explain a purse above the books':
// priced once, when they must.
uint64_t ServerBooks::SalesAtMost(Pass& pass) {
    if (!pass.priced) pass.sales = PriceSales(pass.account, pass.copy);
    pass.priced = true;
    return pass.sales;
}

// Each listed item is one the copy holds (as it holds it), one granted here
// that its owner made under an id of its own, one its owner bought of a
// merchant within reach and paid for, one a quest of its gave it, or one the
// server took and its owner has not let go of yet (left out, quietly);
// anything else the books do not hold.
void ServerBooks::TakeItems(Pass& pass) {
    std::vector<Character::InventoryReplica>& items = pass.claim.items;
    size_t kept = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        Character::InventoryReplica& entry = items[i];
        bool twice = false;
        for (size_t k = 0; k < kept && !twice; ++k) twice = items[k].item.objectId == entry.item.objectId;
        const Verdict verdict = twice ? Verdict::Unbooked : Judge(pass, entry);
        if (verdict == Verdict::Unbooked)
            Refuse(pass.account, kItem, "an item the books do not hold", entry.item.objectId);
        if (verdict != Verdict::Keep) {
            pass.changed = true;
            continue;
        }
        if (kept != i) items[kept] = std::move(entry);
        ++kept;
    }
    items.resize(kept);
}

ServerBooks::Verdict ServerBooks::Judge(Pass& pass, Character::InventoryReplica& entry) {
    Account& account = pass.account;
    const uint32_t id = entry.item.objectId;
    if (id == 0) return Verdict::Unbooked;
    if (Contains(held_, id)) {
        const Item* item = Objects().GetObject<Item>(id);
        if (item && !(item->GetItemReplicaInfo() == entry.item)) {
            Refuse(account, kItem, "an item other than the one it holds", id);
            entry.item = item->GetItemReplicaInfo();
            entry.item.objectId = id;
            pass.changed = true;
        }
        return Verdict::Keep;
    }
    if (ContainsUnsorted(account.taken, id)) {
        // An offer names no original, so the server took one of its
        // description; when its owner let go of another just like it, that
        // was the one offered, and this one stays the player's.
        for (auto d = dropped_.begin(); d != dropped_.end(); ++d)
            if (const Item* like = Objects().GetObject<Item>(d->id); like && like->GetItemReplicaInfo() == entry.item) {
                dropped_.erase(d);
                if (pass.commit) Erase(account.taken, id);
                return Verdict::Keep;
            }
        return Verdict::Stale;
    }
    if (Item* lying = Objects().GetObject<Item>(id)) {
        // A pick-up its machine made whose command never reached the server
        // (lost with a cut): the item lies here still, as it shows it, within
        // the copy's reach, and the copy picks it up now, as the command would.
        if (!lying->IsInWorld() || !(lying->GetItemReplicaInfo() == entry.item) ||
            !IsWithinPickUpReach(pass.copy, *lying) ||
            (lying->CannotPickUpMultiple() && pass.copy.HasItem(lying->GetObjectName())))
            return Verdict::Unbooked;
        if (pass.commit) {
            CharConfigCommands::PickUp(pass.copy.GetObjectId(), id);
            if (!pass.copy.HasItem(id)) return Verdict::Unbooked;
            Insert(account.granted, id);
            held_.insert(std::upper_bound(held_.begin(), held_.end(), id), id);  // kept sorted
        }
        return Verdict::Keep;
    }
    if (Objects().GetObject(id)) return Verdict::Unbooked;
    for (size_t d = 0; d < account.due.size(); ++d)
        if (!dueUsed_[d] && account.due[d].item == entry.item) {
            dueUsed_[d] = 1;
            dueMade_.emplace_back(id, d);
            return Verdict::Keep;
        }
    // Made by its owner under an id of its own range, as a market's goods
    // and a quest's rewards are: a lapsed stock purchase, a merchant's good,
    // a reward its quest gives.
    if ((id >> 28) != (account.player >> 28)) return Verdict::Unbooked;
    Bought bought;
    bought.id = id;
    bool priced = false;
    for (size_t l = 0; !priced && l < account.lapsed.size(); ++l) {
        const Due& lapsed = account.lapsed[l];
        const auto taken = [l](const Bought& b) { return b.lapsedEntry == static_cast<int>(l); };
        if (!(lapsed.item == entry.item) || std::any_of(purchases_.begin(), purchases_.end(), taken)) continue;
        // Made late, when its index was sold again: not the player's; its
        // machine is told to hand it back (once), the price with it.
        const MarketServer* market = ServerMarket(lapsed.merchant);
        if (!market || !market->IsAvailable(lapsed.seed, lapsed.index)) {
            if (!lapsed.denied && std::find(denied_.begin(), denied_.end(), l) == denied_.end()) denied_.push_back(l);
            return Verdict::HandedBack;
        }
        static_cast<DealtId&>(bought) = {id, lapsed.merchant, lapsed.price, lapsed.index, lapsed.seed};
        bought.lapsedEntry = static_cast<int>(l);
        priced = true;
    }
    if (!priced) priced = PricePurchase(account, pass.copy, entry.item, bought);
    if (priced) {
        // The purse showed the price paid, and what the player has (its
        // purse and the gold on its way, less what it owes) covers it.
        const uint64_t before = uint64_t{pass.claim.money} + pass.spent + bought.price;
        const uint64_t cost = pass.spent + bought.price + account.owed;
        const auto covers = [&](uint64_t has) { return before <= has && cost <= has; };
        const uint64_t has = pass.purse + pass.credit;
        if (!covers(has) && !covers(has + SalesAtMost(pass))) {
            Refuse(account, kPurchase, "an item bought of a merchant that its purse did not pay for", id);
            return Verdict::Unpaid;
        }
        purchases_.push_back(bought);
        pass.spent += bought.price;
        return Verdict::Keep;
    }
    if (!FindItemReward(account, pass.copy, entry.item)) return Verdict::Unbooked;
    rewardItems_.push_back(entry.item);
    return Verdict::Keep;
}

// What the purse shows is the books' purse with the gold on its way, less
// what it spent, with what its sales fetched, its quests' gold and gold that
// comes back; a purse beyond that is taken whole or not at all.
void ServerBooks::ExplainPurse(Pass& pass) {
    Account& account = pass.account;
    const uint32_t money = pass.claim.money;
    // What the purse shows beyond the least it would hold without a sale
    // (every debt paid) may be what the dropped items sold for.
    pass.least = pass.purse > account.owed ? pass.purse - account.owed : 0;
    if (!dropped_.empty() && uint64_t{money} + pass.spent > pass.least) SalesAtMost(pass);
    const uint64_t gross = pass.purse + pass.credit + pass.sales;
    uint64_t most = std::min<uint64_t>(gross - std::min(pass.spent, gross), kPurseLimit);
    // Gold beyond that may be what its quests gave it: no more than the
    // purse shows beyond what the books know arrived (the gold on its way
    // may not have), none of it a surplus.
    const size_t itemRewards = rewarded_.size();
    if (money > most) {
        const uint64_t need = money - most;
        pass.rewarded =
            FindGoldRewards(account, pass.copy, need - std::min<uint64_t>(account.letGo, need), need + pass.credit);
        if (pass.rewarded == 0) rewarded_.resize(itemRewards);
        most = std::min<uint64_t>(most + pass.rewarded, kPurseLimit);
    }
    // Beyond that, what the purse let go before may come back (a refund of
    // what a skill reclamation cost there): no more than left it.
    if (money > most) {
        pass.refunded = std::min<uint64_t>(account.letGo, money - most);
        most = std::min<uint64_t>(most + pass.refunded, kPurseLimit);
    }
    if (money <= most) return;
    // Taken whole or not at all: the items it no longer lists may be what
    // that gold was claimed for, and stay; nothing was bought with it.
    Refuse(account, kPurse, "a purse beyond the books", money);
    // The purse is the books' then, less the price of each stock good granted
    // that this replica makes: its machine paid that as it made it, and the
    // debt goes with it.
    uint64_t paidDue = 0;
    for (const auto& [id, d] : dueMade_)
        if (account.due[d].merchant != 0) paidDue += account.due[d].price;
    const uint64_t held = std::min<uint64_t>(pass.purse + pass.credit, kPurseLimit);
    pass.claim.money = static_cast<uint32_t>(held - std::min(held, paidDue));
    pass.refused = true;
    pass.changed = true;
    std::erase_if(pass.claim.items, [&](const Character::InventoryReplica& entry) {
        return std::any_of(purchases_.begin(), purchases_.end(),
                           [&](const Bought& b) { return b.id == entry.item.objectId; });
    });
    purchases_.clear();
    pass.spent = 0;
    for (const Dropped& dropped : dropped_) ListHeld(pass.claim.items, pass.copy, dropped.id);
    pass.rewarded = 0;
    pass.refunded = 0;
    rewarded_.resize(itemRewards);
}

// No level or experience past the level table.
void ServerBooks::CapLevel(Pass& pass) {
    const Account& account = pass.account;
    const uint32_t level = std::clamp<uint32_t>(pass.claim.level, 1, account.levelCap);
    if (level == pass.claim.level && pass.claim.experience <= account.experienceCap) return;
    Refuse(pass.account, kLevel, "a level or experience beyond its level table", pass.claim.level);
    pass.claim.level = level;
    pass.claim.experience = std::min(pass.claim.experience, account.experienceCap);
    pass.changed = true;
}

// The books take what is left as the owner's word.
void ServerBooks::Book(Pass& pass) {
    Account& account = pass.account;
    // Gold on its way since before the last replica (which may have been
    // written before its machine heard of it).
    const uint64_t waiting = std::min(account.creditSeen, account.credit);
    for (size_t l : denied_) {
        Due& lapsed = account.lapsed[l];
        lapsed.denied = true;
        if (MarketServer* market = ServerMarket(lapsed.merchant)) market->DenyLate(lapsed.index, account.player);
    }
    // A quest's gold is the game's gift, on its way like a kill's share; its
    // items the game's too.
    for (const void* action : rewarded_) account.rewards.emplace_back(action, pass.copy.GetPlayerName());
    givenValue_ += rewardedValue_;
    if (pass.rewarded != 0) Give(account.player, static_cast<uint32_t>(std::min<uint64_t>(pass.rewarded, kPurseLimit)));
    account.letGo -= pass.refunded;
    account.credit += pass.refunded;
    // The owner's purse: a sale explains what it shows (with what it bought)
    // above the least it holds without one; beyond that, more is the gold on
    // its way arriving, less is gold spent (a debt among it).
    const uint64_t shown = uint64_t{pass.claim.money} + pass.spent;
    const uint64_t sold = pass.refused ? 0 : std::min(pass.sales, shown > pass.least ? shown - pass.least : 0);
    const uint64_t before = shown - sold;
    uint64_t arrived = 0;
    if (before >= pass.purse) {
        arrived = std::min<uint64_t>(account.credit, before - pass.purse);
        account.credit -= arrived;
    } else {
        PurseFell(account, pass.purse - before);
    }
    // What of it this replica does not show either reached the purse and
    // left it in the same window (a share spent on a skill reclamation):
    // spent, as a purse fall is.
    if (const uint64_t unshown = waiting > arrived ? waiting - arrived : 0; unshown != 0) {
        const uint64_t spent = std::min(unshown, account.credit);
        account.credit -= spent;
        PurseFell(account, spent);
    }
    account.purse = pass.claim.money;
    TakeDeals(account, sold, pass.spent);
    if (!pass.refused) NoteLetGo(account, pass.copy, sold);
    for (const ItemReplicaInfo& item : rewardItems_) ledger_.Made(item);
    for (const Character::InventoryReplica& entry : pass.claim.items)
        if (std::any_of(purchases_.begin(), purchases_.end(), [&](const Bought& b) { return b.id == entry.item.objectId; }))
            ledger_.Made(entry.item);
    for (size_t d = account.due.size(); d-- > 0;)
        if (dueUsed_[d]) account.due.erase(account.due.begin() + static_cast<std::ptrdiff_t>(d));
    Lapse(account, account.player);
    Net(account);
    account.creditSeen = account.credit;
    std::erase_if(account.granted, [&](uint32_t id) { return Contains(listed_, id); });
    std::erase_if(account.taken, [&](uint32_t id) { return !Contains(listed_, id); });
    // What the server gave and its owner has not shown yet stays on the copy.
    for (uint32_t id : account.granted)
        if (Contains(held_, id)) ListHeld(pass.claim.items, pass.copy, id);
}

void ServerBooks::NoteLetGo(Account& account, Player& copy, uint64_t sold) {
    uint64_t left = sold;
    for (const Dropped& dropped : dropped_) {
        const uint32_t paid = static_cast<uint32_t>(std::min<uint64_t>(dropped.price, left));
        left -= paid;
        Item* item = Objects().GetObject<Item>(dropped.id);
        if (!item) continue;
        if (paid != 0 || item->GetClassInfo().IsA(OneShot::classInfo) ||
            item->GetClassInfo().IsA(QuestItem::classInfo) || QuestTakes(item->GetObjectName())) {
            ledger_.Removed(*item);
            continue;
        }
        // Else its machine dropped it and the command never reached the
        // server (lost with a cut): it falls where the copy stands, as the
        // command would have had it. Nothing an honest machine does loses it.
        if (copy.IsInWorld() && copy.HasItem(dropped.id)) {
            copy.DropItem(item, 0.5f, 0.5f);
            if (item->IsInWorld()) continue;
        }
        if (account.lost.size() < kMaxLost) account.lost.push_back(item->GetItemReplicaInfo());
    }
}

// Every machine's quests fire for its own player: an item of the record a
// remove action of the server's copy of the quests names, the player's
// machine may have had taken.
bool ServerBooks::QuestTakes(const std::string& record) {
    QuestRepository* quests = QuestRepository::Find();
    if (!quests) return false;
    for (TriggerAction* found : quests->FindActionsByType(Action_RemoveItemFromInventory::kKeyword,
                                                          QuestRepository::kFired | QuestRepository::kUnfired))
        if (FileNamesEqual(static_cast<const Action_RemoveItemFromInventory*>(found)->GetItemName(), record))
            return true;
    return false;
}

// Each dropped item the merchant within reach buys is sold at its price, the
// last short of it where the purse showed less; the books remember the sale
// for a buy-back. What the player bought is its own from now on, remembered
// with its price for a refund, and a buy-back is the sale's end.
void ServerBooks::TakeDeals(Account& account, uint64_t sold, uint64_t spent) {
    merchantTakings_ += static_cast<int64_t>(spent) - static_cast<int64_t>(sold);
    // A stock item sold back on the player's machine ahead of its sell-back
    // goes back to the stock here: its refund is the server market's, not
    // the merchant's takings, and the sell-back that follows finds it done.
    uint64_t left = sold;
    for (const Dropped& dropped : dropped_) {
        const uint32_t paid = static_cast<uint32_t>(std::min<uint64_t>(dropped.price, left));
        left -= paid;
        if (paid == 0 || dropped.index == kNoIndex) continue;
        MarketServer* market = ServerMarket(dropped.merchant);
        if (market && market->TakeBack(dropped.seed, dropped.index, account.player))
            merchantTakings_ += paid;
    }
    // A lapsed stock purchase shown late is the buyer's index again, paid to the server's market.
    for (const Bought& bought : purchases_) {
        if (bought.lapsedEntry < 0) continue;
        MarketServer* market = ServerMarket(bought.merchant);
        if (market && market->SellAgain(bought.seed, bought.index, account.player)) merchantTakings_ -= bought.price;
    }
    for (size_t l = account.lapsed.size(); l-- > 0;) {
        const auto made = [l](const Bought& b) { return b.lapsedEntry == static_cast<int>(l); };
        if (std::any_of(purchases_.begin(), purchases_.end(), made))
            account.lapsed.erase(account.lapsed.begin() + static_cast<std::ptrdiff_t>(l));
    }
    std::erase_if(account.bought, [&](const Purchase& purchase) { return !Contains(held_, purchase.id); });
    for (size_t i = account.sold.size(); i-- > 0;) {
        const auto boughtBack = [i](const Bought& b) { return b.soldEntry == static_cast<int>(i); };
        if (std::any_of(purchases_.begin(), purchases_.end(), boughtBack))
            account.sold.erase(account.sold.begin() + static_cast<std::ptrdiff_t>(i));
    }
    left = sold;
    for (const Dropped& dropped : dropped_) {
        const Item* item = Objects().GetObject<Item>(dropped.id);
        const uint32_t paid = static_cast<uint32_t>(std::min<uint64_t>(dropped.price, left));
        if (!item || paid == 0) continue;
        left -= paid;
        // A purchase refunded is no sale: the merchant lists it for no
        // buy-back, and a good like it bought later is a purchase again.
        if (dropped.refund) continue;
        if (account.sold.size() >= kMaxSoldRemembered) account.sold.erase(account.sold.begin());
        Sale& sale = account.sold.emplace_back();
        sale.item = item->GetItemReplicaInfo();
        sale.item.objectId = 0;
        sale.merchant = dropped.merchant;
        sale.price = paid;
    }
    for (const Bought& bought : purchases_) {
        if (bought.soldEntry >= 0) continue;
        account.bought.push_back(bought);
    }
    for (const auto& [id, d] : dueMade_) {
        const Due& due = account.due[d];
        if (due.merchant == 0) continue;
        account.bought.push_back({id, due.merchant, due.price, due.index, due.seed});
    }
}

void ServerBooks::Settle(Player& copy) {
    Account* account = Find(copy.GetObjectId());
    if (!account) return;
    HeldIds(copy, held_);
    NoteHeld(*account);
    account->copyMoney = copy.GetCurrentMoney();
    account->copyPlace = copy.GetPosition().ToWorldSpace();
}

uint64_t ServerBooks::GetAvailable(uint32_t playerId) const {
    const Account* account = Find(playerId);
    if (!account) return 0;
    const uint64_t has = uint64_t{account->purse} + account->credit;
    return has > account->owed ? has - account->owed : 0;
}

uint32_t ServerBooks::GetPurse(uint32_t playerId) const {
    const Account* account = Find(playerId);
    return account ? account->purse : 0;
}

uint64_t ServerBooks::GetOnItsWay(uint32_t playerId) const {
    const Account* account = Find(playerId);
    return account ? account->credit : 0;
}

// Gold on its way to a player who owes gold is the debt paid: its machine
// shows the two together. But while a stock purchase waits to be shown, its
// machine may show the gold first (the confirmation on its way or lost), so
// the two stay apart until it is made or lapses.
void ServerBooks::Net(Account& account) {
    if (std::any_of(account.due.begin(), account.due.end(), [](const Due& due) { return due.index != kNoIndex; }))
        return;
    const uint64_t settled = std::min(account.owed, account.credit);
    account.owed -= settled;
    account.credit -= settled;
}

void ServerBooks::Credit(uint32_t playerId, uint32_t amount) {
    Account* account = Find(playerId);
    if (!account) return;
    account->credit += amount;
    Net(*account);
}

void ServerBooks::Give(uint32_t playerId, uint32_t amount) {
    if (!Find(playerId)) return;
    given_ += amount;
    Credit(playerId, amount);
}

void ServerBooks::Owe(uint32_t playerId, uint32_t amount) {
    Account* account = Find(playerId);
    if (!account) return;
    account->owed += amount;
    Net(*account);
}

void ServerBooks::Grant(uint32_t playerId, const ItemReplicaInfo& item, uint32_t merchant, uint32_t price,
                        uint32_t index, uint32_t seed) {
    Account* account = Find(playerId);
    if (!account) return;
    Due& due = account->due.emplace_back();
    due.item = item;
    due.item.objectId = 0;
    due.merchant = merchant;
    due.price = price;
    due.index = index;
    due.seed = seed;
    // A merchant's stock enters the game as it is sold.
    if (merchant != 0) ledger_.Made(due.item);
}

bool ServerBooks::TakeGold(uint32_t playerId, uint32_t amount) {
    Account* account = Find(playerId);
    if (!account || amount > GetAvailable(playerId)) return false;
    // From the purse first; what the owner has of the gold on its way, it spent too.
    const uint32_t fromPurse = std::min(account->purse, amount);
    account->purse -= fromPurse;
    account->credit -= amount - fromPurse;
    return true;
}

void ServerBooks::PutBackGold(uint32_t playerId, uint32_t amount) {
    if (Account* account = Find(playerId))
        account->purse = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{account->purse} + amount, kPurseLimit));
}

bool ServerBooks::TakeItem(Player& copy, const ItemReplicaInfo& item) {
    Account* account = Find(copy.GetObjectId());
    if (!account) return false;
    HeldIds(copy, held_);
    for (uint32_t id : held_) {
        Item* held = Objects().GetObject<Item>(id);
        if (!held || !(held->GetItemReplicaInfo() == item)) continue;
        copy.TakeItemFromCharacter(id);
        Objects().DestroyObjectEx(held, "Project/Game/ServerBooks", __LINE__);
        return true;
    }
    // Granted here and made by its owner, whose replica has not shown it yet.
    return TakeBackGrant(copy.GetObjectId(), item);
}

bool ServerBooks::TakeBackGrant(uint32_t playerId, const ItemReplicaInfo& item) {
    Account* account = Find(playerId);
    if (!account) return false;
    for (auto it = account->due.begin(); it != account->due.end(); ++it)
        if (it->item == item) {
            account->due.erase(it);
            return true;
        }
    return false;
}

bool ServerBooks::HoldsAsNamed(Player& copy, uint32_t itemId) {
    if (copy.HasItem(itemId)) return true;
    const Account* account = Find(copy.GetObjectId());
    if (!account || itemId == 0 || !Contains(account->copyItems, itemId) || Objects().GetObject(itemId)) return false;
    // Taken by the server since the books last saw it: an offer's.
    const auto at = std::lower_bound(account->copyItems.begin(), account->copyItems.end(), itemId);
    ItemReplicaInfo named = account->copyDescriptions[static_cast<size_t>(at - account->copyItems.begin())];
    HeldIds(copy, held_);
    for (uint32_t id : held_) {
        Item* held = Objects().GetObject<Item>(id);
        if (!held || !copy.GetInventory().IsItemInInventory(id)) continue;
        ItemReplicaInfo alike = held->GetItemReplicaInfo();
        alike.objectId = itemId;
        if (!(alike == named)) continue;
        // The one the copy holds goes as the offer; the named one is back.
        copy.TakeItemFromCharacter(id);
        Objects().DestroyObjectEx(held, "Project/Game/ServerBooks", __LINE__);
        Item* back = Item::CreateItem(named);
        if (!back) return false;
        copy.GiveItemToCharacter(back);
        return copy.HasItem(itemId);
    }
    return false;
}

ServerBooks::Summary ServerBooks::Summarize(uint32_t playerId) const {
    Summary summary;
    if (const Account* account = Find(playerId)) {
        summary.purse = account->purse;
        summary.credit = account->credit;
        summary.owed = account->owed;
        for (const Due& due : account->due) {
            summary.due.push_back(due.item);
            summary.itemsValue += ValueOf(due.item);
        }
        for (const ItemReplicaInfo& item : account->copyDescriptions) summary.itemsValue += ValueOf(item);
        summary.letGo = account->letGo;
        summary.lost = account->lost;
    }
    return summary;
}

uint64_t ServerBooks::ValueOf(const ItemReplicaInfo& item) {
    if (item.baseName.empty()) return 0;
    ObjectManager& objects = Objects();
    if (!objects.LoadTableFile(item.baseName)) return 0;
    const LoadTable& record = objects.GetLoadTable(item.baseName);
    if (FileNamesEqual(record.GetString("Class", ""), "OneShot_Gold")) return item.var1;
    return static_cast<uint64_t>(std::max(0, record.GetInt("itemCost", 0)));
}

void ServerBooks::NoteHeld(Account& account) {
    if (account.copyItems == held_) return;
    account.copyItems.assign(held_.begin(), held_.end());
    account.copyDescriptions.resize(held_.size());
    for (size_t i = 0; i < held_.size(); ++i)
        if (const Item* item = Objects().GetObject<Item>(held_[i])) {
            account.copyDescriptions[i] = item->GetItemReplicaInfo();
            account.copyDescriptions[i].objectId = held_[i];
        }
}

// Every machine's quests fire for its own player: what a reward action of the
// server's copy of that quest gives at this difficulty, the player's machine
// may have been given once.
bool ServerBooks::FindItemReward(const Account& account, const Player& copy, const ItemReplicaInfo& item) {
    QuestRepository* quests = QuestRepository::Find();
    if (!quests || !gGameEngine || !MadeAsRewarded(item)) return false;
    const GameDifficulty difficulty = gGameEngine->GetGameDifficulty();
    for (TriggerAction* found : quests->FindActionsByType(Action_GiveItem::kKeyword,
                                                          QuestRepository::kFired | QuestRepository::kUnfired)) {
        const auto* action = static_cast<const Action_GiveItem*>(found);
        const char* record = difficulty == GameDifficulty_Legendary ? action->GetItemLegendary()
                             : difficulty == GameDifficulty_Epic    ? action->GetItemEpic()
                                                                     : action->GetItemNormal();
        if (*record == 0 || !FileNamesEqual(record, item.baseName)) continue;
        if (Rewarded(account, copy, found)) continue;
        rewarded_.push_back(found);
        rewardedValue_ += ValueOf(item);
        return true;
    }
    return false;
}

bool ServerBooks::Rewarded(const Account& account, const Player& copy, const void* action) const {
    const auto given = [&](const auto& reward) { return reward.first == action && reward.second == copy.GetPlayerName(); };
    return std::any_of(account.rewards.begin(), account.rewards.end(), given) ||
           std::find(rewarded_.begin(), rewarded_.end(), action) != rewarded_.end();
}

// A reward action makes its item of a record and a seed of 0 to 10000, and
// nothing more: the item shown must be that item, whole.
bool ServerBooks::MadeAsRewarded(const ItemReplicaInfo& item) {
    if (item.baseName.empty() || item.seed > 10000) return false;
    ItemReplicaInfo made;
    made.baseName = item.baseName;
    made.seed = item.seed;
    Item* scratch = Item::CreateItem(made);
    if (!scratch) return false;
    ItemReplicaInfo shown = scratch->GetItemReplicaInfo();
    Objects().DestroyObjectEx(scratch, "Project/Game/ServerBooks", __LINE__);
    shown.objectId = item.objectId;
    return shown == item;
}

// The gold rewards not given yet that make exactly an amount from least to
// most (what gold the purse let go may make up the rest below, gold still
// on its way the rest above), the most such: never more than what the purse
// shows could be, whose surplus no machine would ever show. 0 when none do.
// Searched among the first kRewardsSearched rewards not given, in the
// server's order.
uint64_t ServerBooks::FindGoldRewards(const Account& account, const Player& copy, uint64_t least, uint64_t most) {
    QuestRepository* quests = QuestRepository::Find();
    if (!quests || !gGameEngine || most == 0) return 0;
    const GameDifficulty difficulty = gGameEngine->GetGameDifficulty();
    const auto amountOf = [difficulty](const TriggerAction* found) {
        const auto* action = static_cast<const Action_GiveMoney*>(found);
        const int amount = difficulty == GameDifficulty_Legendary ? action->GetMoneyAmountLegendary()
                           : difficulty == GameDifficulty_Epic    ? action->GetMoneyAmountEpic()
                                                                   : action->GetMoneyAmountNormal();
        return static_cast<uint64_t>(std::max(amount, 0));
    };
    const auto given = [&](const TriggerAction* found) { return Rewarded(account, copy, found); };
    std::vector<std::pair<TriggerAction*, uint64_t>> open;
    for (TriggerAction* found :
         quests->FindActionsByType(Action_GiveMoney::kKeyword, QuestRepository::kFired | QuestRepository::kUnfired))
        if (open.size() < kRewardsSearched && !given(found) && amountOf(found) != 0)
            open.emplace_back(found, amountOf(found));
    uint32_t best = 0;
    uint64_t bestSum = 0;
    for (uint32_t mask = 1; mask < (1u << open.size()); ++mask) {
        uint64_t sum = 0;
        for (size_t i = 0; i < open.size(); ++i)
            if (mask >> i & 1u) sum += open[i].second;
        if (sum < least || sum > most || sum <= bestSum) continue;
        best = mask;
        bestSum = sum;
        if (sum == most) break;
    }
    for (size_t i = 0; i < open.size(); ++i)
        if (best >> i & 1u) rewarded_.push_back(open[i].first);
    return bestSum;
}

// A stock purchase the buyer's machine did not show in two replicas after
// its grant (the first may have been written before it heard) was never
// heard there: its confirmation was lost. The debt goes, the index goes back
// to the stock; a confirmation that arrives late may still make it.
void ServerBooks::Lapse(Account& account, uint32_t buyer) {
    for (size_t d = account.due.size(); d-- > 0;) {
        Due& due = account.due[d];
        if (due.index == kNoIndex || ++due.misses < 2) continue;
        // Undone as it was owed. What a purse fall paid of it (its machine
        // never paid the price, so it spent that gold on something else, a
        // skill reclamation say) was let go: it may come back as a refund,
        // but is not on its way, to be spent through the server.
        PurseFell(account, due.price);
        if (MarketServer* market = ServerMarket(due.merchant)) market->TakeBack(due.seed, due.index, buyer);
        ledger_.Removed(due.item);
        if (account.lapsed.size() >= kMaxLapsed) account.lapsed.erase(account.lapsed.begin());
        account.lapsed.push_back(due);
        account.due.erase(account.due.begin() + static_cast<std::ptrdiff_t>(d));
    }
}

}  // namespace GAME
