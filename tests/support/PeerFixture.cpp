#include "tests/support/PeerFixture.h"

#include <string>

#include "Engine/Engine.h"
#include "Engine/Region.h"
#include "Engine/ReplicationManager.h"
#include "Engine/World.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "tests/support/PeerStart.h"

namespace GAME::test {

void PeerTest::SetUp() {
    EngineTest::SetUp();
    network_ = std::make_unique<LocalNetwork>();
    for (int host = 0; host <= numClients_; ++host) {
        peers_.push_back(std::make_unique<EngineContext>("h" + std::to_string(host)));
        OnPeer(host, [&] { StartPeerModule(host); });
        network_->Join(*peers_.back(), host);
    }
}

void PeerTest::TearDown() {
    for (int host = 0; host < NumPeers(); ++host) OnPeer(host, [] { ShutdownObjects(); });
    network_.reset();
    peers_.clear();
    levels_.clear();
    EngineTest::TearDown();
}

void PeerTest::Pump() { EXPECT_TRUE(network_->Pump()) << "the peers kept answering each other"; }

void PeerTest::Replicate() {
    for (int host = 0; host < NumPeers(); ++host) OnPeer(host, [] { ReplicationManager::Get()->Update(); });
    Pump();
}

Region* PeerTest::AddField() {
    levels_.push_back(std::make_unique<Level>());
    Region* region = gEngine->GetWorld()->AddRegion(1, IntVec3(0, 0, 0));
    region->SetSize(IntVec3(64, 8, 64));
    region->SetLevel(levels_.back().get());
    return region;
}

GameEngine& PeerTest::Game(int host) {
    return *OnPeer(host, [] { return gGameEngine; });
}

}  // namespace GAME::test
