// The receive path's entries for the world packets: who may send each one and
// what the receiving machine's game engine does with it, told the sending host.
#include <cmath>

#include "Engine/Engine.h"
#include "Engine/PacketRegistry.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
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

const PacketRegistration registrations[] = {
    {PartyRequestResponsePacket::kType, &MakePacket<PartyRequestResponsePacket>, PacketDirection::Both,
     &OnPartyRequestResponse},
    {StartTeleportPacket::kType, &MakePacket<StartTeleportPacket>, PacketDirection::Both, &OnStartTeleport},
    {NRLoaderStatePacket::kType, &MakePacket<NRLoaderStatePacket>, PacketDirection::Both, &OnRegionLoaderState},
    {StartServerRespawnPacket::kType, &MakePacket<StartServerRespawnPacket>, PacketDirection::ClientToServer,
     &OnStartServerRespawn},
};

}  // namespace

}  // namespace GAME
