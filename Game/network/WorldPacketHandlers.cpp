// The receive path's entries for the world packets: who may send each one and
// what the receiving machine's game engine does with it, told the sending host.
#include <cmath>

#include "Engine/Engine.h"
#include "Engine/Entity.h"
#include "Engine/LoadTable.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/PacketRegistry.h"
#include "Engine/World.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/network/ClientRights.h"
#include "Game/network/InterfacePacketHandlers.h"
#include "Game/network/PacketHandlers.h"
#include "Game/network/WorldPackets.h"

namespace GAME {

namespace {

// A teleport names whole world units; a coordinate that is not a number or
// does not fit an int is refused rather than converted.
bool ToWholeUnits(float value, int& out) {
    if (!std::isfinite(value) || value < -2147483648.0f || value >= 2147483648.0f) return false;
    out = static_cast<int>(value);
    return true;
}

void OnPartyRequestResponse(NetPacket& received, int sourceHost) {
    auto& packet = static_cast<PartyRequestResponsePacket&>(received);
    if (!gGameEngine || !gGameEngine->IsPlayerOfSender(packet.senderId, sourceHost)) return;
    gGameEngine->RegisterPartyRequestResponse(packet.senderId, packet.accepted);
}

void OnStartTeleport(NetPacket& received, int sourceHost) {
    auto& packet = static_cast<StartTeleportPacket&>(received);
    if (!gGameEngine) return;
    int x = 0, y = 0, z = 0;
    if (!ToWholeUnits(packet.x, x) || !ToWholeUnits(packet.y, y) || !ToWholeUnits(packet.z, z)) {
        gEngine->Log(1, "GameEngine: teleport of player 0x%x from host %d names no world point", packet.playerId,
                     sourceHost);
        return;
    }
    if (gGameEngine->IsServerOrSingle())
        gGameEngine->CtoS_StartTeleportInbound(packet.playerId, x, y, z, sourceHost);
    else
        gGameEngine->StoC_StartTeleportInbound(packet.playerId, x, y, z);
}

void OnRegionLoaderState(NetPacket& received, int sourceHost) {
    auto& packet = static_cast<NRLoaderStatePacket&>(received);
    if (!gGameEngine) return;
    if (packet.state < NRLoaderState_NotStarted || packet.state > NRLoaderState_Done) {
        gEngine->Log(1, "GameEngine: region loader state %d from host %d is no state", static_cast<int>(packet.state),
                     sourceHost);
        return;
    }
    if (gGameEngine->IsServerOrSingle())
        gGameEngine->CtoS_HandleNRLoaderStateChangeInbound(packet.playerId, packet.state, sourceHost);
    else
        gGameEngine->StoC_HandleNRLoaderStateChangeInbound(packet.playerId, packet.state);
}

void OnStartServerRespawn(NetPacket& received, int sourceHost) {
    auto& packet = static_cast<StartServerRespawnPacket&>(received);
    if (gGameEngine) gGameEngine->CtoS_StartServerRespawnInbound(packet.playerId, packet.location, sourceHost);
}

// A teleported entity's new place, from the host that owns it: a host moves
// only its own entities on the others.
void OnUpdatePosition(NetPacket& received, int sourceHost) {
    auto& packet = static_cast<UpdatePositionPacket&>(received);
    if (static_cast<int>(packet.entityId >> 28) != sourceHost) {
        gEngine->Log(1, "UpdatePositionPacket: host %d cannot move entity 0x%x of another host", sourceHost,
                     packet.entityId);
        return;
    }
    Entity* entity = Singleton<ObjectManager>::Get()->GetObject<Entity>(packet.entityId);
    if (!entity || !packet.coords.GetRegion()) {
        gEngine->Log(1, "UpdatePositionPacket: entity 0x%x or its region is not known here", packet.entityId);
        return;
    }
    entity->SetCoords(packet.coords);
}

// A player of another machine, made here as the replica its packet carries,
// or brought up to date when it is here already. The server spawns any
// player; a client only its own.
void OnSpawnPlayer(NetPacket& received, int sourceHost) {
    auto& packet = static_cast<SpawnPlayerPacket&>(received);
    const uint32_t id = packet.objectId.GetId();
    const int owner = static_cast<int>(id >> 28);
    if (owner == gEngine->GetNetworkConnectionManager()->GetLocalHostID()) return;  // this machine's own
    if (sourceHost != 0 && owner != sourceHost) {
        gEngine->Log(1, "SpawnPlayerPacket: host %d cannot spawn player 0x%x of another host", sourceHost, id);
        return;
    }
    const std::string& className = packet.GetReplicaClass();
    const std::string& record = packet.GetReplicaRecord();
    if (id == 0 || className.empty()) {
        gEngine->Log(1, "SpawnPlayerPacket: player 0x%x from host %d carries no replica", id, sourceHost);
        return;
    }
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    Player* player = objects.GetObject<Player>(id);
    const bool made = !player;
    if (made) {
        // A record of another class would run that class's loading before the check.
        const LoadTable* table = record.empty() ? nullptr : objects.LoadTableFile(record);
        const char* madeAs = table ? table->GetString("Class", "") : className.c_str();
        if (objects.GetObject(id) || (!record.empty() && !table) || !Player::classInfo.FindClass(madeAs)) {
            gEngine->Log(1, "SpawnPlayerPacket: player 0x%x from host %d (%s \"%s\") cannot be made here", id,
                         sourceHost, className.c_str(), record.c_str());
            return;
        }
        player = record.empty() ? objects.CreateObject<Player>(className, id)
                                : objects.CreateObjectFromFile<Player>(record, id, true);
        if (!player) return;
    }
    NetPacketInBuffer in(packet.GetReplicaData());
    if (!player->ReadReplicationData(in) || in.Remaining() != 0) {
        gEngine->Log(1, "SpawnPlayerPacket: the replica of player 0x%x from host %d is damaged", id, sourceHost);
        if (made) objects.DestroyObjectEx(player, "Project/Game/WorldPacketHandlers", __LINE__);
        return;
    }
    player->ApplyReplicationData();
    if (made && !gEngine->GetWorld()->AddEntity(player, player->GetSpawnPoint(), false)) {
        gEngine->Log(1, "SpawnPlayerPacket: the world refused player 0x%x; destroyed", id);
        objects.DestroyObjectEx(player, "Project/Game/WorldPacketHandlers", __LINE__);
    }
}

// The server answers a client's admission with the spawns of the players it
// holds, then this: they have all come.
void OnServerSpawnComplete(NetPacket& received, int sourceHost) {
    gEngine->Log(0, "Packet %d from host %d: the spawns of the server's players are complete", received.GetType(),
                 sourceHost);
}

const PacketRegistration kWorldPacketRegistrations[] = {
    {PartyRequestResponsePacket::kType, &MakePacket<PartyRequestResponsePacket>, PacketDirection::Both,
     &OnPartyRequestResponse, &GateOwnPlayer},
    {StartTeleportPacket::kType, &MakePacket<StartTeleportPacket>, PacketDirection::Both, &OnStartTeleport,
     &GateOwnPlayer},
    {NRLoaderStatePacket::kType, &MakePacket<NRLoaderStatePacket>, PacketDirection::Both, &OnRegionLoaderState,
     &GateOwnPlayer},
    {StartServerRespawnPacket::kType, &MakePacket<StartServerRespawnPacket>, PacketDirection::ClientToServer,
     &OnStartServerRespawn, &GateOwnPlayer},
    Registration<UpdatePositionPacket>(&OnUpdatePosition, &GateUpdatePosition),
    // The network interface's: to the receiving machine's inbound interface.
    Registration<QuestMessagePacket>(&HandleQuestMessagePacket, &GateQuestMessage),
    // A line shown to one player (a trade's or a party's answer, a ban).
    Registration<RemoteMessagePacket>(&HandleRemoteMessagePacket, &GateAnyClient),
    Registration<RemoteWMessagePacket>(&HandleRemoteWMessagePacket, &GateAnyClient),
    Registration<SpawnPlayerPacket>(&OnSpawnPlayer, &GateSpawnPlayer),
    Registration<ServerSpawnCompletePacket>(&OnServerSpawnComplete, kServerOnly),
    // The engine's own, which no machine here sends: read and logged.
    Registration<FrustumUpdatePacket>(&LogReceivedPacket, kServerOnly),
    Registration<WorldInitPacket>(&LogReceivedPacket, kServerOnly),
    Registration<PlayerPositionUpdatePacket>(&LogReceivedPacket, kServerOnly),
    Registration<AckEntityPacket>(&LogReceivedPacket, kServerOnly),
    Registration<NackEntityPacket>(&LogReceivedPacket, kServerOnly),
    Registration<WarpEntityPacket>(&LogReceivedPacket, kServerOnly),
};

}  // namespace

}  // namespace GAME
