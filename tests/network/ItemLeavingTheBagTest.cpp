// An item leaving a client player's bag by that machine's word (the command
// its inventory sends after a sale at the cursor, or a sack with no room)
// is judged by the books from the replica that shows it gone, as any item
// its machine lets go of: the command alone takes nothing from the server's
// copy, so a sale is paid and a modified client's word destroys nothing.
#include "tests/network/SettledGame.h"

#include <string>

namespace GAME::test {
namespace {

class ItemLeavingTheBag : public SettledGame {};

// Client 1 sells a valuable at the merchant as its inventory cursor does:
// the sale on its machine, then the command that takes it out of the bag,
// which the server reads and runs its frame on before the replica that
// shows the sale arrives. The honest twin: the replica first.
TEST_F(ItemLeavingTheBag, ASaleAtTheCursorIsPaid) {
    for (bool commandFirst : {true, false}) {
        SCOPED_TRACE(commandFirst ? "the command before the replica" : "the replica before the command");
        PlayAnew();
        valuable = GiveValuable(*this);
        WalkToMerchant();
        const Census before = Settle();
        ASSERT_EQ(before.error, "");
        Refusals();
        const auto leaveTheBag = [&] {
            OnPeer(kHostile, [&] {
                Player* me = gGameEngine->GetMainPlayer();
                me->Enqueue(new RemoveInventoryItemConfigCmd(me->GetObjectId(), valuable.objectId));
            });
        };
        const uint32_t paid = OnPeer(kHostile, [&] {
            const uint32_t had = gGameEngine->GetMainPlayer()->GetCurrentMoney();
            EXPECT_TRUE(gGameEngine->PlayerSaleRequest(merchant, valuable.objectId, false));
            return gGameEngine->GetMainPlayer()->GetCurrentMoney() - had;
        });
        if (commandFirst) {
            // It reaches the server, which runs its frame before the replica comes.
            leaveTheBag();
            Pump();
            Frame();
        }
        Replicate();
        if (!commandFirst) leaveTheBag();
        Pump();
        const Census after = Settle();
        EXPECT_EQ(after.error, "");
        EXPECT_EQ(Refusals(), "");
        EXPECT_NE(paid, 0u);
        EXPECT_EQ(after.purses.at(players[kHostile]), before.purses.at(players[kHostile]) + paid) << "the sale is paid";
        EXPECT_EQ(after.Count(kValuable), before.Count(kValuable) - 1) << "the merchant has it";
    }
}

// A modified client sends the command for an item its player carries, far
// from any merchant, and its machine shows the item gone or (a client that
// does not perform its own command) still carried: nothing is destroyed;
// the item falls where the player stands, or stays in its bag, alike on
// every machine.
TEST_F(ItemLeavingTheBag, AClientsWordAloneDestroysNothing) {
    for (bool performed : {true, false}) {
        SCOPED_TRACE(performed ? "its machine performs the command" : "its machine keeps the item");
        PlayAnew();
        const Census before = Settle();
        ASSERT_EQ(before.error, "");
        Refusals();
        if (performed) {
            OnPeer(kHostile, [&] {
                Player* me = gGameEngine->GetMainPlayer();
                me->Enqueue(new RemoveInventoryItemConfigCmd(me->GetObjectId(), kHostileHeldToken));
            });
        } else {
            CommandFromHostile(new RemoveInventoryItemConfigCmd(players[kHostile], kHostileHeldToken));
        }
        Pump();
        const Census after = Settle();
        EXPECT_EQ(after.error, "");
        EXPECT_EQ(after.Count(kHostileRing), before.Count(kHostileRing)) << "the ring is one";
        EXPECT_NE(after.HolderOf(kHostileHeldToken), "nobody");
    }
}

}  // namespace
}  // namespace GAME::test
