// The player's paper doll: a copy of the player, made through its replica,
// standing in a region of its own and wearing copies of the player's worn items.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "Engine/Engine.h"
#include "Engine/EngineRoots.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/PrivateRegion.h"
#include "Game/characters/CharacterActionHandler.h"
#include "Game/characters/CharacterActions.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/network/PlayerManagerServer.h"
#include "Game/network/ServerBooks.h"
#include "Game/characters/PlayerReplica.h"
#include "Game/controllers/ControllerCharacter.h"
#include "Game/items/EquipmentCtrl.h"
#include "Game/items/Item.h"

namespace GAME {

namespace {
constexpr const char* kPlayerPaperDollSource = "Project/Game/PlayerPaperDoll";

// A new item made from the worn item's description, under an id of its own.
Item* CopyItem(uint32_t itemId) {
    const Item* item = Objects().GetObject<Item>(itemId);
    if (!item) return nullptr;
    ItemReplicaInfo info;
    item->GetItemReplicaInfo(info);
    info.objectId = 0;
    return Item::CreateItem(info);
}
}  // namespace

Player* Player::CreateCopy() {
    Player* copy = Objects().CreateObjectFromFile<Player>(GetObjectName());
    if (!copy) return nullptr;
    NetPacketOutBuffer out;
    WriteReplicationData(out);
    NetPacketInBuffer in(out);
    if (copy->ReadReplicationData(in)) {
        // The copy lives beside the player on this machine: the replica's item
        // ids name the player's own items, so the copy's items get ids of their own.
        for (InventoryReplica& entry : copy->replica_->inventory) entry.item.objectId = 0;
        copy->replicaBytes_.clear();  // no longer what those bytes read
        copy->ApplyReplicationData();
    }
    copy->SetIsCopy(true);
    copy->SetIsControllingCharacter(false);
    return copy;
}

Player* Player::GetPaperDoll() const { return paperDollId_ ? Objects().GetObject<Player>(paperDollId_) : nullptr; }

uint32_t Player::GetPaperDollItem(uint32_t itemId) const {
    for (const auto& [worn, copy] : paperDollItems_)
        if (worn == itemId) return copy;
    return 0;
}

void Player::DropPaperDoll() {
    if (Player* doll = GetPaperDoll()) {
        if (paperDollRegion_) paperDollRegion_->RemoveEntity(doll);
        // The doll's carried items go with it; its worn copies are the player's to drop.
        std::vector<uint32_t> worn;
        doll->GetCombatManager().GetEquipManager().GetAllAttachedItems(worn);
        for (uint32_t id : worn)
            if (Object* item = Objects().GetObject(id)) Objects().DestroyObjectEx(item, kPlayerPaperDollSource, __LINE__);
        Objects().DestroyObjectEx(doll, kPlayerPaperDollSource, __LINE__);
    }
    paperDollId_ = 0;
    paperDollItems_.clear();
    paperDollRegion_.reset();
}

void Player::CreatePaperDoll() {
    DropPaperDoll();
    paperDollRegion_ = std::make_unique<PrivateRegion>();
    Player* doll = CreateCopy();
    if (!doll) return;
    paperDollId_ = doll->GetObjectId();
    // The replica rebuilt each worn item on the doll: each item of the
    // equipment control's ten places is paired with the doll's item of its
    // description, each doll item once (two equal rings get one copy each).
    std::vector<EquipManagerContainer> unpaired = doll->GetAttachedItems();
    if (const auto* controller = Objects().GetObject<ControllerCharacter>(GetControllerId())) {
        const EquipmentCtrl& equipment = controller->GetEquipmentCtrl();
        for (int location = EquipmentCtrlLocation_None; location <= EquipmentCtrlLocation_HandLeft; ++location) {
            const uint32_t wornId = equipment.GetItem(static_cast<EquipmentCtrlLocation>(location));
            // (A two-handed weapon may stand in both hands: it is paired once.)
            const Item* item = wornId && !GetPaperDollItem(wornId) ? Objects().GetObject<Item>(wornId) : nullptr;
            if (!item) continue;
            auto same = std::find_if(unpaired.begin(), unpaired.end(), [&](const EquipManagerContainer& other) {
                const Item* copy = Objects().GetObject<Item>(other.itemId);
                return copy && copy->GetItemReplicaInfo() == item->GetItemReplicaInfo();
            });
            if (same == unpaired.end()) continue;
            paperDollItems_.emplace_back(wornId, same->itemId);
            unpaired.erase(same);
        }
    }
    paperDollRegion_->AddEntity(doll, Coords());
    if (CharacterActionHandler* actions = doll->GetActionHandler())
        actions->Execute(new LongIdleAction(doll->GetObjectId()));
    if (Object* light = Objects().GetObject(doll->lightId_)) Objects().DestroyObjectEx(light, kPlayerPaperDollSource, __LINE__);
    doll->lightId_ = 0;
}

void Player::AttachItemAction(uint32_t itemId, EquipLocations location) {
    Character::AttachItemAction(itemId, location);
    Player* doll = GetPaperDoll();
    if (!doll) return;
    uint32_t copyId = GetPaperDollItem(itemId);
    if (!copyId) {
        Item* copy = CopyItem(itemId);
        if (!copy) return;
        copyId = copy->GetObjectId();
        doll->GetInventory().AddItemToInventory(copyId, false);
        paperDollItems_.emplace_back(itemId, copyId);
    }
    doll->AttachItemAction(copyId, location);
}

void Player::DetachItemAction(uint32_t itemId) {
    Character::DetachItemAction(itemId);
    const uint32_t copyId = GetPaperDollItem(itemId);
    if (!copyId) return;
    paperDollItems_.erase(std::find(paperDollItems_.begin(), paperDollItems_.end(), std::make_pair(itemId, copyId)));
    Player* doll = GetPaperDoll();
    if (!doll) return;
    doll->DetachItemAction(copyId);
    doll->GetInventory().RemoveItemFromInventory(copyId);
    if (Object* copy = Objects().GetObject(copyId)) Objects().DestroyObjectEx(copy, kPlayerPaperDollSource, __LINE__);
}

void Player::OnDestroy() {
    // A booked copy that goes (its machine let go of the player) leaves its
    // account with what it holds now.
    if (gGameEngine && gEngine->GetNetworkConnectionManager()->IsServer())
        if (PlayerManagerServer* server = gGameEngine->GetPlayerManagerServer()) server->GetBooks().LeaveIfPlaying(*this);
    DropPaperDoll();
    Character::OnDestroy();
}

}  // namespace GAME
