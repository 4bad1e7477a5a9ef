// A character's commands and actions come from the machine that owns it. A
// copy (its owner another machine) replays its owner's actions, and through
// them its controller's requests: a pick-up at the animation's event, a stun
// taken and released. Those issue nothing from the copy's machine, since the
// owner's machine sends the same itself.
#include <gtest/gtest.h>

#include <string>

#include "Engine/NetworkConnectionManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/characters/Player.h"
#include "Game/controllers/ControllerAIState.h"
#include "Game/controllers/ControllerPlayer.h"
#include "Game/core/ModuleEntry.h"
#include "tests/support/PeerFixture.h"

namespace GAME::test {
namespace {

constexpr const char* kHero = "Records/Test/Copies/Hero.dbr";
constexpr int kServer = 0, kClient = 1;

class ControllerCharacterCopies : public PeerTest {
protected:
    ControllerCharacterCopies() : PeerTest(1) {}

    void SetUp() override {
        PeerTest::SetUp();
        AddRecord(kHero, "Class = Player\n");
        for (int host : {kServer, kClient})
            OnPeer(host, [&] {
                Region* region = AddField();
                auto* player = Objects().CreateObjectFromFile<Player>(kHero);
                gEngine->GetWorld()->AddEntity(player, WorldCoords(WorldVec3(region, Vec3(10.0f + 2.0f * host, 0, 10))));
                players[host] = player->GetObjectId();
            });
        Replicate();
    }

    // What the machine's controller of the player issues through the roads a
    // replayed action takes (a pick-up, a stun's action, its release, the
    // idle after it): the commands it queues here and the packets it sends.
    size_t Issued(int machine, int owner) {
        return OnPeer(machine, [&] {
            NetworkConnectionManager& connections = *gEngine->GetNetworkConnectionManager();
            auto* player = Objects().GetObject<Player>(players[owner]);
            auto* controller = Objects().CreateObject<ControllerPlayer>("ControllerPlayer");
            controller->AttachParent(players[owner]);
            controller->Update(0);  // the states are made
            connections.Clear();
            const size_t queued = player->GetNumQueuedCommands();
            controller->PickupItem(0x00000FFF);
            controller->SetState("Stunned", ControllerAIStateData());
            controller->SetState("Idle", ControllerAIStateData());  // the stun's release
            const size_t issued = connections.GetSentPackets().size() + player->GetNumQueuedCommands() - queued;
            Objects().DestroyObjectEx(controller, "test", __LINE__);
            Network().ClearInboxes();
            return issued;
        });
    }

    uint32_t players[2] = {};
};

TEST_F(ControllerCharacterCopies, OnlyTheOwningMachineIssuesACharactersCommands) {
    const struct {
        int machine, owner;
        size_t issued;
        const char* why;
    } cases[] = {
        {kServer, kServer, 5, "the server's own player: its stun's release queued here; it, the pick-up (run here as it is sent) and 2 actions sent"},
        {kClient, kClient, 4, "a client's own player: 2 commands and 2 actions sent to the server"},
        {kServer, kClient, 0, "the server's copy of the client's player: its owner sends them"},
        {kClient, kServer, 0, "the client's copy of the server's player: the server sends them"},
    };
    for (const auto& c : cases) EXPECT_EQ(Issued(c.machine, c.owner), c.issued) << c.why;
}

}  // namespace
}  // namespace GAME::test
