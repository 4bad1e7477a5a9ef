// The module started on every peer: each has its own game engine, activities
// and placed-entity lookup, and ids that carry its host.
#include <gtest/gtest.h>

#include "Engine/InstanceGroupManager.h"
#include "Engine/World.h"
#include "Game/core/ActivityManager.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/RespawnPointPosition.h"
#include "tests/support/PeerFixture.h"

namespace GAME::test {
namespace {

using PeerContexts = PeerTest;

// Runs the same code as each peer in turn, collects the engine and activity manager that peer sees
// through the globals, then compares them pairwise outside any peer. The second half gives two
// peers the same region but puts a group on one alone, and asks both for the same id.
TEST_F(PeerContexts, EachPeerRunsItsOwnModuleState) {
    std::vector<GameEngine*> engines;
    std::vector<ActivityManager*> activities;
    for (int host = 0; host < NumPeers(); ++host) {
        OnPeer(host, [&] {
            engines.push_back(gGameEngine);
            activities.push_back(ActivityManager::Get());
            EXPECT_EQ(gGameEngine->IsServerOrSingle(), host == 0);
            // The host number sits in the top four bits of an id, so an id such as 0x20000005
            // shifted right by 28 gives host 2.
            EXPECT_EQ(Objects().CreateObjectID() >> 28, static_cast<uint32_t>(host));
        });
    }
    for (int a = 0; a < NumPeers(); ++a)
        for (int b = a + 1; b < NumPeers(); ++b) {
            EXPECT_NE(engines[a], engines[b]);
            EXPECT_NE(activities[a], activities[b]);
        }
    EXPECT_EQ(gGameEngine, nullptr) << "the first context never started the module";

    // Both peers get region 5, so a missing region cannot explain why peer 2 finds nothing below.
    for (int host : {1, 2}) OnPeer(host, [] { gEngine->GetWorld()->AddRegion(5, IntVec3(0, 0, 0)); });
    OnPeer(1, [] {
        InstanceGroupManager::Get()->AddGroup("Respawns", "Respawn Points")->AddID(UniqueId(1, 1, 1, 1), 5, Vec3());
    });
    WorldVec3 position;
    EXPECT_TRUE(OnPeer(1, [&] { return GetRespawnPointPosition(UniqueId(1, 1, 1, 1), position); }));
    EXPECT_FALSE(OnPeer(2, [&] { return GetRespawnPointPosition(UniqueId(1, 1, 1, 1), position); }))
        << "another peer's groups are not this one's";
}

}  // namespace
}  // namespace GAME::test
