/*
 * Keeps a signed count for each item description, and totals of the gold that counted purses gain
 * and spend. Item objects are first turned into descriptions, and each item change ends in Add, so
 * makes and removals may come in either order and still cancel out. CountPurse finds the ledger
 * itself and must run after the purse has changed, with the amount held before.
 */
#include "Game/network/ItemLedger.h"

#include <algorithm>

#include "Engine/Engine.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Character.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/Utility.h"
#include "Game/items/Item.h"
#include "Game/network/PlayerManagerServer.h"

namespace GAME {

ItemLedger* ItemLedger::OfServer() {
    if (!gEngine || !gGameEngine || !gEngine->GetNetworkConnectionManager()->IsServer()) return nullptr;
    PlayerManagerServer* server = gGameEngine->GetPlayerManagerServer();
    return server ? &server->GetLedger() : nullptr;
}

void ItemLedger::Made(const ItemReplicaInfo& item) { Add(item, 1); }
void ItemLedger::Removed(const ItemReplicaInfo& item) { Add(item, -1); }
void ItemLedger::Made(const Item& item) { Add(DescriptionOf(item), 1); }
void ItemLedger::Removed(const Item& item) { Add(DescriptionOf(item), -1); }

ItemReplicaInfo ItemLedger::DescriptionOf(const Item& item) {
    ItemReplicaInfo description = item.GetItemReplicaInfo();
    if (description.baseName.empty()) description.baseName = item.GetObjectName();
    return description;
}

void ItemLedger::MadeAllOf(const Character& character) {
    std::vector<uint32_t> held = character.GetInventoryItems();
    // An item listed both as held and as worn is counted once; an id that finds no item adds
    // nothing.
    for (const EquipManagerContainer& worn : character.GetAttachedItems())
        if (std::find(held.begin(), held.end(), worn.itemId) == held.end()) held.push_back(worn.itemId);
    for (uint32_t id : held)
        if (const Item* item = Objects().GetObject<Item>(id)) Made(*item);
}

void ItemLedger::CountPurse(const Character& character, uint32_t before, Purse road) {
    ItemLedger* ledger = OfServer();
    if (!ledger || !Counts(character)) return;
    // The server's own player, and a client's player on its books: the
    // server's copy of any other is a replica that counts for nothing.
    const bool own = character.GetObjectId() >> 28 ==
                     static_cast<uint32_t>(gEngine->GetNetworkConnectionManager()->GetLocalHostID());
    const PlayerManagerServer* server = gGameEngine->GetPlayerManagerServer();
    if (!own && !(server && server->GetBooks().IsOpen(character.GetObjectId()))) return;
    // Widened to 64 bits before subtracting, so a falling purse gives a negative change: 100 down
    // to 70 is -30, which as Dealt raises goldSpent_ by 30. A sale from 70 to 90 then lowers it by
    // 20.
    const int64_t change = int64_t{character.GetCurrentMoney()} - int64_t{before};
    if (road == Purse::Given)
        ledger->goldGiven_ += static_cast<uint64_t>(std::max<int64_t>(change, 0));
    else
        ledger->goldSpent_ -= change;
}

bool ItemLedger::Counts(const Character& character) { return character.GetClassInfo().IsA(Player::classInfo); }

void ItemLedger::Add(const ItemReplicaInfo& item, int64_t count) {
    std::string key;
    // The newline after each name keeps the boundaries in the key: "ab" with "c" differs from "a"
    // with "bc".
    for (const std::string* name : {&item.baseName, &item.prefixName, &item.suffixName, &item.relicName, &item.relicBonus}) {
        key += MakeFileNameKey(*name);
        key += '\n';
    }
    key += std::to_string(item.seed) + ' ' + std::to_string(item.var1);
    auto [at, added] = entries_.try_emplace(std::move(key));
    if (added) {
        at->second.item = item;
        // An entry stands for every item alike, so it keeps no single object's id.
        at->second.item.objectId = 0;
    }
    // A removal counted first leaves -1, which stays listed until a matching make brings it to
    // zero.
    at->second.count += count;
    if (at->second.count == 0) entries_.erase(at);
}

std::vector<ItemLedger::Entry> ItemLedger::GetEntries() const {
    std::vector<Entry> entries;
    entries.reserve(entries_.size());
    for (const auto& [key, entry] : entries_) entries.push_back(entry);
    return entries;
}

}  // namespace GAME
