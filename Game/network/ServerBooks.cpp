#include "Game/network/ServerBooks.h"

#include <algorithm>

#include "Engine/Engine.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/ExperienceLevelControl.h"
#include "Game/characters/Player.h"
#include "Game/items/Item.h"
#include "Game/items/ItemRelic.h"
#include "Game/items/OneShot.h"

namespace GAME {

namespace {

bool Contains(const std::vector<uint32_t>& sorted, uint32_t id) {
    return std::binary_search(sorted.begin(), sorted.end(), id);
}

void Insert(std::vector<uint32_t>& list, uint32_t id) {
    if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

void Erase(std::vector<uint32_t>& list, uint32_t id) { std::erase(list, id); }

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
        if (account.player == playerId) return &account;
    return nullptr;
}

const ServerBooks::Account* ServerBooks::Find(uint32_t playerId) const {
    for (const Account& account : accounts_)
        if (account.player == playerId) return &account;
    return nullptr;
}

void ServerBooks::Open(Player& copy) {
    const uint32_t id = copy.GetObjectId();
    if (id == 0 || Find(id)) return;
    Account& account = accounts_.emplace_back();
    account.player = id;
    account.purse = std::min(copy.GetCurrentMoney(), kPurseLimit);
    brought_ += account.purse;
    account.levelCap = LevelCap(copy, copy.GetCharLevel());
    account.experienceCap = ExperienceCap(copy, copy.GetExperiencePoints());
    Settle(copy);
}

void ServerBooks::Close(uint32_t playerId) {
    std::erase_if(accounts_, [playerId](const Account& account) { return account.player == playerId; });
}

void ServerBooks::CloseHost(int host) {
    std::erase_if(accounts_,
                  [host](const Account& account) { return (account.player >> 28) == static_cast<uint32_t>(host); });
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
    account.copyItems.assign(held_.begin(), held_.end());
    const uint32_t money = copy.GetCurrentMoney();
    if (money > account.copyMoney)
        Credit(account.player, money - account.copyMoney);
    else if (money < account.copyMoney)
        Owe(account.player, account.copyMoney - money);
    account.copyMoney = money;
}

bool ServerBooks::Hold(Player& copy, const Claim& claim, bool commit) {
    Account* found = Find(copy.GetObjectId());
    if (!found) return false;
    Account& account = *found;
    Observe(account, copy);
    bool changed = false;

    const uint64_t most = std::min<uint64_t>(uint64_t{account.purse} + account.credit, kPurseLimit);
    if (claim.money > most) {
        Refuse(account, kPurse, "a purse beyond the books", claim.money);
        claim.money = static_cast<uint32_t>(most);
        changed = true;
    }

    // Each listed item is one the copy holds (as it holds it), one granted
    // here that its owner made under an id of its own, or one the server took
    // and its owner has not let go of yet (left out, quietly); anything else
    // the books do not hold.
    std::vector<Character::InventoryReplica>& items = claim.items;
    listed_.clear();
    for (const Character::InventoryReplica& entry : items) listed_.push_back(entry.item.objectId);
    std::sort(listed_.begin(), listed_.end());
    dueUsed_.assign(account.due.size(), 0);
    size_t kept = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        Character::InventoryReplica& entry = items[i];
        const uint32_t id = entry.item.objectId;
        bool twice = false;
        for (size_t k = 0; k < kept && !twice; ++k) twice = items[k].item.objectId == id;
        enum { Unbooked, Keep, Stale } verdict = Unbooked;
        if (id == 0 || twice) {
            verdict = Unbooked;
        } else if (Contains(held_, id)) {
            verdict = Keep;
            const Item* item = Objects().GetObject<Item>(id);
            if (item && !(item->GetItemReplicaInfo() == entry.item)) {
                Refuse(account, kItem, "an item other than the one it holds", id);
                entry.item = item->GetItemReplicaInfo();
                entry.item.objectId = id;
                changed = true;
            }
        } else if (std::find(account.taken.begin(), account.taken.end(), id) != account.taken.end()) {
            verdict = Stale;
        } else if (!Objects().GetObject(id)) {
            for (size_t d = 0; d < account.due.size() && verdict != Keep; ++d)
                if (!dueUsed_[d] && account.due[d] == entry.item) {
                    dueUsed_[d] = 1;
                    verdict = Keep;
                }
        }
        if (verdict == Unbooked) Refuse(account, kItem, "an item the books do not hold", id);
        if (verdict != Keep) {
            changed = true;
            continue;
        }
        if (kept != i) items[kept] = std::move(entry);
        ++kept;
    }
    items.resize(kept);

    const uint32_t level = std::clamp<uint32_t>(claim.level, 1, account.levelCap);
    if (level != claim.level || claim.experience > account.experienceCap) {
        Refuse(account, kLevel, "a level or experience beyond its level table", claim.level);
        claim.level = level;
        claim.experience = std::min(claim.experience, account.experienceCap);
        changed = true;
    }

    if (!commit) return changed;
    // The owner's purse: more is the gold on its way arriving, less is gold
    // spent (a debt among it).
    if (claim.money >= account.purse) {
        account.credit -= std::min<uint64_t>(account.credit, claim.money - account.purse);
    } else {
        account.owed -= std::min<uint64_t>(account.owed, account.purse - claim.money);
    }
    account.purse = claim.money;
    for (size_t d = account.due.size(); d-- > 0;)
        if (dueUsed_[d]) account.due.erase(account.due.begin() + static_cast<std::ptrdiff_t>(d));
    std::erase_if(account.granted, [&](uint32_t id) { return Contains(listed_, id); });
    std::erase_if(account.taken, [&](uint32_t id) { return !Contains(listed_, id); });
    // What the server gave and its owner has not shown yet stays on the copy.
    for (uint32_t id : account.granted) {
        const Item* item = Objects().GetObject<Item>(id);
        if (!item || !Contains(held_, id)) continue;
        Character::InventoryReplica& entry = items.emplace_back();
        entry.item = item->GetItemReplicaInfo();
        entry.item.objectId = id;
        entry.location = WornAt(copy, id);
    }
    return changed;
}

void ServerBooks::Settle(Player& copy) {
    Account* account = Find(copy.GetObjectId());
    if (!account) return;
    HeldIds(copy, held_);
    account->copyItems.assign(held_.begin(), held_.end());
    account->copyMoney = copy.GetCurrentMoney();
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

// Gold on its way to a player who owes gold is the debt paid: its machine
// shows the two together.
void ServerBooks::Credit(uint32_t playerId, uint32_t amount) {
    Account* account = Find(playerId);
    if (!account) return;
    const uint64_t settled = std::min<uint64_t>(account->owed, amount);
    account->owed -= settled;
    account->credit += amount - settled;
}

void ServerBooks::Owe(uint32_t playerId, uint32_t amount) {
    Account* account = Find(playerId);
    if (!account) return;
    const uint64_t settled = std::min<uint64_t>(account->credit, amount);
    account->credit -= settled;
    account->owed += amount - settled;
}

void ServerBooks::Grant(uint32_t playerId, const ItemReplicaInfo& item) {
    Account* account = Find(playerId);
    if (!account) return;
    ItemReplicaInfo& due = account->due.emplace_back(item);
    due.objectId = 0;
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
        if (*it == item) {
            account->due.erase(it);
            return true;
        }
    return false;
}

ServerBooks::Summary ServerBooks::Summarize(uint32_t playerId) const {
    Summary summary;
    if (const Account* account = Find(playerId)) {
        summary.purse = account->purse;
        summary.credit = account->credit;
        summary.owed = account->owed;
        summary.due = account->due;
    }
    return summary;
}

}  // namespace GAME
