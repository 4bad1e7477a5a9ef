// What the hostile client's fuzz target found, each a game of its own: a
// client's player the server no longer lists stays out of its world.
#include "tests/network/SettledGame.h"

#include <string>

#include "Engine/World.h"
#include "Game/core/ActivityManager.h"

namespace GAME::test {
namespace {

class HostileFuzzFindings : public SettledGame {
public:
    // The server's clock runs on alone: its activities give up on an answer.
    void ServerWaits(int ms) {
        for (int step = 0; step < 16; ++step) OnPeer(kServer, [&] { gGameEngine->Update(ms / 4 + 1); });
        Pump();
    }
    size_t ServerCarried(uint32_t player) {
        return OnPeer(kServer, [&] {
            const Player* copy = Objects().GetObject<Player>(player);
            return copy ? copy->GetInventoryItems().size() : size_t{0};
        });
    }
    bool InServerWorld(uint32_t player) {
        return OnPeer(kServer, [&] {
            const Player* copy = Objects().GetObject<Player>(player);
            return copy && copy->IsInWorld();
        });
    }
};

// Client 1 asks the server to teleport its player (the server takes its
// copy out of the world) and, before its machine says the regions are
// loaded, loads its character anew, with or without a cut: the copy it
// replaced goes with its account (no destroy of its machine's reaches a copy
// out of the world), and the server, given up on the answer, places no
// player it no longer lists; what it held is the account's. The honest twin:
// back after a cut with its player, listed again, it arrives.
TEST_F(HostileFuzzFindings, ATeleportGivenUpPlacesNoPlayerTheServerNoLongerLists) {
    struct Row {
        bool cut;
        bool anew;
        const char* why;
    } rows[] = {
        {true, false, "back with its player: listed again, it arrives"},
        {false, true, "loaded anew without a cut: the copy it replaced goes"},
        {true, true, "back with a character loaded anew: the first goes"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        if (&row != &rows[0]) {
            TearDown();
            SetUp();
        }
        Settle();
        const uint32_t first = players[kHostile];
        const size_t carried = ServerCarried(first);
        ASSERT_GT(carried, 0u);
        Network().Hold(kHostile);  // its machine never answers the teleport
        OnPeer(kHostile, [&] { gGameEngine->CtoS_StartTeleportOutbound(first, 20, 0, 30); });
        Pump();
        ASSERT_EQ(OnPeer(kServer, [] { return ActivityManager::Get()->GetNumActive() + ActivityManager::Get()->GetNumPending(); }),
                  1u);
        ServerWaits(1000);  // it departs, and waits for its machine
        ASSERT_FALSE(InServerWorld(first));
        if (row.cut) {
            Network().Release(kHostile);
            CutAndReturnHostile(row.anew);
            ServerWaits(61000);
        } else {
            MakeHostilePlayerAnew(false);  // what the server sends it still waits
            ServerWaits(61000);
            Network().Release(kHostile);
        }
        const Census census = Settle();
        EXPECT_EQ(census.error, "");
        EXPECT_EQ(InServerWorld(first), !row.anew);
        if (row.anew) {
            EXPECT_FALSE(OnPeer(kServer, [&] { return Objects().GetObject<Player>(first) != nullptr; }));
        }
        EXPECT_EQ(ServerCarried(players[kHostile]), carried) << "the account's items, on the player it plays";
    }
}

}  // namespace
}  // namespace GAME::test
