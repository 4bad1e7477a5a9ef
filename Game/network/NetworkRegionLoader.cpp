#include "Game/network/NetworkRegionLoader.h"

#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"

namespace GAME {

NetworkRegionLoaderBase::~NetworkRegionLoaderBase() {
    if (gGameEngine) gGameEngine->UnregisterNRLoader(this);
}

void NetworkRegionLoaderBase::Initialize(const WorldVec3& position, uint32_t playerId) {
    if (gGameEngine) gGameEngine->RegisterNRLoader(playerId, this);
    position_ = position;
    playerId_ = playerId;
}

void NetworkRegionLoaderBase::SetRemoteState(NRLoaderState state) {
    remoteState_ = state;
    localState_ = state;
}

void NetworkRegionLoaderClient::SendState(uint32_t playerId, NRLoaderState state) {
    if (gGameEngine) gGameEngine->CtoS_HandleNRLoaderStateChangeOutbound(playerId, state);
}

void NetworkRegionLoaderServer::SendState(uint32_t playerId, NRLoaderState state) {
    if (gGameEngine) gGameEngine->StoC_HandleNRLoaderStateChangeOutbound(playerId, state);
}

void NetworkRegionLoaderServerLocal::SendState(uint32_t playerId, NRLoaderState state) {
    if (gGameEngine) gGameEngine->StoC_HandleNRLoaderStateChangeOutbound(playerId, state);
}

}  // namespace GAME
