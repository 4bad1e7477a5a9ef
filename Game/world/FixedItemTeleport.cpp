/*
 * Runs two kinds of portal, told apart by staticPortal_. A static one asks the local player to
 * confirm a trip to another member of its instance group; the other kind opens a menu for members
 * of its owner's party. UpdateSelf keeps the second kind only while the game engine has teleport
 * info for it: once that is missing the portal locks, waits, and is destroyed on the machine whose
 * index its id carries. Replication carries the unique id along, which static portals need to find
 * their group.
 */
#include "Game/world/FixedItemTeleport.h"

#include <algorithm>

#include "Engine/Engine.h"
#include "Engine/InstanceGroupManager.h"
#include "Engine/LoadTable.h"
#include "Engine/LocalizationManager.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/characters/Player.h"
#include "Game/core/ActivityManager.h"
#include "Game/core/GameActivityConfirmTeleport.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/PartyManager.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/quests/GameEvents.h"

namespace GAME {

GAME_DEFINE_CLASS(FixedItemTeleport, FixedItem)

void FixedItemTeleport::Load(const LoadTable& table) {
    FixedItem::Load(table);
    staticPortal_ = table.GetBool("staticPortal", false);
    textTag_ = table.GetString("textTag", "tagSBoatQuestion");
    open_.Load(table, "open");
    closed_.Load(table, "closed");
}

void FixedItemTeleport::PreLoad(bool flag) {
    FixedItem::PreLoad(flag);
    open_.PreLoad();
    closed_.PreLoad();
}

void FixedItemTeleport::InitialUpdate() {
    FixedItem::InitialUpdate();
    SetOperation(true);
}

void FixedItemTeleport::SetLock(bool locked) {
    // The lock has to change first, because SetOperation picks the look by IsLocked.
    FixedItem::SetLock(locked);
    SetOperation(false);
}

// An instantaneous call still plays the animation and leaves out only the sound and the effect.
void FixedItemTeleport::SetOperation(bool instantaneous) { (IsLocked() ? closed_ : open_).Show(*this, instantaneous); }

// A locked portal still counts when it has a locked text to show.
bool FixedItemTeleport::IsOfInterest() const { return !IsLocked() || !GetLockedTextTag().empty(); }

WorldVec3 FixedItemTeleport::GetMoveToPoint(unsigned int) const {
    WorldVec3 point = GetPosition();
    // Only the local copy is put on the floor; the portal keeps its position.
    point.PutOnFloor();
    return point;
}

void FixedItemTeleport::RequestToUse(unsigned int userId) {
    if (IsLocked()) {
        PlayLockedSound();
        return;
    }
    EventManager& events = *Singleton<EventManager>::Get();
    GameEvent_FixedItemUse use;
    use.objectName = GetObjectName().c_str();
    use.userId = userId;
    use.fixedItemId = GetObjectId();
    // Sent before the party and destination checks below, so a use that they refuse is announced
    // as well.
    events.Send(&use, GameEvent_FixedItemUse::kName);
    if (!gGameEngine) return;
    uint32_t localPlayer = gGameEngine->GetPlayerId();

    if (!staticPortal_) {
        const TeleportInfo* info = gGameEngine->GetTeleportInfo(GetObjectId());
        PartyManager* party = gGameEngine->GetPartyManager();
        // Missing info, a missing party manager and a user outside the owner's party all end in
        // the same error message, shown only on the user's own machine.
        if (info && party && party->AreInPartyTogether(info->ownerId, userId)) {
            if (Singleton<ObjectManager>::Get()->GetObject<Player>(userId) && userId == localPlayer) {
                GameEvent_ActivateTeleportMenu menu;
                menu.objectId = GetObjectId();
                events.Send(&menu, GameEvent_ActivateTeleportMenu::kName);
            }
        } else if (userId == localPlayer) {
            gGameEngine->GetDialogManager().AddDialog(DialogManager::DialogMessage, false,
                                                      DialogManager::PartyMessage, std::string("tagPortalError"),
                                                      true, 0, true);
        }
        return;
    }

    // Other machines stop here, so only the user's own one opens the confirmation.
    if (userId != localPlayer) return;
    InstanceGroupManager& groups = *InstanceGroupManager::Get();
    std::vector<InstanceGroup*> found;
    groups.GetGroupsThatContain(GetUniqueID(), found);
    if (found.empty()) {
        gEngine->Log(2, "Requested to use a boat that was not in a group with a destination.");
        return;
    }
    // When the portal is in several groups, only the first one found counts.
    const InstanceGroup& group = *found.front();
    for (int i = 0; i < group.GetNumID(); ++i) {
        UniqueId member = group.GetID(i);
        // The first member other than the portal itself is the destination. In a group A, B, C,
        // using A leads to B, while using B or C leads to A.
        if (member == GetUniqueID()) continue;
        uint32_t regionId = 0;
        Vec3 position;
        // Missing data for that member ends the request; later members are not tried.
        if (!group.GetEntityData(member, regionId, position)) return;
        auto* activity = new GameActivityConfirmTeleport();
        activity->SetTeleport(textTag_, WorldVec3(gEngine->GetWorld()->GetRegion(regionId), position));
        ActivityManager::Get()->InstallActivity(activity);
        return;
    }
}

void FixedItemTeleport::UpdateSelf(int milliseconds) {
    FixedItem::UpdateSelf(milliseconds);
    if (staticPortal_) return;
    // A counter of 0 means the info was there at the last update. Above 0 it holds the time waited
    // so far, and once it passes kRemovalMs the info is no longer looked up.
    if (removalCounter_ <= kRemovalMs) {
        if (const TeleportInfo* info = gGameEngine ? gGameEngine->GetTeleportInfo(GetObjectId()) : nullptr) {
            KeepOwnerName(info->ownerId);
            // Info that returns during the wait starts the count afresh.
            removalCounter_ = 0;
        } else {
            // At least 1, so that the counter leaves 0 even for an update of 0 milliseconds and
            // the lock below is set once per wait. The upper bound keeps one long frame from using
            // up the whole wait.
            int32_t step = std::clamp<int32_t>(milliseconds, 1, kMaxRemovalStepMs);
            if (removalCounter_ == 0) SetLock(true);
            removalCounter_ += step;
        }
        return;
    }
    // A copy of another machine's portal goes with its owner's.
    if ((GetObjectId() >> 28) != Singleton<ObjectManager>::Get()->GetHostIndex()) return;
    // Destroyed inside its own update: the world skips it from here on.
    gEngine->GetWorld()->RemoveEntity(this);
    // Must stay the last statement, as the object may not be touched after it.
    Singleton<ObjectManager>::Get()->DestroyObjectEx(this, "Project/Game/FixedItemTeleport", 168);
}

// The name GameEngine::GetPlayerName gives (the first entry of the player
// list for the id, none when it lists no such player), read in place and
// copied only when it changed: every copy of every portal does this each frame.
void FixedItemTeleport::KeepOwnerName(uint32_t ownerId) {
    // Reads gGameEngine without a test; UpdateSelf calls this only after getting info from it.
    const PlayerManagerClient* players = gGameEngine->GetPlayerManagerClient();
    const std::u16string* listed = nullptr;
    if (players)
        for (const PlayerNetBasicInfo& entry : players->GetPlayerInfoCache())
            if (entry.info.objectId == ownerId) {
                listed = &entry.name;
                break;
            }
    if (!listed)
        ownerName_.clear();
    else if (ownerName_.size() != listed->size() || !std::equal(listed->begin(), listed->end(), ownerName_.begin()))
        ownerName_ = *listed;
}

std::u16string FixedItemTeleport::GetGameDescription(bool highlight) const {
    if (staticPortal_) return FixedItem::GetGameDescription(highlight);
    // The kept name serves while the info is missing, as during the wait before removal; otherwise
    // the current one is looked up.
    std::u16string name = ownerName_;
    if (gGameEngine)
        if (const TeleportInfo* info = gGameEngine->GetTeleportInfo(GetObjectId()))
            name = gGameEngine->GetPlayerName(info->ownerId);
    return LocalizationManager::Instance()->Format("tagPlayerPortal", name);
}

// Creating and removing test the same flag, so a portal that never made an obstacle does not try
// to remove one.
void FixedItemTeleport::CreatePathObstacle() {
    if (staticPortal_) FixedItem::CreatePathObstacle();
}

void FixedItemTeleport::RemovePathObstacle() {
    if (staticPortal_) FixedItem::RemovePathObstacle();
}

void FixedItemTeleport::WriteReplicationData(NetPacketOutBuffer& buffer) {
    FixedItem::WriteReplicationData(buffer);
    const UniqueId& id = GetUniqueID();
    bool present = !id.IsNull();
    // The flag always goes out and the four words follow only when it is true. ReadReplicationData
    // must take them in this same order.
    buffer.Add(present);
    if (!present) return;
    for (int i = 0; i < 4; ++i) buffer.Add32Bit(id[i]);
}

bool FixedItemTeleport::ReadReplicationData(NetPacketInBuffer& buffer) {
    if (!FixedItem::ReadReplicationData(buffer)) return false;
    bool present = false;
    if (!buffer.Remove(present)) return false;
    uint32_t words[4] = {0, 0, 0, 0};
    if (present)
        for (uint32_t& word : words)
            if (!buffer.Remove32Bit(word)) return false;
    // Stored only after everything was read, so a packet that ends early leaves the previously
    // received id untouched.
    receivedIdPresent_ = present;
    std::copy(words, words + 4, receivedId_);
    return true;
}

void FixedItemTeleport::ApplyReplicationData() {
    FixedItem::ApplyReplicationData();
    // If the sender had no id, the portal keeps the one it has.
    if (receivedIdPresent_) SetUniqueID(UniqueId(receivedId_[0], receivedId_[1], receivedId_[2], receivedId_[3]));
}

}  // namespace GAME
