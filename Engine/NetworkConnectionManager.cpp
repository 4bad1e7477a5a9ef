#include "Engine/NetworkConnectionManager.h"

#include "Engine/NetPacket.h"

namespace GAME {

void NetworkConnectionManager::Record(Route route, int host, NetPacket* packet) {
    if (!packet) return;
    packet->PrepareOutBuffer();
    sent_.push_back({route, host, packet->GetType(), packet->GetOutBytes()});
}

}  // namespace GAME
