#include "Game/network/ServerBooks.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "Engine/Engine.h"
#include "Engine/FilterFunction.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/ReplicationManager.h"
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
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/network/GameEngineServicesModules.h"
#include "Game/network/ItemLedger.h"
#include "Game/quests/QuestRepository.h"
#include "Game/quests/RewardActions.h"

namespace GAME {

namespace {

bool Contains(const std::vector<uint32_t>& sorted, uint32_t id) {
    return std::binary_search(sorted.begin(), sorted.end(), id);
}

template <class T>
bool ContainsUnsorted(const std::vector<T>& list, uint32_t id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

bool ContainsName(const std::vector<std::u16string>& names, const std::u16string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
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

const ServerBooks::Account* ServerBooks::FindHost(int host) const {
    for (const Account& account : accounts_)
        if (account.host == host) return &account;
    return nullptr;
}

const char* ServerBooks::RefuseCharacter(int host, const std::u16string& name, std::u16string* instead) const {
    const Account* account = FindHost(host);
    if (!account || ContainsName(account->characters, name) || account->characters.size() < kMaxCharacters)
        return nullptr;
    if (instead) *instead = account->name;
    return "a character more than a host brings in one session";
}

const std::u16string& ServerBooks::GetName(uint32_t playerId) const {
    static const std::u16string none;
    const Account* account = Find(playerId);
    return account ? account->name : none;
}

uint32_t ServerBooks::NextMark(const Account& account) const {
    return gEngine->GetNetworkConnectionManager()->GetNextMark(account.host);
}

void ServerBooks::NoteCommand(int host, uint32_t itemId, bool pickUp) {
    Account* account = FindHost(host);
    if (!account || account->player == 0 || itemId == 0) return;
    std::erase(account->commands, itemId);
    if (account->commands.size() >= kCommandsKept) account->commands.erase(account->commands.begin());
    account->commands.push_back({itemId, NextMark(*account), {}});
    if (!pickUp || ContainsUnsorted(account->pickUps, itemId)) return;
    if (account->pickUps.size() >= kPickUpsKept) account->pickUps.erase(account->pickUps.begin());
    account->pickUps.push_back(itemId);
}

uint32_t ServerBooks::MarkOf(const Account& account, uint32_t itemId) const {
    const auto named = std::find(account.commands.begin(), account.commands.end(), itemId);
    return named != account.commands.end() ? named->mark : NextMark(account);
}

void ServerBooks::Open(Player& copy, const std::u16string& name) {
    const uint32_t id = copy.GetObjectId();
    if (id == 0 || Find(id) || FindHost(static_cast<int>(id >> 28))) return;
    Account& account = accounts_.emplace_back();
    account.host = static_cast<int>(id >> 28);
    account.player = id;
    account.name = name;
    account.characters.push_back(name);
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

bool ServerBooks::Reopen(uint32_t previous, Player& copy, const std::u16string& name) {
    Account* found = Find(previous);
    if (!found) return false;
    // What the server did to the first copy since its last replica (an
    // offer, a sell-back, a drop) is out of the account already.
    if (Player* first = Objects().GetObject<Player>(previous)) Observe(*found, *first);
    found->left = previous;
    Rejoin(*found, copy, name, false);
    return true;
}

bool ServerBooks::Return(int host, Player& copy, const std::u16string& name) {
    Account* found = FindHost(host);
    if (!found || found->player != 0) return false;
    Rejoin(*found, copy, name, true);
    return true;
}

// A player back after a cut, or made anew in its first one's place, is
// judged as the replica the cut (or the load) kept from the books: what its
// machine did just before is taken as that replica would have it, more is
// not. What the server did to its old player (a pick-up, a drop, a use)
// this one shows now or never will, and is answered. What the server gives
// that its machine adds itself (gold on its way, a trade's items) it is sent
// again, and heard from then on (MarkDelivered), but for what is still on
// its way on a connection that was not cut (its machine hands it to the
// player it plays now).
void ServerBooks::Rejoin(Account& account, Player& copy, const std::u16string& name, bool cut) {
    // What the copy brings is its machine's word, as a replica's is.
    uint32_t shown = copy.GetCurrentMoney();
    uint32_t level = copy.GetCharLevel();
    uint32_t experience = copy.GetExperiencePoints();
    // (Its items as its machine listed them: an id another object here
    // holds, one the server dropped, say, the copy could not take.)
    std::vector<Character::InventoryReplica> brought = copy.GetListedInventory();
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
    if (!name.empty()) {
        account.name = name;
        if (!ContainsName(account.characters, name)) account.characters.push_back(name);
    }
    account.answers.clear();
    account.commands.clear();
    for (Marked& given : account.granted) given.mark = 0;
    for (Marked& taken : account.taken) taken.mark = 0;
    // Any gold on its way may be in what it brings.
    const uint32_t heard = cut ? kAllHeard : gEngine->GetNetworkConnectionManager()->GetHeard(account.host);
    std::vector<Unheard> coming;
    if (!cut)
        for (const Unheard& u : account.unheard)
            if (u.mark > heard) coming.push_back(u);
    account.unheard.clear();
    if (account.credit != 0) account.unheard.push_back({kNever, account.credit});
    // After a cut a stock purchase granted and not shown lapses whole, as one
    // its machine heard of and did not make: its index is for sale again and
    // its price no longer owed. What else was granted its machine is sent
    // again.
    for (Due& due : account.due) {
        if (cut) due.mark = due.index != kNoIndex ? 0 : kNever;
        due.answered = 0;
    }
    HeldIds(copy, held_);
    NoteHeld(account);
    Hold(copy, {shown, brought, level, experience}, true);
    // What it did not bring of the gold on its way is sent, but for what its
    // machine has still to hear on a connection that goes on.
    uint64_t stillComing = 0;
    for (const Unheard& u : coming) stillComing += u.amount;
    stillComing = std::min(stillComing, account.credit);
    account.toDeliver = account.credit - stillComing;
    account.unheard = std::move(coming);
    copy.SetInventoryReplica(brought);
    copy.SubtractMoney(copy.GetCurrentMoney());
    copy.AddMoney(shown);
    copy.GetExperienceLevelControl().SetLevelAndExperience(level, experience);
    // What it bought before is sold at the merchant's own price from now
    // on: its machine's market, made anew with the merchant's copy (or with
    // the player), remembers no purchase either.
    account.bought.clear();
    Settle(copy);
}

void ServerBooks::MarkDelivered(uint32_t playerId) {
    Account* account = Find(playerId);
    if (!account) return;
    const uint32_t mark = NextMark(*account);
    if (account->toDeliver != 0) account->unheard.push_back({mark, account->toDeliver});
    account->toDeliver = 0;
    for (Due& due : account->due)
        if (due.mark == kNever) due.mark = mark;
}

void ServerBooks::PurseFell(Account& account, uint64_t fall) {
    const uint64_t paid = std::min<uint64_t>(account.owed, fall);
    account.owed -= paid;
    account.letGo = std::min<uint64_t>(account.letGo + (fall - paid), kPurseLimit);
}

// What the server received for a player it lets go of (its host left, or
// made it anew) it performs first, as it would have in its next frame: its
// machine performed it too, or is answered when it is back.
void ServerBooks::Observe(Player& copy) {
    Account* account = Find(copy.GetObjectId());
    if (!account) return;
    copy.ExecuteCommands();
    Observe(*account, copy);
}

void ServerBooks::Leave(int host) {
    Account* account = FindHost(host);
    if (!account || account->player == 0) return;
    if (Player* copy = Objects().GetObject<Player>(account->player)) {
        // The other machines let go of the copy with its host, and what it
        // carried with it: an item its last commands drop here (picked up in
        // the same round, so sent before as lying) is shown to them anew.
        std::vector<uint32_t> carried;
        HeldIds(*copy, carried);
        copy->ExecuteCommands();
        for (uint32_t id : carried)
            if (const Item* item = Objects().GetObject<Item>(id); item && item->IsInWorld())
                ReplicationManager::Get()->Forget(id);
        Observe(*account, *copy);
    }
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

uint64_t ServerBooks::GetGoldLetGo() const {
    uint64_t letGo = 0;
    for (const Account& account : accounts_) letGo += account.letGo;
    return letGo;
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
    // Its machine hears of it with the frame of the command that did it, or
    // the next frame at the latest.
    for (uint32_t id : held_)
        if (!Contains(account.copyItems, id)) {
            if (!ContainsUnsorted(account.granted, id)) account.granted.push_back({id, MarkOf(account, id), {}});
            std::erase(account.taken, id);
        }
    for (size_t i = 0; i < account.copyItems.size(); ++i) {
        const uint32_t id = account.copyItems[i];
        if (Contains(held_, id)) {
            // Changed here (a relic set in it): given anew as it is now (and
            // as it was, its machine's word of it until it hears).
            const Item* item = Objects().GetObject<Item>(id);
            if (item && !(item->GetItemReplicaInfo() == account.copyDescriptions[i]) &&
                !ContainsUnsorted(account.granted, id))
                account.granted.push_back({id, MarkOf(account, id), account.copyDescriptions[i]});
            continue;
        }
        if (!ContainsUnsorted(account.taken, id))
            account.taken.push_back({id, MarkOf(account, id), account.copyDescriptions[i]});
        std::erase(account.granted, id);
    }
    for (const Marked& given : account.granted)
        if (!Contains(account.copyItems, given.id))
            if (const Item* item = Objects().GetObject<Item>(given.id)) givenValue_ += ValueOf(item->GetItemReplicaInfo());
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
    const uint32_t heard = gEngine->GetNetworkConnectionManager()->GetHeard(found->host);
    Pass pass{*found, copy, claim, commit, found->purse, found->credit, heard};
    ApplyAnswers(pass);
    pass.shownMoney = claim.money;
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
    // What the server gave may not be shown yet; once its machine heard of
    // it, it had it and may have let go of it since (sold it, say).
    for (uint32_t id : held_) {
        if (Contains(listed_, id)) continue;
        const auto given = std::find(pass.account.granted.begin(), pass.account.granted.end(), id);
        if (given != pass.account.granted.end() && given->mark > pass.heard) continue;
        Dropped& dropped = dropped_.emplace_back();
        dropped.id = id;
        dropped.given = given != pass.account.granted.end();
    }
    toTake_.clear();
    toGive_.clear();
    shownAsHeld_.clear();
    purchases_.clear();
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
        Verdict verdict = twice ? Verdict::Unbooked : Judge(pass, entry);
        // A pick-up its machine asked for that another player's came before:
        // its machine may have made it too, and is answered quietly.
        if (verdict == Verdict::Unbooked && !twice && ContainsUnsorted(pass.account.pickUps, entry.item.objectId))
            verdict = Verdict::Answered;
        if (verdict == Verdict::Unbooked)
            Refuse(pass.account, kItem, "an item the books do not hold", entry.item.objectId);
        // What its machine shows and the books do not hold goes there too
        // (one listed twice is one item, kept once).
        if ((verdict == Verdict::Unbooked || verdict == Verdict::Answered || verdict == Verdict::Unpaid) && !twice &&
            entry.item.objectId != 0)
            toTake_.push_back(entry.item.objectId);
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
            // The server changed it (a relic set in it) and its machine has
            // not shown that yet, or its machine shows it otherwise: it is
            // given there as held here (once its machine had heard of a change).
            const auto given = std::find(account.granted.begin(), account.granted.end(), id);
            const bool changedHere = given != account.granted.end();
            if (!changedHere && !Answering(account, Answer::Give, id))
                Refuse(account, kItem, "an item other than the one it holds", id);
            entry.item = item->GetItemReplicaInfo();
            entry.item.objectId = id;
            pass.changed = true;
            if (pass.commit && !Answering(account, Answer::Give, id) && (!changedHere || given->mark <= pass.heard))
                toGive_.push_back(id);
            return Verdict::Keep;
        }
        shownAsHeld_.push_back(id);
        return Verdict::Keep;
    }
    if (const auto taken = std::find(account.taken.begin(), account.taken.end(), id); taken != account.taken.end()) {
        // An offer names no original, so the server took one of its
        // description; when its owner let go of another just like it, that
        // was the one offered, and this one stays the player's.
        for (auto d = dropped_.begin(); d != dropped_.end(); ++d)
            if (const Item* like = Objects().GetObject<Item>(d->id); like && like->GetItemReplicaInfo() == entry.item) {
                dropped_.erase(d);
                if (pass.commit) account.taken.erase(taken);
                return Verdict::Keep;
            }
        // Taken here and given back by description (an offer of a trade that
        // ended): its machine puts it back itself, under this id or another.
        const bool givenBack = std::any_of(account.due.begin(), account.due.end(), [&](const Due& due) {
            return !dueUsed_[static_cast<size_t>(&due - account.due.data())] && due.item == entry.item;
        });
        // Else taken here (a drop, a use, a relic set): shown until its
        // machine performs it, and answered once it had heard and did not.
        if (!givenBack) return taken->mark <= pass.heard ? Verdict::Answered : Verdict::Stale;
        if (pass.commit) account.taken.erase(taken);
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
            account.granted.push_back({id, 0, {}});
            shownAsHeld_.push_back(id);
            held_.insert(std::upper_bound(held_.begin(), held_.end(), id), id);  // kept sorted
        }
        return Verdict::Keep;
    }
    if (Objects().GetObject(id)) return Verdict::Unbooked;
    // Nothing explains it; one like an item the server took from the player,
    // or changed, as it was, is its machine's own word of it, under an id of
    // its own (a player made anew that its machine loaded before it heard),
    // and answered quietly.
    const auto unbooked = [&] {
        for (const std::vector<Marked>* marked : {&account.taken, &account.granted})
            for (const Marked& was : *marked)
                if (!was.item.baseName.empty() && was.item == entry.item && was.mark <= pass.heard)
                    return Verdict::Answered;
        return Verdict::Unbooked;
    };
    for (size_t d = 0; d < account.due.size(); ++d)
        if (!dueUsed_[d] && account.due[d].item == entry.item) {
            dueUsed_[d] = 1;
            dueMade_.emplace_back(id, d);
            return Verdict::Keep;
        }
    // Made by its owner under an id of its own range, as a market's goods
    // and a quest's rewards are: a merchant's good, a reward its quest gives.
    if ((id >> 28) != (account.player >> 28)) return unbooked();
    Bought bought;
    bought.id = id;
    if (PricePurchase(account, pass.copy, entry.item, bought)) {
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
    if (!FindItemReward(account, entry.item)) return unbooked();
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
            FindGoldRewards(account, need - std::min<uint64_t>(account.letGo, need), need + pass.credit);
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
    // that gold was claimed for, and stay; nothing was bought with it. What
    // its machine sold of an item another player's pick-up came first for
    // is answered quietly.
    if (money - most > RacedSales(pass)) Refuse(account, kPurse, "a purse beyond the books", money);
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

uint64_t ServerBooks::RacedSales(Pass& pass) {
    FindMerchants(pass.account, pass.copy);
    uint64_t most = 0;
    for (uint32_t id : pass.account.pickUps) {
        const Item* item = Objects().GetObject<Item>(id);
        if (!item || pass.copy.HasItem(id)) continue;
        uint32_t best = 0;
        for (const auto& [merchant, market] : merchants_) best = std::max(best, market->GetResalePrice(*item, false));
        most += best;
    }
    return most;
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
    // Gold on its way that its machine had heard of when it wrote the
    // replica: it shows it, or spent it.
    const uint64_t waiting = HeardCredit(account, pass.heard);
    // A quest's gold is the game's gift, on its way like a kill's share; its
    // items the game's too.
    for (const void* action : rewarded_) account.rewards.emplace_back(action, account.name);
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
    Lapse(account, pass.heard);
    Net(account);
    std::erase_if(account.unheard, [&](const Unheard& u) { return u.mark <= pass.heard; });
    if (account.credit == 0) account.unheard.clear();
    // What the server gave (or changed) is shown once listed as held here.
    std::erase_if(account.granted,
                  [&](const Marked& given) { return ContainsUnsorted(shownAsHeld_, given.id); });
    // An item taken here stays taken while its machine is answered: shown
    // again once it heard, it is answered again.
    std::erase_if(account.taken, [&](const Marked& taken) {
        return !Contains(listed_, taken.id) && !Answering(account, Answer::Take, taken.id);
    });
    // What the server gave and its owner has not shown yet stays on the copy.
    for (const Marked& given : account.granted)
        if (Contains(held_, given.id)) ListHeld(pass.claim.items, pass.copy, given.id);
    AnswerMachine(pass);
}

uint64_t ServerBooks::HeardCredit(const Account& account, uint32_t heard) {
    uint64_t unheard = 0;
    for (const Unheard& u : account.unheard)
        if (u.mark > heard) unheard += u.amount;
    return account.credit - std::min(account.credit, unheard);
}

bool ServerBooks::Answering(const Account& account, Answer::Kind kind, uint32_t id) const {
    return std::any_of(account.answers.begin(), account.answers.end(),
                       [&](const Answer& answer) { return answer.kind == kind && answer.id == id; });
}

// Answers on their way that its machine has not heard yet are in what it
// will show: the items answered away are out of the replica, the purse set
// as answered. Those it heard are done: what it shows since is its own.
void ServerBooks::ApplyAnswers(Pass& pass) {
    Account& account = pass.account;
    if (pass.commit)
        std::erase_if(account.answers, [&](const Answer& answer) { return answer.mark <= pass.heard; });
    for (const Answer& answer : account.answers) {
        if (answer.mark <= pass.heard) continue;
        if (answer.kind == Answer::Take)
            std::erase_if(pass.claim.items, [&](const Character::InventoryReplica& entry) {
                return entry.item.objectId == answer.id;
            });
        if (answer.kind == Answer::Purse) {
            const int64_t money = std::clamp<int64_t>(int64_t{pass.claim.money} + answer.amount, 0, kPurseLimit);
            pass.claim.money = static_cast<uint32_t>(money);
        }
    }
}

// Where what the machine showed differs from what the books took, the
// server tells that machine what it holds, through the game's own packets:
// an item it shows and the books do not hold is removed there, one the
// server gave it and it never showed (or changed) is given there as held
// here, a granted item it heard of and never made is made there, and a
// purse the books did not take is set to theirs. Once it heard, what it
// shows is judged again.
void ServerBooks::AnswerMachine(Pass& pass) {
    Account& account = pass.account;
    Player& copy = pass.copy;
    for (uint32_t id : toTake_)
        if (!Answering(account, Answer::Take, id)) SendTake(account, id);
    for (uint32_t id : toGive_)
        if (const Item* item = Objects().GetObject<Item>(id)) SendGive(account, copy, item->GetItemReplicaInfo());
    for (const Marked& given : account.granted) {
        if (given.mark > pass.heard || !Contains(held_, given.id) || Answering(account, Answer::Give, given.id)) continue;
        if (const Item* item = Objects().GetObject<Item>(given.id)) SendGive(account, copy, item->GetItemReplicaInfo());
    }
    for (Due& due : account.due) {
        // A stock purchase its machine heard of and did not make lapsed.
        if (due.index != kNoIndex || due.mark > pass.heard || (due.answered != 0 && due.answered > pass.heard)) continue;
        due.answered = NextMark(account);
        ItemReplicaInfo made = due.item;
        made.objectId = 0;  // its machine makes it under an id of its own
        SendGive(account, copy, made);
    }
    if (pass.refused && pass.claim.money != pass.shownMoney)
        SendPurse(account, int64_t{pass.claim.money} - int64_t{pass.shownMoney});
}

void ServerBooks::SendTake(Account& account, uint32_t itemId) {
    RemoveInventoryItemConfigCmd remove(account.player, itemId);
    std::unique_ptr<NetPacket> packet(remove.GetNetPacket());
    account.answers.push_back({Answer::Take, itemId, 0, NextMark(account)});
    gEngine->GetNetworkConnectionManager()->SendToHost(packet.get(), account.host);
}

void ServerBooks::SendGive(Account& account, const Player& copy, const ItemReplicaInfo& item) {
    GameEngineNetworkInterface* net = gGameEngine ? gGameEngine->GetNetworkInterface() : nullptr;
    if (!net) return;
    if (item.objectId != 0) account.answers.push_back({Answer::Give, item.objectId, 0, NextMark(account)});
    net->CreateItem(account.player, copy.GetCoords(), item, nullptr);
}

void ServerBooks::SendPurse(Account& account, int64_t change) {
    GameEngineNetworkInterface* net = gGameEngine ? gGameEngine->GetNetworkInterface() : nullptr;
    if (!net || change == 0) return;
    const auto amount = static_cast<int32_t>(std::clamp<int64_t>(change, -int64_t{kPurseLimit}, kPurseLimit));
    account.answers.push_back({Answer::Purse, 0, amount, NextMark(account)});
    net->GiveGoldToPlayer(account.player, amount);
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
            std::erase(account.granted, dropped.id);
            continue;
        }
        // Given and never shown, and no road explains its going: its machine
        // never had it (it made the pick-up otherwise), and is given it.
        if (dropped.given) continue;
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
        if (paid == 0 || dropped.index == kNoIndex || paid < dropped.price) continue;
        MarketServer* market = ServerMarket(dropped.merchant);
        if (market && market->TakeBack(dropped.seed, dropped.index, account.player))
            merchantTakings_ += paid;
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
        // buy-back, and a good like it bought later is a purchase again. One
        // sold for less (its market window closed since, which forgets what
        // it sold) was sold at the merchant's own price, for a buy-back.
        if (dropped.refund && paid >= dropped.price) continue;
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
    if (!account || amount == 0) return;
    account->credit += amount;
    // Its machine adds it itself once it hears: not before the frame that tells it.
    account->unheard.push_back({NextMark(*account), amount});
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
    due.buyer = playerId;
    due.mark = NextMark(*account);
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
        summary.answers = account->answers.size();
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
bool ServerBooks::FindItemReward(const Account& account, const ItemReplicaInfo& item) {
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
        if (Rewarded(account, found)) continue;
        rewarded_.push_back(found);
        rewardedValue_ += ValueOf(item);
        return true;
    }
    return false;
}

bool ServerBooks::Rewarded(const Account& account, const void* action) const {
    const auto given = [&](const auto& reward) { return reward.first == action && reward.second == account.name; };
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
uint64_t ServerBooks::FindGoldRewards(const Account& account, uint64_t least, uint64_t most) {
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
    const auto given = [&](const TriggerAction* found) { return Rewarded(account, found); };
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

// A stock purchase the buyer's machine heard of and did not make was never
// made there (its confirmation lost, or its purse short of the price then).
// The debt goes, the index goes back to the stock; a confirmation that
// arrives late may still make it.
void ServerBooks::Lapse(Account& account, uint32_t heard) {
    for (size_t d = account.due.size(); d-- > 0;) {
        Due& due = account.due[d];
        if (due.index == kNoIndex || due.mark > heard) continue;
        const uint32_t buyer = due.buyer;
        // Undone as it was owed. What a purse fall paid of it (its machine
        // never paid the price, so it spent that gold on something else, a
        // skill reclamation say) was let go: it may come back as a refund,
        // but is not on its way, to be spent through the server.
        PurseFell(account, due.price);
        if (MarketServer* market = ServerMarket(due.merchant)) market->TakeBack(due.seed, due.index, buyer);
        ledger_.Removed(due.item);
        account.due.erase(account.due.begin() + static_cast<std::ptrdiff_t>(d));
    }
}

}  // namespace GAME
