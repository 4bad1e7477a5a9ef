#include "Game/network/PacketHandlers.h"

#include "Engine/Engine.h"
#include "Engine/NetPacket.h"
#include "Engine/NetworkConnectionManager.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/network/PlayerManagerServer.h"

namespace GAME {

GameEngineInboundInterface* Inbound() { return gGameEngine ? gGameEngine->GetInboundNetworkInterface() : nullptr; }

// IsPlayerOfSender logs a refusal.
GameEngineInboundInterface* InboundFor(uint32_t playerId, int sourceHost) {
    if (!gGameEngine || !gGameEngine->IsPlayerOfSender(playerId, sourceHost)) return nullptr;
    return gGameEngine->GetInboundNetworkInterface();
}

void DropUnhandledPacket(NetPacket& packet, int sourceHost) {
    gEngine->Log(1, "Packet %d from host %d is not performed here yet: dropped", packet.GetType(), sourceHost);
}

namespace {

// A host that left takes its players out of this machine's game: what they
// were doing with players here (a trade, a party, a portal) ends.
void OnHostLeft(int host) {
    if (gGameEngine) gGameEngine->RemovePlayerFromGame(host);
}

// After each world update on the server, the commands it ran included: each
// machine that heard all the server did is answered where it shows otherwise.
// On a client: what it keeps for the server is looked at (taken, or told
// again once it is back).
void OnWorldUpdated() {
    if (!gGameEngine) return;
    if (gEngine->GetNetworkConnectionManager()->IsClient()) {
        if (PlayerManagerClient* client = gGameEngine->GetPlayerManagerClient()) client->GetKeptWords().Update();
        return;
    }
    if (PlayerManagerServer* server = gGameEngine->GetPlayerManagerServer()) server->GetBooks().Reconcile();
}

struct HostLeftRegistration {
    HostLeftRegistration() {
        NetworkConnectionManager::SetHostLeftHandler(&OnHostLeft);
        NetworkConnectionManager::SetWorldUpdatedHandler(&OnWorldUpdated);
    }
    ~HostLeftRegistration() {
        NetworkConnectionManager::SetHostLeftHandler(nullptr);
        NetworkConnectionManager::SetWorldUpdatedHandler(nullptr);
    }
} hostLeftRegistration;

}  // namespace

void LogReceivedPacket(NetPacket& packet, int sourceHost) {
    gEngine->Log(0, "Packet %d from host %d read (no entity is replicated here): %s", packet.GetType(), sourceHost,
                 packet.GetPacketDescription(false).c_str());
}

}  // namespace GAME
