#include "Game/network/ServerBooks.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "Engine/Engine.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/ReplicationManager.h"
#include "Game/characters/CharConfigCommand.h"
#include "Game/characters/ExperienceLevelControl.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/Utility.h"
#include "Game/items/Item.h"
#include "Game/items/ItemRelic.h"
#include "Game/items/MarketClient.h"
#include "Game/items/MarketServer.h"
#include "Game/items/OneShot.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/network/GameEngineServicesModules.h"
#include "Game/network/ItemLedger.h"
#include "Game/quests/QuestRepository.h"
#include "Game/quests/RewardActions.h"

namespace GAME {

namespace {

// Adds to a list that keeps its newest entries, at most that many: the oldest goes first.
template <typename T, typename... Args>
T& KeepNewest(std::vector<T>& list, size_t most, Args&&... args) {
    if (list.size() >= most) list.erase(list.begin());
    return list.emplace_back(std::forward<Args>(args)...);
}

int HostIndexOf(uint32_t id) { return static_cast<int>(id >> 28); }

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

bool SortedContains(const std::vector<uint32_t>& sorted, uint32_t id) {
    return std::binary_search(sorted.begin(), sorted.end(), id);
}

// Without a level table a character gains no level and keeps no experience
// beyond what it brought; with one, its highest level bounds both.
uint32_t LevelCap(Player& copy) {
    const uint32_t highest = copy.GetExperienceLevelControl().GetMaxLevel();
    return highest != 0 ? highest : std::max<uint32_t>(copy.GetCharLevel(), 1);
}

uint32_t ExperienceCap(Player& copy) {
    ExperienceLevelControl& levels = copy.GetExperienceLevelControl();
    return levels.GetMaxLevel() != 0 ? levels.GetExperienceCap() : copy.GetExperiencePoints();
}

void AddGold(Player& copy, uint32_t amount, ItemLedger::Purse road) {
    const uint32_t before = copy.GetCurrentMoney();
    copy.AddMoney(amount);
    ItemLedger::CountPurse(copy, before, road);
}

void SpendGold(Player& copy, uint32_t amount, ItemLedger::Purse road) {
    const uint32_t before = copy.GetCurrentMoney();
    copy.SubtractMoney(amount);
    ItemLedger::CountPurse(copy, before, road);
}

int DifficultyColumn() { return CurrentDifficultyColumn(); }

// A deal the server performs as its message arrives (a purchase, an item
// told made, an offer) comes after what the player's machine sent before it:
// its commands (a sale, a drop) would otherwise wait for the world's update,
// behind the deal, and a purse a sale fills would not yet pay for it.
void PerformSentBefore(Player& copy) { copy.ExecuteCommands(); }

// The merchant's market as this machine lists it; null for none (a merchant
// of no level here), or one not announced here yet (it has no prices: it
// pays and sells nothing).
const MarketClient* ListedMarket(uint32_t merchant) {
    GameEngineClientServicesModule* listings = gGameEngine ? gGameEngine->GetClientServices() : nullptr;
    const MarketClient* market = listings && merchant != 0 ? listings->GetMarketClient(merchant) : nullptr;
    return market && !market->GetRecordName().empty() ? market : nullptr;
}

}  // namespace

// ---- Characters and their accounts ----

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

ServerBooks::Account* ServerBooks::Playing(int host) {
    for (Account& account : accounts_)
        if (account.host == host && account.player != 0) return &account;
    return nullptr;
}

ServerBooks::Account* ServerBooks::Named(int host, const std::u16string& name) {
    for (Account& account : accounts_)
        if (account.host == host && account.name == name) return &account;
    return nullptr;
}

const ServerBooks::Account* ServerBooks::Named(int host, const std::u16string& name) const {
    for (const Account& account : accounts_)
        if (account.host == host && account.name == name) return &account;
    return nullptr;
}

size_t ServerBooks::Characters(int host) const {
    return static_cast<size_t>(
        std::count_if(accounts_.begin(), accounts_.end(), [host](const Account& a) { return a.host == host; }));
}

const char* ServerBooks::RefuseCharacter(int host, const std::u16string& name, std::u16string* instead) const {
    if (Named(host, name) || Characters(host) < kMaxCharacters) return nullptr;
    if (instead) {
        const Account* last = nullptr;
        for (const Account& account : accounts_)
            if (account.host == host && (!last || account.admitted > last->admitted)) last = &account;
        if (last) *instead = last->name;
    }
    return "a character more than a host brings in one session";
}

const char* ServerBooks::RefuseAdmission(int host, const std::u16string& name, Player& copy) const {
    return Named(host, name) ? nullptr : Refusal(copy);
}

const std::u16string& ServerBooks::GetName(uint32_t playerId) const {
    static const std::u16string none;
    const Account* account = Find(playerId);
    return account ? account->name : none;
}

uint32_t ServerBooks::NextMark(const Account& account) const {
    return gEngine->GetNetworkConnectionManager()->GetNextMark(account.host);
}

uint32_t ServerBooks::Heard(const Account& account) const {
    return gEngine->GetNetworkConnectionManager()->GetHeard(account.host);
}

void ServerBooks::Touched(Account& account) {
    account.waitFor = std::max(account.waitFor, NextMark(account));
    account.agreed = false;
}

void ServerBooks::Admit(Player& copy, const std::u16string& name) {
    const uint32_t id = copy.GetObjectId();
    const int host = HostIndexOf(id);
    if (id == 0 || host == 0) return;
    // What the copy could not take of its machine's list before its
    // announcement (an id another object held here) would otherwise be
    // applied later over the account's items.
    copy.ForgetListedInventory();
    if (Account* playing = Playing(host); playing && playing->player != id) Leave(host);
    Account* account = Named(host, name);
    if (account && account->player == id) return;
    if (!account) {
        // A character new to the session brings what it holds (within the
        // records' limits, checked at its announcement).
        account = &accounts_.emplace_back();
        account->character = ++characters_;
        account->host = host;
        account->name = name;
        account->player = id;
        account->levelCap = LevelCap(copy);
        account->experienceCap = ExperienceCap(copy);
        ledger_.GoldBrought(copy.GetCurrentMoney());
        ledger_.MadeAllOf(copy);
    } else {
        // Back, or loaded anew: the account is the truth, whatever the
        // machine brings; it is answered once it heard. Until then it names
        // what it brings by ids of its own: a command naming one finds the
        // account's item alike (HoldsAsNamed). A player loaded anew tells no
        // command of the one before: a sale word of that one goes.
        if (left_[host] != id) account->saleWord = {};
        // A purchase word a cut parted from its item goes: its machine tells
        // the pair again, or never (another character's name, or its words
        // pushed out while away), and the next item it tells is none bought.
        account->purchaseWord = {};
        account->player = id;
        // An id the account keeps that another object here holds now (a
        // character new to the session brought this one's items under their
        // ids, and passed one on since) is no longer its item's: that comes
        // back under an id of the server's, which the answer gives its machine.
        // Its purchase, refunded while held, follows it: the old id names
        // another's item now.
        for (Character::InventoryReplica& entry : account->kept)
            if (const uint32_t keptId = entry.item.objectId;
                keptId != 0 && Objects().GetObject(keptId) && !copy.HasItem(keptId)) {
                entry.item.objectId = Objects().CreateObjectID();
                for (Purchase& purchase : account->bought)
                    if (purchase.id == keptId) purchase.id = entry.item.objectId;
            }
        // Every item it brings under an id of its own keeps that name, however
        // many it carries (past the last few names kept before).
        size_t named = 0;
        for (uint32_t brought : copy.GetInventory().GetInventoryItems()) {
            const Item* item = Objects().GetObject<Item>(brought);
            const bool kept = std::any_of(account->kept.begin(), account->kept.end(), [brought](const auto& entry) {
                return entry.item.objectId == brought;
            });
            if (!item || kept) continue;
            account->offeredAlike.emplace_back(brought, item->GetItemReplicaInfo());
            ++named;
        }
        if (account->offeredAlike.size() > kPilesKept + named)
            account->offeredAlike.erase(account->offeredAlike.begin(),
                                        account->offeredAlike.end() - static_cast<std::ptrdiff_t>(kPilesKept + named));
        NoteNotBrought(*account, copy);
        // What it brings past the account's items, alike one the account
        // owes its machine (an offer it took back as a cut ended its
        // trade), is that one made: the copy takes it under the machine's
        // id at once, as when its machine tells it made it, so that an offer
        // or a sale of it before the answer is no item the books lack.
        std::vector<ItemReplicaInfo> surplus;
        for (uint32_t brought : copy.GetInventory().GetInventoryItems())
            if (const Item* item = Objects().GetObject<Item>(brought)) {
                surplus.push_back(item->GetItemReplicaInfo());
                surplus.back().objectId = brought;
            }
        for (const Character::InventoryReplica& entry : account->kept)
            if (auto alike = std::find(surplus.begin(), surplus.end(), entry.item); alike != surplus.end())
                surplus.erase(alike);
        Restore(*account, copy);
        for (const ItemReplicaInfo& item : surplus)
            if (HostIndexOf(item.objectId) == host && !Objects().GetObject(item.objectId))
                TakeDue(*account, copy, item, item.objectId);
    }
    account->admitted = ++admissions_;
    account->agreed = false;
    account->fresh = false;
    account->shown.clear();
    HeldIds(copy, account->seenIds);
    account->seenMoney = copy.GetCurrentMoney();
    // Numbered anew when the host joined again: what was owed it is heard
    // from the frames that follow.
    account->waitFor = NextMark(*account);
    for (Due& due : account->due) due.mark = account->waitFor;
}

void ServerBooks::NoteNotBrought(Account& account, const Player& copy) {
    account.notBrought.clear();
    std::vector<ItemReplicaInfo> brought;
    for (uint32_t id : copy.GetInventory().GetInventoryItems())
        if (const Item* item = Objects().GetObject<Item>(id)) brought.push_back(item->GetItemReplicaInfo());
    for (const Character::InventoryReplica& entry : account.kept) {
        const auto alike = std::find(brought.begin(), brought.end(), entry.item);
        if (alike != brought.end()) {
            brought.erase(alike);
            continue;
        }
        KeepNewest(account.notBrought, kPilesKept, entry.item.objectId, entry.item);
    }
}

void ServerBooks::Restore(Account& account, Player& copy) {
    copy.SetInventoryReplica(account.kept);
    copy.SubtractMoney(copy.GetCurrentMoney());
    copy.AddMoney(account.purse);
    account.kept.clear();
    account.purse = 0;
}

void ServerBooks::LeaveIfPlaying(Player& copy) {
    if (Find(copy.GetObjectId())) Leave(HostIndexOf(copy.GetObjectId()));
}

void ServerBooks::Leave(int host) {
    Account* account = Playing(host);
    if (!account) return;
    if (Player* copy = Objects().GetObject<Player>(account->player)) {
        // What the server received for the player it performs first, as its
        // next frame would have: an honest action that arrived happens.
        copy->ExecuteCommands();
        account->purse = copy->GetCurrentMoney();
        account->kept.clear();
        copy->GetInventoryReplica(account->kept);
    }
    const uint32_t player = account->player;
    if (host > 0 && host < kHosts) left_[host] = player;
    account->player = 0;
    account->fresh = false;
    account->shown.clear();
    // A sale word whose command a cut lost stays: its machine tells the
    // command again once back with this player (Admit).
    account->sales.clear();
    // A copy out of the world (the server's teleport took it out) hears no
    // destroy of its machine's and stays when its host leaves: it goes now,
    // what it held kept on the account, so that no activity puts it back.
    if (Player* copy = Objects().GetObject<Player>(player); copy && !copy->IsInWorld())
        Objects().DestroyObjectEx(copy, "Project/Game/ServerBooks", __LINE__);
}

// ---- What a machine shows, and its answers ----

void ServerBooks::Shown(const Player& copy, const std::vector<Character::InventoryReplica>& items, uint32_t money) {
    Account* account = Find(copy.GetObjectId());
    if (!account) return;
    account->shown.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) account->shown[i] = items[i];
    account->shownMoney = money;
    account->shownHeard = Heard(*account);
    account->fresh = true;
}

void ServerBooks::CapLevel(uint32_t playerId, uint32_t& level, uint32_t& experience) const {
    const Account* account = Find(playerId);
    if (!account) return;
    level = std::clamp<uint32_t>(level, 1, account->levelCap);
    experience = std::min(experience, account->experienceCap);
}

void ServerBooks::NoteCommand(int host) {
    if (Account* account = Playing(host)) Touched(*account);
}

void ServerBooks::Reconcile() {
    for (Account& account : accounts_) {
        if (account.player == 0) continue;
        Player* copy = Objects().GetObject<Player>(account.player);
        if (!copy) continue;
        HeldIds(*copy, held_);
        if (held_ != account.seenIds || copy->GetCurrentMoney() != account.seenMoney) {
            account.seenIds.assign(held_.begin(), held_.end());
            account.seenMoney = copy->GetCurrentMoney();
            Touched(account);
        }
        if (!account.fresh) continue;
        // Once back, what was owed while away is made with the answer and
        // goes with it, so the machine never holds it beside its own copy
        // the answer takes back.
        const bool answering = account.shownHeard >= account.waitFor;
        MakeOverdue(account, *copy, answering);
        if (!answering) continue;
        account.fresh = false;
        Answer(account, *copy);
    }
}

// What the machine heard of and never made (its word of it lost, or its
// machine could not make it) is made here and given there.
void ServerBooks::MakeOverdue(Account& account, Player& copy, bool answerFollows) {
    bool made = false;
    for (size_t d = 0; d < account.due.size();) {
        Due& due = account.due[d];
        if (due.mark > account.shownHeard) {
            ++d;
            continue;
        }
        if (Item* item = MakeOn(copy, due.item, 0)) {
            if (due.merchant != 0)
                Remember(account, {item->GetObjectId(), due.merchant, due.price, due.index, due.seed, true});
            if (!answerFollows) {
                ItemReplicaInfo given = item->GetItemReplicaInfo();
                given.objectId = item->GetObjectId();
                SendGive(account, copy, given);
            }
            made = true;
        }
        account.due.erase(account.due.begin() + static_cast<std::ptrdiff_t>(d));
    }
    if (!made) return;
    HeldIds(copy, account.seenIds);
    account.seenMoney = copy.GetCurrentMoney();
    if (!answerFollows) Touched(account);
}

// The machine heard everything the server did for its player when it wrote
// what it shows: where that differs from the copy, it is told what the
// server holds.
void ServerBooks::Answer(Account& account, Player& copy) {
    HeldIds(copy, held_);
    bool answered = false;
    for (size_t i = 0; i < account.shown.size(); ++i) {
        const ItemReplicaInfo& shown = account.shown[i].item;
        const uint32_t id = shown.objectId;
        bool twice = false;
        for (size_t k = 0; k < i && !twice; ++k) twice = account.shown[k].item.objectId == id;
        if (twice) continue;
        const Item* held = SortedContains(held_, id) ? Objects().GetObject<Item>(id) : nullptr;
        if (held && held->GetItemReplicaInfo() == shown) {
            // Held alike, but worn where its machine carries it, or the other way.
            const EquipLocations worn = WornAt(copy, id);
            if (worn != account.shown[i].location) {
                SendWear(account, id, worn);
                ++account.answers;
                ++answered_;
                answered = true;
            }
            continue;
        }
        if (held) {
            ItemReplicaInfo given = held->GetItemReplicaInfo();
            given.objectId = id;
            SendGive(account, copy, given);
        } else {
            SendTake(account, id);
            // One the server has lying where its machine let go of its copy
            // is shown to it anew.
            if (const Item* lying = Objects().GetObject<Item>(id); lying && lying->IsInWorld())
                ReplicationManager::Get()->Forget(id);
        }
        answered = true;
    }
    for (uint32_t id : held_) {
        const bool listed = std::any_of(account.shown.begin(), account.shown.end(),
                                        [id](const Character::InventoryReplica& e) { return e.item.objectId == id; });
        if (listed) continue;
        ItemReplicaInfo given = Objects().GetObject<Item>(id)->GetItemReplicaInfo();
        given.objectId = id;
        SendGive(account, copy, given);
        answered = true;
    }
    if (account.shownMoney != copy.GetCurrentMoney()) {
        SendPurse(account, int64_t{copy.GetCurrentMoney()} - int64_t{account.shownMoney});
        answered = true;
    }
    if (answered) {
        Touched(account);
        // What else its machine changed of its own mind goes with it.
        ReplicationManager::Get()->Reshow(account.host);
        // It is given what the copy holds under the server's ids.
        account.unnamed.clear();
    }
    account.agreed = !answered;
}

void ServerBooks::SendTake(Account& account, uint32_t itemId) {
    RemoveInventoryItemConfigCmd remove(account.player, itemId);
    std::unique_ptr<NetPacket> packet(remove.GetNetPacket());
    gEngine->GetNetworkConnectionManager()->SendToHost(packet.get(), account.host);
    gEngine->Log(1, "ServerBooks: answered host %d: item 0x%x of player 0x%x taken there, which the server does not hold",
                 account.host, itemId, account.player);
    ++account.answers;
    ++answered_;
}

void ServerBooks::SendGive(Account& account, const Player& copy, const ItemReplicaInfo& item) {
    GameEngineNetworkInterface* net = gGameEngine ? gGameEngine->GetNetworkInterface() : nullptr;
    if (!net) return;
    net->CreateItem(account.player, copy.GetCoords(), item, nullptr);
    gEngine->Log(1, "ServerBooks: answered host %d: item 0x%x (%s) given to player 0x%x there, as the server holds it",
                 account.host, item.objectId, item.baseName.c_str(), account.player);
    // An item given lands in the bag: one the copy wears is put on there too.
    if (const EquipLocations worn = WornAt(copy, item.objectId); worn != EquipLocations::None) SendWear(account, item.objectId, worn);
    ++account.answers;
    ++answered_;
}

void ServerBooks::SendWear(Account& account, uint32_t itemId, EquipLocations location) {
    std::unique_ptr<NetPacket> packet;
    if (location != EquipLocations::None) {
        AttachItemConfigCmd wear(account.player, itemId, location);
        packet.reset(wear.GetNetPacket());
    } else {
        DetachItemConfigCmd carry(account.player, itemId);
        packet.reset(carry.GetNetPacket());
    }
    gEngine->GetNetworkConnectionManager()->SendToHost(packet.get(), account.host);
    gEngine->Log(1, "ServerBooks: answered host %d: item 0x%x of player 0x%x %s there, as the server holds it",
                 account.host, itemId, account.player, location != EquipLocations::None ? "worn" : "carried");
}

EquipLocations ServerBooks::WornAt(const Player& copy, uint32_t itemId) {
    for (const EquipManagerContainer& worn : copy.GetAttachedItems())
        if (worn.itemId == itemId) return worn.location;
    return EquipLocations::None;
}

void ServerBooks::SendPurse(Account& account, int64_t change) {
    GameEngineNetworkInterface* net = gGameEngine ? gGameEngine->GetNetworkInterface() : nullptr;
    if (!net || change == 0) return;
    const auto amount = static_cast<int32_t>(std::clamp<int64_t>(change, -int64_t{kPurseLimit}, kPurseLimit));
    net->GiveGoldToPlayer(account.player, amount);
    gEngine->Log(1, "ServerBooks: answered host %d: the purse of player 0x%x set there by %d, as the server holds it",
                 account.host, account.player, amount);
    ++account.answers;
    ++answered_;
}

Item* ServerBooks::MakeOn(Player& copy, ItemReplicaInfo item, uint32_t id) {
    item.objectId = id != 0 ? id : Objects().CreateObjectID();
    Item* made = Item::CreateItem(item);
    if (!made) return nullptr;
    copy.GiveItemToCharacter(made);
    if (copy.HasItem(made->GetObjectId())) return made;
    Objects().DestroyObjectEx(made, "Project/Game/ServerBooks", __LINE__);
    return nullptr;
}

// ---- The roads ----

void ServerBooks::Give(uint32_t playerId, uint32_t amount) {
    Account* account = Find(playerId);
    Player* copy = account ? Objects().GetObject<Player>(playerId) : nullptr;
    if (!copy || amount == 0) return;
    AddGold(*copy, amount, ItemLedger::Purse::Given);
    Touched(*account);
}

void ServerBooks::NotePileShared(uint32_t playerId, uint32_t amount) {
    Account* account = Find(playerId);
    if (!account) return;
    KeepNewest(account->piles, kPilesKept, amount);
}

void ServerBooks::NotePickUp(uint32_t playerId, uint32_t itemId) {
    Account* account = Find(playerId);
    if (!account) return;
    KeepNewest(account->pickUps, kPilesKept, itemId);
}

bool ServerBooks::AskedPickUp(uint32_t playerId, uint32_t itemId) const {
    const Account* account = Find(playerId);
    return account && std::find(account->pickUps.begin(), account->pickUps.end(), itemId) != account->pickUps.end();
}

void ServerBooks::NoteTaken(uint32_t holder, uint32_t itemId) {
    if (itemId == 0) return;
    Take* take = std::find_if(std::begin(takes_), std::end(takes_), [&](const Take& t) { return t.item == itemId; });
    if (take == std::end(takes_)) {
        take = &takes_[nextTake_];
        nextTake_ = (nextTake_ + 1) % kTakesKept;
    }
    const NetworkConnectionManager& connections = *gEngine->GetNetworkConnectionManager();
    take->item = itemId;
    take->holder = holder;
    // The pick-up went to every machine just before it ran here: the next
    // frame is at or past the one that told it.
    for (int host = 1; host < kHosts; ++host) {
        take->joined[host] = connections.GetJoined(host);
        take->mark[host] = connections.GetNextMark(host);
    }
}

bool ServerBooks::HeardTaken(int host, uint32_t heard, uint32_t holder, uint32_t itemId) const {
    if (host <= 0 || host >= kHosts || heard == 0 || itemId == 0) return false;
    const uint32_t joined = gEngine->GetNetworkConnectionManager()->GetJoined(host);
    for (const Take& take : takes_)
        if (take.item == itemId)
            return take.holder == holder && joined != 0 && take.joined[host] == joined && take.mark[host] != 0 &&
                   heard >= take.mark[host];
    return false;
}

bool ServerBooks::TakePileShared(uint32_t playerId, uint32_t amount) {
    Account* account = Find(playerId);
    if (!account) return false;
    const auto pile = std::find(account->piles.begin(), account->piles.end(), amount);
    if (pile == account->piles.end()) return false;
    account->piles.erase(pile);
    return true;
}

void ServerBooks::Owe(uint32_t playerId, const ItemReplicaInfo& item, uint32_t merchant, uint32_t price,
                      uint32_t index, uint32_t seed) {
    Account* account = Find(playerId);
    if (!account) return;
    Due& due = account->due.emplace_back();
    due.item = item;
    due.item.objectId = 0;
    due.mark = NextMark(*account);
    due.merchant = merchant;
    due.price = price;
    due.index = index;
    due.seed = seed;
    if (account->due.size() <= kMaxDue) return;
    // More than a machine is owed at once: the oldest is made here and given.
    if (Player* copy = Objects().GetObject<Player>(playerId)) {
        account->due.front().mark = 0;
        const uint32_t heard = account->shownHeard;
        account->shownHeard = 0;
        MakeOverdue(*account, *copy);
        account->shownHeard = heard;
    }
}

void ServerBooks::OweToHost(int host, const ItemReplicaInfo& item) {
    Account* account = Playing(host);
    if (account) return Owe(account->player, item);
    // Away: kept until its host is back with the character.
    for (Account& away : accounts_)
        if (away.host == host && (!account || away.admitted > account->admitted)) account = &away;
    if (!account) return;
    Due& due = account->due.emplace_back();
    due.item = item;
    due.item.objectId = 0;
}

void ServerBooks::GiveTraded(int host, const ItemReplicaInfo& item) {
    Account* account = Playing(host);
    if (!account) {
        for (Account& away : accounts_)
            if (away.host == host && (!account || away.admitted > account->admitted)) account = &away;
        if (!account) return;
        Character::InventoryReplica& kept = account->kept.emplace_back();
        kept.item = item;
        kept.item.objectId = Objects().CreateObjectID();
        KeepNewest(account->unnamed, kMaxDue, kept.item.objectId, item);
        return;
    }
    Player* copy = Objects().GetObject<Player>(account->player);
    Item* made = copy ? MakeOn(*copy, item, 0) : nullptr;
    if (!made) return Owe(account->player, item);
    KeepNewest(account->unnamed, kMaxDue, made->GetObjectId(), item);
    Touched(*account);
}

ServerBooks::Settled ServerBooks::TakeDue(Account& account, Player& copy, const ItemReplicaInfo& item, uint32_t id) {
    for (size_t d = 0; d < account.due.size(); ++d) {
        const Due& due = account.due[d];
        if (!(due.item == item)) continue;
        if (!MakeOn(copy, due.item, id)) return Settled::Failed;
        if (due.merchant != 0) Remember(account, {id, due.merchant, due.price, due.index, due.seed});
        account.due.erase(account.due.begin() + static_cast<std::ptrdiff_t>(d));
        Touched(account);
        return Settled::Made;
    }
    return Settled::None;
}

// The machine tells it made an item for its player: a purchase at the window
// its purchase word named, priced here; else one an exchange gave it (it
// takes the name its machine gave it), or one the server owes it.
const char* ServerBooks::TakeMade(Player& copy, const ItemReplicaInfo& item, bool& quiet) {
    quiet = false;
    Account* account = Find(copy.GetObjectId());
    if (!account) return "the sender's player is on no books";
    // The purchase word goes with the next item its machine tells it made.
    const Account::PurchaseWord word = std::exchange(account->purchaseWord, {});
    const uint32_t merchant = word.merchant;
    PerformSentBefore(copy);
    const uint32_t id = item.objectId;
    // Told again after a return, once taken: the item is its key.
    if (const Item* held = Objects().GetObject<Item>(id);
        held && copy.HasItem(id) && held->GetItemReplicaInfo() == item)
        return nullptr;
    if (id == 0 || HostIndexOf(id) != account->host || Objects().GetObject(id))
        return "an item under an id not its own, or one in use";
    // The item its purchase word went before is that purchase, whatever an
    // exchange gave or the server owes alike: its machine tells each of
    // those made on its own, under an id of its own.
    if (merchant == 0) {
        const std::vector<uint32_t>& carried = copy.GetInventory().GetInventoryItems();
        for (size_t u = 0; u < account->unnamed.size(); ++u) {
            const auto [given, description] = account->unnamed[u];
            if (!(description == item) || std::find(carried.begin(), carried.end(), given) == carried.end()) continue;
            account->unnamed.erase(account->unnamed.begin() + static_cast<std::ptrdiff_t>(u));
            return Rename(*account, copy, given, description, id) ? nullptr : "an item the game cannot make";
        }
        switch (TakeDue(*account, copy, item, id)) {
            case Settled::Made: return nullptr;
            case Settled::Failed: return "an item the game cannot make";
            case Settled::None: break;
        }
    }
    const MarketClient* market = ListedMarket(merchant);
    if (merchant != 0 && !market) return "a purchase of a merchant whose market this machine does not list";
    int sale = -1;
    const uint32_t price = market ? PricePurchase(*account, *market, word, item, sale) : 0;
    if (price == 0) {
        // Back after a cut, its machine brought the item under that id: an
        // offer it took back as its trade ended, which never reached the
        // server (lost with the cut), so the account kept the item. The one
        // kept takes the name, as a command naming it would find it; nothing is made.
        const auto brought = std::find_if(account->offeredAlike.begin(), account->offeredAlike.end(),
                                          [&](const auto& entry) { return entry.first == id && entry.second == item; });
        if (brought != account->offeredAlike.end() && HoldsAsNamed(copy, id)) return nullptr;
        // Or an offer it kept bound through the cut, given back by the
        // server's word once back: the account kept it (the offer never
        // reached the server), and it takes the name; nothing is made.
        if (RenameNotBrought(*account, copy, item)) return nullptr;
        // A window two restocks behind, whose machine had not heard the
        // restock that replaced its listing: the server keeps none that old.
        const MarketServer* server =
            gGameEngine->GetServerServices() ? gGameEngine->GetServerServices()->FindMarket(merchant) : nullptr;
        quiet = market && server && !market->ListsAt(word.level, word.seed) &&
                server->MayShowOlderListing(account->host, word.heard);
        if (quiet) return "a purchase of a listing its market no longer holds";
        return "an item it was not owed, which no merchant its machine named sells";
    }
    if (copy.GetCurrentMoney() < price) return "a purchase its purse does not hold";
    if (!MakeOn(copy, item, id)) return "an item the game cannot make";
    SpendGold(copy, price, ItemLedger::Purse::Dealt);
    ledger_.Made(item);
    if (sale >= 0)
        account->sold.erase(account->sold.begin() + sale);
    else
        Remember(*account, {id, merchant, price, kNoIndex, 0});
    Touched(*account);
    return nullptr;
}

const char* ServerBooks::NotePurchase(uint32_t playerId, uint32_t merchant, uint32_t level, uint32_t seed,
                                      bool boughtBack, uint32_t heard) {
    Account* account = Find(playerId);
    if (!account) return nullptr;
    // Its machine tells each good right after its word, even told again.
    if (account->purchaseWord.merchant != 0) return "a purchase word while another waits for its item";
    account->purchaseWord = {merchant, level, seed, heard, boughtBack};
    return nullptr;
}

void ServerBooks::NoteSale(uint32_t playerId, uint32_t merchant, uint32_t seed, uint32_t index) {
    if (Account* account = Find(playerId)) account->saleWord = {merchant, seed, index};
}

void ServerBooks::LetGo(Player& copy, uint32_t itemId, bool arriving) {
    Account* account = Find(copy.GetObjectId());
    if (!account) return;
    // The sale word goes with the next item its machine lets go of, whatever
    // came between (a cut takes it: Leave), until that command is performed.
    if (arriving && account->saleWord.merchant != 0) {
        KeepNewest(account->sales, kPilesKept, std::exchange(account->saleWord, SaleWord{})).item = itemId;
    }
    Item* item = Objects().GetObject<Item>(itemId);
    const bool held = item && copy.HasItem(itemId);
    SaleWord word;
    const auto said = std::find_if(account->sales.begin(), account->sales.end(),
                                   [itemId](const SaleWord& sale) { return sale.item == itemId; });
    if (said != account->sales.end() && (held || !arriving)) {
        word = *said;
        account->sales.erase(said);
    }
    if (!held) return;
    bool refund = false;
    const uint32_t price = word.merchant != 0 ? PriceSale(*account, *item, word, refund) : 0;
    // No sale: only a quest of the game takes it, or it is a one-shot its bag
    // could not keep (a sack); a client's word alone destroys nothing else,
    // and its machine is given the item back.
    if (price == 0 && !item->GetClassInfo().IsA(OneShot::classInfo) && !QuestTakes(item->GetObjectName())) {
        Touched(*account);
        return;
    }
    ledger_.Removed(*item);
    if (price != 0) {
        AddGold(copy, price, ItemLedger::Purse::Dealt);
        // A refund is no sale: the merchant lists nothing to buy back.
        if (!refund) {
            Sale& sold = KeepNewest(account->sold, kMaxSoldRemembered);
            sold.item = item->GetItemReplicaInfo();
            sold.item.objectId = 0;
            sold.merchant = word.merchant;
            sold.price = price;
        }
    }
    std::erase_if(account->bought, [itemId](const Purchase& p) { return p.id == itemId; });
    copy.TakeItemFromCharacter(itemId);
    if (!item->IsInWorld()) Objects().DestroyObjectEx(item, "Project/Game/ServerBooks", __LINE__);
    Touched(*account);
}

bool ServerBooks::BuyStock(uint32_t playerId, const ItemReplicaInfo& item, uint32_t merchant, uint32_t price,
                           uint32_t index, uint32_t seed) {
    Account* account = Find(playerId);
    Player* copy = account ? Objects().GetObject<Player>(playerId) : nullptr;
    if (copy) PerformSentBefore(*copy);
    if (!copy || copy->GetCurrentMoney() < price) return false;
    SpendGold(*copy, price, ItemLedger::Purse::Dealt);
    // A merchant's stock enters the game as it is sold.
    ledger_.Made(item);
    Owe(playerId, item, merchant, price, index, seed);
    Touched(*account);
    return true;
}

uint32_t ServerBooks::CharacterOf(uint32_t playerId) const {
    const Account* account = Find(playerId);
    return account ? account->character : 0;
}

bool ServerBooks::HoldsStock(uint32_t playerId, uint32_t merchant, uint32_t seed, uint32_t index) const {
    const Account* account = Find(playerId);
    if (!account || index == kNoIndex) return false;
    const auto bought = [&](uint32_t m, uint32_t s, uint32_t i) { return m == merchant && s == seed && i == index; };
    for (const Purchase& p : account->bought)
        if (bought(p.merchant, p.seed, p.index) && Objects().GetObject<Item>(p.id)) return true;
    for (const Due& due : account->due)
        if (bought(due.merchant, due.seed, due.index)) return true;
    return false;
}

const char* ServerBooks::TakeGoldTold(Player& copy, int64_t change, bool& quiet) {
    quiet = false;
    Account* account = Find(copy.GetObjectId());
    if (!account || change == 0) return "no gold of the player's";
    if (change < 0) {
        // A reclamation bought on its machine: gold spent out of the game.
        const uint32_t before = copy.GetCurrentMoney();
        SpendGold(copy, static_cast<uint32_t>(std::min<int64_t>(-change, kPurseLimit)), ItemLedger::Purse::Dealt);
        account->reclaimed += before - copy.GetCurrentMoney();
        Touched(*account);
        return nullptr;
    }
    const auto amount = static_cast<uint32_t>(std::min<int64_t>(change, kPurseLimit));
    if (QuestRepository* quests = QuestRepository::Find()) {
        const int column = DifficultyColumn();
        for (TriggerAction* found : quests->FindActionsByType(Action_GiveMoney::kKeyword,
                                                              QuestRepository::kFired | QuestRepository::kUnfired)) {
            const auto* action = static_cast<const Action_GiveMoney*>(found);
            const int given = column == 2 ? action->GetMoneyAmountLegendary()
                              : column == 1 ? action->GetMoneyAmountEpic()
                                            : action->GetMoneyAmountNormal();
            if (given <= 0 || static_cast<uint32_t>(given) != amount) continue;
            if (std::find(account->rewards.begin(), account->rewards.end(), found) != account->rewards.end()) {
                quiet = true;
                continue;
            }
            account->rewards.push_back(found);
            AddGold(copy, amount, ItemLedger::Purse::Given);
            Touched(*account);
            quiet = false;
            return nullptr;
        }
    }
    if (amount <= account->reclaimed) {
        // A reclamation given back: no more than the reclamations cost.
        account->reclaimed -= amount;
        AddGold(copy, amount, ItemLedger::Purse::Dealt);
        Touched(*account);
        quiet = false;
        return nullptr;
    }
    return quiet ? "the character had that reward already" : "gold no reward and no reclamation gives back";
}

const char* ServerBooks::GiveRewardItem(Player& copy, const std::string& record, bool& quiet) {
    quiet = false;
    Account* account = Find(copy.GetObjectId());
    QuestRepository* quests = QuestRepository::Find();
    if (!account || !quests || record.empty()) return "no quest of the game gives it";
    const int column = DifficultyColumn();
    for (TriggerAction* found :
         quests->FindActionsByType(Action_GiveItem::kKeyword, QuestRepository::kFired | QuestRepository::kUnfired)) {
        auto* action = static_cast<Action_GiveItem*>(found);
        const char* named = column == 2 ? action->GetItemLegendary()
                            : column == 1 ? action->GetItemEpic()
                                          : action->GetItemNormal();
        if (*named == 0 || !FileNamesEqual(named, record)) continue;
        if (std::find(account->rewards.begin(), account->rewards.end(), found) != account->rewards.end()) {
            quiet = true;
            continue;
        }
        // Made here as the action makes it: a loot table's pick on the
        // server's own generator.
        ItemReplicaInfo made;
        if (!action->MakeReward(made) || made.baseName.empty()) return "the reward makes no item";
        Item* item = MakeOn(copy, made, 0);
        if (!item) return "the reward makes no item";
        account->rewards.push_back(found);
        ItemReplicaInfo given = item->GetItemReplicaInfo();
        given.objectId = item->GetObjectId();
        ledger_.Made(given);
        if (GameEngineNetworkInterface* net = gGameEngine->GetNetworkInterface())
            net->CreateItem(account->player, copy.GetCoords(), given, nullptr);
        Touched(*account);
        quiet = false;
        return nullptr;
    }
    return quiet ? "the character had that reward already" : "no quest of the game gives that item";
}

// ---- Offers ----

uint32_t ServerBooks::GetPurse(uint32_t playerId) const {
    const Player* copy = Find(playerId) ? Objects().GetObject<Player>(playerId) : nullptr;
    return copy ? copy->GetCurrentMoney() : 0;
}

bool ServerBooks::TakeGold(uint32_t playerId, uint32_t amount) {
    Account* account = Find(playerId);
    Player* copy = account ? Objects().GetObject<Player>(playerId) : nullptr;
    if (copy) PerformSentBefore(*copy);
    if (!copy || copy->GetCurrentMoney() < amount) return false;
    copy->SubtractMoney(amount);
    Touched(*account);
    return true;
}

void ServerBooks::PutGold(uint32_t playerId, uint32_t amount) {
    if (Find(playerId) || playerId == 0) return PutGoldOfHost(HostIndexOf(playerId), amount);
}

void ServerBooks::PutGoldOfHost(int host, uint32_t amount) {
    if (Account* account = Playing(host)) {
        if (Player* copy = Objects().GetObject<Player>(account->player)) {
            copy->AddMoney(amount);
            Touched(*account);
        }
        return;
    }
    Account* away = nullptr;
    for (Account& account : accounts_)
        if (account.host == host && (!away || account.admitted > away->admitted)) away = &account;
    if (away) away->purse = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{away->purse} + amount, kPurseLimit));
}

// An offer names its machine's copy of the item, not the item: of several
// alike the server takes one, and its machine's names for the others are
// taken as it gives them (HoldsAsNamed).
bool ServerBooks::TakeItem(Player& copy, const ItemReplicaInfo& item) {
    Account* account = Find(copy.GetObjectId());
    if (!account) return false;
    PerformSentBefore(copy);
    const std::vector<uint32_t>& carried = copy.GetInventory().GetInventoryItems();
    const auto alike = [&](uint32_t id) {
        const Item* held = Objects().GetObject<Item>(id);
        return held && held->GetItemReplicaInfo() == item;
    };
    const auto first = std::find_if(carried.begin(), carried.end(), alike);
    uint32_t id = first != carried.end() ? *first : 0;
    // Its machine offered it from the bag as it asked to put it on: the
    // wear, sent first, was performed first here.
    if (id == 0)
        for (const EquipManagerContainer& worn : copy.GetAttachedItems())
            if (alike(worn.itemId)) {
                id = worn.itemId;
                break;
            }
    if (id == 0) return false;
    if (std::count_if(carried.begin(), carried.end(), alike) > 1) {
        KeepNewest(account->offeredAlike, kPilesKept, id, item);
    }
    Item* held = Objects().GetObject<Item>(id);
    copy.TakeItemFromCharacter(id);
    Objects().DestroyObjectEx(held, "Project/Game/ServerBooks", __LINE__);
    Touched(*account);
    return true;
}

bool ServerBooks::Rename(Account& account, Player& copy, uint32_t held, const ItemReplicaInfo& description,
                         uint32_t id) {
    Item* item = Objects().GetObject<Item>(held);
    copy.TakeItemFromCharacter(held);
    Objects().DestroyObjectEx(item, "Project/Game/ServerBooks", __LINE__);
    if (!MakeOn(copy, description, id)) return false;
    Touched(account);
    return true;
}

bool ServerBooks::RenameNotBrought(Account& account, Player& copy, const ItemReplicaInfo& item) {
    for (size_t n = 0; n < account.notBrought.size(); ++n) {
        const auto [kept, description] = account.notBrought[n];
        if (!(description == item) || !copy.HasItem(kept)) continue;
        account.notBrought.erase(account.notBrought.begin() + static_cast<std::ptrdiff_t>(n));
        return Rename(account, copy, kept, description, item.objectId);
    }
    return false;
}

bool ServerBooks::HoldsAsNamed(Player& copy, uint32_t itemId) {
    if (copy.HasItem(itemId)) return true;
    Account* account = Find(copy.GetObjectId());
    if (!account || itemId == 0 || Objects().GetObject(itemId)) return false;
    const auto named = std::find_if(account->offeredAlike.begin(), account->offeredAlike.end(),
                                    [itemId](const auto& taken) { return taken.first == itemId; });
    if (named == account->offeredAlike.end()) return NamesNotBrought(*account, copy, itemId);
    const ItemReplicaInfo description = named->second;
    account->offeredAlike.erase(named);
    for (uint32_t id : copy.GetInventory().GetInventoryItems()) {
        Item* kept = Objects().GetObject<Item>(id);
        if (kept && kept->GetItemReplicaInfo() == description) return Rename(*account, copy, id, description, itemId);
    }
    return false;
}

// A command its machine sent before its return, of a player loaded anew
// whose announcement the cut lost, names an item under that player's id,
// which the server never learnt; the item left its machine then (sold, let
// go of), so it did not bring it back. It is the account's item held and not
// brought, where those are all alike; where they differ the word cannot be
// matched, and the answer gives its machine the account's items back.
bool ServerBooks::NamesNotBrought(Account& account, Player& copy, uint32_t itemId) {
    const std::pair<uint32_t, ItemReplicaInfo>* found = nullptr;
    for (const auto& entry : account.notBrought) {
        if (!copy.HasItem(entry.first)) continue;
        if (found && !(found->second == entry.second)) return false;
        if (!found) found = &entry;
    }
    if (!found) return false;
    const uint32_t kept = found->first;
    const ItemReplicaInfo description = found->second;
    std::erase_if(account.notBrought, [kept](const auto& entry) { return entry.first == kept; });
    return Rename(account, copy, kept, description, itemId);
}

// Every machine's quests fire for its own player: a remove action of the
// server's copy of the quests names the records a quest takes.
bool ServerBooks::QuestTakes(const std::string& record) {
    QuestRepository* quests = QuestRepository::Find();
    if (!quests) return false;
    for (TriggerAction* found : quests->FindActionsByType(Action_RemoveItemFromInventory::kKeyword,
                                                          QuestRepository::kFired | QuestRepository::kUnfired))
        if (FileNamesEqual(static_cast<const Action_RemoveItemFromInventory*>(found)->GetItemName(), record))
            return true;
    return false;
}

// ---- Merchants ----

// The merchant of the sale word pays back what the player paid it for the
// item as the window gave it back (its stock index, or a fixed good while the
// window that sold it stays open) where the books hold that purchase (or made
// it while its machine was away), else its own price. A market not announced here yet pays nothing, as the
// server's own window does.
uint32_t ServerBooks::PriceSale(const Account& account, const Item& item, const SaleWord& word, bool& refund) const {
    refund = false;
    const MarketClient* market = ListedMarket(word.merchant);
    if (!market) return 0;
    for (const Purchase& purchase : account.bought) {
        if (purchase.id != item.GetObjectId() || purchase.merchant != word.merchant) continue;
        const bool givenBack = purchase.madeHere ||
                               (word.index == MarketServer::kRefundIndex
                                    ? purchase.index == kNoIndex
                                    : purchase.index == word.index && purchase.seed == word.seed);
        if (givenBack) {
            refund = true;
            return purchase.price;
        }
    }
    return market->GetResalePrice(item, false);
}

// A merchant never sells for nothing: a good or a buy-back of no price is
// none the player could have bought.
uint32_t ServerBooks::PricePurchase(const Account& account, const MarketClient& market,
                                    const Account::PurchaseWord& word, const ItemReplicaInfo& item, int& sale) const {
    const uint32_t merchant = word.merchant;
    // What its window did, its word says: a good alike one the player sold
    // (a window that knew no purchase of its id sold it at its own price) is
    // bought anew at the good's price, not at the sale's.
    if (word.boughtBack) {
        for (size_t i = 0; i < account.sold.size(); ++i)
            if (account.sold[i].merchant == merchant && account.sold[i].price != 0 && account.sold[i].item == item) {
                sale = static_cast<int>(i);
                return account.sold[i].price;
            }
        return 0;
    }
    if (const MarketClientItem* good = market.FindFixedGood(item); good && good->cost != 0) return good->cost;
    // A static good of the listing its window showed (the market may have
    // restocked since, the word on its way).
    return market.PriceStaticGood(item, word.level, word.seed);
}

void ServerBooks::Remember(Account& account, const Purchase& purchase) {
    KeepNewest(account.bought, kMaxBoughtRemembered, purchase);
}

// ---- Counts ----

ServerBooks::Summary ServerBooks::Summarize(uint32_t playerId) const {
    Summary summary;
    const Account* account = Find(playerId);
    if (!account) return summary;
    if (const Player* copy = Objects().GetObject<Player>(playerId)) {
        summary.purse = copy->GetCurrentMoney();
        std::vector<uint32_t> held;
        HeldIds(*copy, held);
        for (uint32_t id : held) {
            summary.held.push_back(Objects().GetObject<Item>(id)->GetItemReplicaInfo());
            summary.held.back().objectId = id;
        }
    }
    for (const Due& due : account->due) summary.due.push_back(due.item);
    summary.answers = account->answers;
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

void ServerBooks::GetKept(std::vector<ItemReplicaInfo>& items) const {
    for (const Account& account : accounts_) {
        if (account.player == 0)
            for (const Character::InventoryReplica& kept : account.kept) items.push_back(kept.item);
        for (const Due& due : account.due) items.push_back(due.item);
    }
}

size_t ServerBooks::GetUnsettled() const {
    return static_cast<size_t>(std::count_if(accounts_.begin(), accounts_.end(), [](const Account& account) {
        return account.player != 0 && (!account.agreed || !account.due.empty());
    }));
}

int64_t ServerBooks::GetGoldAway() const {
    int64_t gold = 0;
    for (const Account& account : accounts_)
        if (account.player == 0) gold += account.purse;
    return gold;
}

}  // namespace GAME
