// A command queued on an actor runs once on every machine: at once on the
// server (and sent on), on a client only after the server has it.
#include <gtest/gtest.h>

#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "tests/network/ProbePackets.h"
#include "tests/support/PeerFixture.h"

namespace GAME::test {
namespace {

class ActorCommands : public PeerTest {
protected:
    void SetUp() override {
        PeerTest::SetUp();
        // The same actor on every machine, as replication would make it.
        for (int host = 0; host < NumPeers(); ++host)
            OnPeer(host, [] {
                auto* actor = Objects().CreateObject<Actor>("Actor", kActorId);
                gEngine->GetWorld()->AddEntity(actor, WorldCoords(), false);
            });
    }

    void Enqueue(int host, uint32_t value) {
        OnPeer(host, [&] { Objects().GetObject<Actor>(kActorId)->Enqueue(new ProbeCommand(kActorId, value)); });
    }
    // One frame on every machine: whatever is queued runs.
    void UpdateAll() {
        for (int host = 0; host < NumPeers(); ++host) OnPeer(host, [] { gEngine->GetWorld()->Update(33); });
    }
    std::vector<int> RanOn(uint32_t value) {
        std::vector<int> hosts;
        for (const Arrival& arrival : Arrivals())
            if (arrival.value == value) hosts.push_back(arrival.host);
        return hosts;
    }

    static constexpr uint32_t kActorId = 0x00000042;
    ProbeRegistrations probes;
};

TEST_F(ActorCommands, AServerCommandRunsThereAtOnceAndOnEachClientAfterAPump) {
    Enqueue(0, 1);
    UpdateAll();
    EXPECT_EQ(RanOn(1), std::vector<int>{0});
    Pump();
    UpdateAll();
    EXPECT_EQ(RanOn(1), (std::vector<int>{0, 1, 2, 3}));
    Pump();
    UpdateAll();
    EXPECT_EQ(RanOn(1).size(), 4u) << "once on each machine";
}

TEST_F(ActorCommands, AClientCommandRunsNowhereUntilTheServerHasItThenEverywhere) {
    Enqueue(2, 7);
    UpdateAll();
    EXPECT_TRUE(RanOn(7).empty());
    Pump();  // the server queues it and sends it to every client
    UpdateAll();
    EXPECT_EQ(RanOn(7), (std::vector<int>{0, 1, 2, 3}));
    Pump();
    UpdateAll();
    EXPECT_EQ(RanOn(7).size(), 4u);
}

TEST_F(ActorCommands, ACommandWithoutAPacketRunsWhereItWasQueued) {
    struct Local : ActorConfigCommand {
        using ActorConfigCommand::ActorConfigCommand;
        void Execute() override { Arrivals().push_back({LocalHost(), -1, 9}); }
    };
    OnPeer(1, [] { Objects().GetObject<Actor>(kActorId)->Enqueue(new Local(kActorId)); });
    Pump();
    UpdateAll();
    EXPECT_EQ(RanOn(9), std::vector<int>{1});
}

}  // namespace
}  // namespace GAME::test
