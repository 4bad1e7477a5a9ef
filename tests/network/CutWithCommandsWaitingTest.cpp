// What the server performs for a host as it is cut off (the commands its
// machine sent just before, waiting in the server's inbox) reaches the
// machines that stay, though they let go of that host's player, and what it
// carried, when they heard it left.
#include "tests/network/SettledGame.h"

#include <string>

#include "Engine/ReplicationManager.h"

namespace GAME::test {
namespace {

class CutWithCommandsWaiting : public SettledGame {};

// Client 1 picks up an item the server made (sent to every machine as lying)
// and drops it in the next round, the drop still in the server's inbox when
// client 1 is cut off; the server performs it as client 1 leaves, and client
// 1 comes back with its player or with one it loads anew. Settled, every
// machine shows the item where the server has it. The honest twins: the server runs its
// frame before the cut (the drop reaches client 2 with it), and client 1's
// own token, which was never sent as lying, dropped the same way.
TEST_F(CutWithCommandsWaiting, AnItemDroppedAsItsHostLeavesLiesOnEveryMachine) {
    struct Row {
        const char* why;
        bool serverItem;  // picked up from the ground, else client 1's own token
        bool serverFrame;  // the server runs a frame before the cut
        bool anew;         // back with a character loaded anew
    };
    const Row rows[] = {
        {"a pick-up dropped, the drop waiting at the cut", true, false, false},
        {"the same, back with a character loaded anew", true, false, true},
        {"the server ran the drop before the cut", true, true, false},
        {"client 1's own token dropped, the drop waiting at the cut", false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        PlayAnew();
        uint32_t item = kHostileHeldToken;
        if (row.serverItem) {
            item = PlaceBesidePlayer(kHostile);
            Settle();
            OnPeer(kHostile, [&] {
                Objects().GetObject<Player>(players[kHostile])->Enqueue(new CharPickUpConfigCmd(players[kHostile], item));
            });
            Pump();
            Frame();  // every machine performs the pick-up
        }
        const Census before = Count();
        Refusals();
        OnPeer(kHostile, [&] {
            Objects().GetObject<Player>(players[kHostile])->Enqueue(new DropItemConfigCmd(players[kHostile], item, 1.0f, 0.0f));
            ReplicationManager::Get()->Update();
        });
        if (row.serverFrame) {
            Network().DeliverFirst(kServer);
            OnPeer(kServer, [] { gEngine->GetWorld()->Update(33); });
        }
        CutAndReturnHostile(row.anew);
        const Census after = Settle();
        EXPECT_EQ(after.error, "");
        EXPECT_EQ(Refusals(), "");
        // Dropped, or back in client 1's bag as its machine brings it: alike everywhere.
        EXPECT_NE(after.HolderOf(item), "nobody");
        EXPECT_EQ(after.Count(row.serverItem ? kHostileToken : kHostileRing),
                  before.Count(row.serverItem ? kHostileToken : kHostileRing));
    }
}

}  // namespace
}  // namespace GAME::test
