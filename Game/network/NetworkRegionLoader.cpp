/*
 * Runs the loading handshake as a state machine that moves at most one step per update. Initialize
 * gives a loader its position and player; Update then starts the region load, reports Loading, and
 * reports Done once ReadyToReportDone allows it. The server variants reuse this machine and
 * replace the direction of the reports; the one for a remote player also waits for the client's
 * state and for a hold to end.
 */
#include "Game/network/NetworkRegionLoader.h"

#include "Engine/Engine.h"
#include "Engine/RegionLoader.h"
#include "Engine/World.h"
#include "Engine/WorldFrustum.h"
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
    // This loader has no work of its own, and IsDone needs both states, so the peer's Done alone
    // completes it.
    localState_ = state;
}

NetworkRegionLoaderClient::NetworkRegionLoaderClient() = default;

NetworkRegionLoaderClient::~NetworkRegionLoaderClient() = default;

void NetworkRegionLoaderClient::Update() {
    if (regionLoader_) regionLoader_->Update();
    switch (localState_) {
        case NRLoaderState_NotStarted:
            // A client position without a region still passes through Loading: the first update
            // reports Loading, the next finds nothing queued and reports Done.
            StartLoading();
            SendState(playerId_, NRLoaderState_Loading);
            SetLocalState(NRLoaderState_Loading);
            break;
        case NRLoaderState_Loading:
            if (!ReadyToReportDone()) break;
            SendState(playerId_, NRLoaderState_Done);
            SetLocalState(NRLoaderState_Done);
            break;
        case NRLoaderState_Done:
            break;
    }
}

bool NetworkRegionLoaderClient::ReadyToReportDone() { return RegionsLoaded(); }

void NetworkRegionLoaderClient::SendState(uint32_t playerId, NRLoaderState state) {
    if (gGameEngine) gGameEngine->CtoS_HandleNRLoaderStateChangeOutbound(playerId, state);
}

void NetworkRegionLoaderClient::StartLoading() {
    Region* region = position_.GetRegion();
    if (!region) return;
    WorldFrustum frustum;
    if (gGameEngine) gGameEngine->GetFrustumForPlayer(frustum, position_);
    WorldFrustum inflated = frustum.GetRegionFrustum();
    // Only the choice of regions uses the inflated frustum; the region loader gets the original
    // one below.
    inflated.Inflate(gEngine->GetLevelLoadInflation());
    std::vector<Region*> regions;
    gEngine->GetWorld()->GetRegionsInFrustum(region, inflated, false, regions);
    regionLoader_ = std::make_unique<RegionLoader>(gEngine->GetResourceLoader(), std::move(regions), true);
    regionLoader_->SetFrustum(frustum);
}

// Without a region nothing was queued, so nothing is left to wait for.
bool NetworkRegionLoaderClient::RegionsLoaded() const { return !regionLoader_ || regionLoader_->GetIsDone(); }

bool NetworkRegionLoaderServer::ReadyToReportDone() {
    // The client's report changes only remoteState_ here, so the server's own state stays at
    // Loading until both sides are through.
    if (!RegionsLoaded() || remoteState_ != NRLoaderState_Done) return false;
    if (!listenersFired_) {
        listenersFired_ = true;
        // By index: a listener may add another.
        for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->OnLoadComplete();
    }
    // Read after the listeners ran, so a hold set by one of them counts at once. While held, each
    // update ends here without telling them again; the first update after the release reports
    // Done.
    return !held_;
}

void NetworkRegionLoaderServer::SendState(uint32_t playerId, NRLoaderState state) {
    if (gGameEngine) gGameEngine->StoC_HandleNRLoaderStateChangeOutbound(playerId, state);
}

void NetworkRegionLoaderServer::AddCompletionListener(CompletionListener* listener) {
    if (listener) listeners_.push_back(listener);
}

void NetworkRegionLoaderServerLocal::SendState(uint32_t playerId, NRLoaderState state) {
    if (gGameEngine) gGameEngine->StoC_HandleNRLoaderStateChangeOutbound(playerId, state);
}

}  // namespace GAME
