// Personal portals: the list of every player's portal, kept alike on every
// machine, and the portal objects placed where the world is run.
#include <algorithm>

#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/core/GameEngine.h"

namespace GAME {

namespace {
const char* const kPortalRecord = "Records/Item/Teleporters/ArtifactShrine.dbr";

// The top four bits of an object id hold the index of the host that made it, which leaves room for
// hosts 0 to 15: 0x30000012 >> 28 is 3.
uint32_t HostOf(uint32_t objectId) { return objectId >> 28; }
}  // namespace

// Runs on each machine that gets the message. The sender is checked first, then a repeated id, and
// only then is the owner's old entry replaced; the list is brought up to date before the decision
// on who makes the object, so machines that make none still know the portal.
void GameEngine::CreateFixedItemTeleportNetHook(const WorldCoords& coords, unsigned int ownerId,
                                                unsigned int objectId, const std::string& name, int senderHost) {
    if (!IsPortalRequestAllowed(senderHost, ownerId, objectId)) {
        gEngine->Log(1, "GameEngine: host %d may not open a portal for 0x%x (0x%x)", senderHost, ownerId, objectId);
        return;
    }
    // A portal id already listed ends the call before anything is removed, so a repeated message
    // neither drops the entry nor makes a second object under the same id.
    if (ValidateArtifactPortal(objectId)) return;
    // Keeps the list at one portal for each owner.
    RemovePortalsFor(ownerId);
    teleportList_.push_back({objectId, ownerId, coords, name});
    // The machine of the portal's id range makes it (a client its own
    // player's); the others get their copy through the engine's replication.
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    if (HostOf(objectId) != objects.GetHostIndex()) return;
    // With no region, or a level that is not loaded, no object is made, but the list entry made
    // above stays.
    Region* region = coords.GetRegion();
    if (!region || !region->IsLevelLoaded()) return;
    auto* portal = objects.CreateObjectFromFile<FixedItemTeleport>(kPortalRecord, objectId, true);
    if (!portal) {
        gEngine->Log(1, "GameEngine: no portal 0x%x could be made for 0x%x", objectId, ownerId);
        return;
    }
    // A portal the world refuses would stay registered, unreachable, for ever.
    if (!gEngine->GetWorld()->AddEntity(portal, coords, false)) {
        gEngine->Log(1, "GameEngine: the world refused portal 0x%x of 0x%x; destroyed", objectId, ownerId);
        objects.DestroyObjectEx(portal, "Project/Game/GameEngine", __LINE__);
    }
}

// The id may be the portal's or its owner's, so a player's own id closes that player's portal. The
// message carries no owner, so permission is judged for each matching entry from the owner and
// portal ids stored in it.
void GameEngine::DestroyFixedItemTeleportNetHook(unsigned int id, int senderHost) {
    std::erase_if(teleportList_, [&](const auto& info) {
        return (info.portalId == id || info.ownerId == id) &&
               IsPortalRequestAllowed(senderHost, info.ownerId, info.portalId);
    });
}

// Only the server or a single-player game judges requests; a client takes what it is told. A call
// without a known sender, or from this very host, passes too.
bool GameEngine::IsPortalRequestAllowed(int senderHost, unsigned int ownerId, unsigned int objectId) const {
    if (senderHost == kUnknownHost || !IsServerOrSingle()) return true;
    if (static_cast<uint32_t>(senderHost) == Singleton<ObjectManager>::Get()->GetHostIndex()) return true;
    // Another host may act only for ids of its own range. Sender 3 with owner 0x30000001 and
    // portal 0x30000010 passes; with owner 0x20000001 it is refused.
    return HostOf(ownerId) == static_cast<uint32_t>(senderHost) && HostOf(objectId) == static_cast<uint32_t>(senderHost);
}

// Takes out list entries only; a portal object already in the world is not touched here.
void GameEngine::RemovePortalsFor(unsigned int ownerId) {
    std::erase_if(teleportList_, [ownerId](const auto& info) { return info.ownerId == ownerId; });
}

bool GameEngine::ValidateArtifactPortal(unsigned int objectId) const {
    return std::any_of(teleportList_.begin(), teleportList_.end(),
                       [objectId](const auto& info) { return info.portalId == objectId; });
}

// The pointer leads into the list's own storage, so adding or removing a portal can leave it
// dangling: use it at once and do not keep it.
FixedItemTeleport::TeleportInfo* GameEngine::GetTeleportInfo(unsigned int objectId) {
    auto it = std::find_if(teleportList_.begin(), teleportList_.end(),
                           [objectId](const auto& info) { return info.portalId == objectId; });
    return it == teleportList_.end() ? nullptr : &*it;
}

bool GameEngine::HasFixedItemTeleport(unsigned int ownerId) const {
    return std::any_of(teleportList_.begin(), teleportList_.end(),
                       [ownerId](const auto& info) { return info.ownerId == ownerId; });
}

bool GameEngine::MainPlayerHasPersonalTeleport() const { return HasFixedItemTeleport(GetPlayerId()); }

// An entry without a region is passed over, so ZonePage_None means no portal or none with a known
// place.
ZonePage GameEngine::GetMainPlayersPersonalPortalZone() const {
    uint32_t me = GetPlayerId();
    for (const FixedItemTeleport::TeleportInfo& info : teleportList_)
        if (info.ownerId == me && info.coords.GetRegion()) return ZoneManager::Get()->GetActFromRegion(info.coords.GetRegion());
    return ZonePage_None;
}

}  // namespace GAME
