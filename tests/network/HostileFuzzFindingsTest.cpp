// What the hostile client's fuzz target found, each a game of its own: a
// client's player the server no longer lists stays out of its world, and a
// command of a player whose copy is out of the server's world reaches no
// machine before the server performs it, nor does a level its machine sets
// meanwhile, a list the server's copy could not take before its
// announcement never replaces the account's items, and an account's item
// whose id another object holds when its character comes back is restored
// under an id of the server's, the purchase the books remember of it with it.
#include "tests/network/SettledGame.h"

#include <cmath>
#include <functional>
#include <string>

#include "Engine/World.h"
#include "Game/core/ActivityManager.h"
#include "Game/network/NetworkRegionLoader.h"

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
    // Client 1 is cut off and comes back as a character new to the session:
    // its machine renames its player, changes what it holds first if asked,
    // and announces it.
    void ComeBackAs(const std::u16string& name, const std::function<void(Player&)>& change = {}) {
        LeaveAndJoinAgain(kHostile);
        Pump();
        OnPeer(kHostile, [&] {
            Player* me = Objects().GetObject<Player>(players[kHostile]);
            me->SetPlayerName(name);
            if (change) change(*me);
        });
        AnnounceHostileAgain();
        Settle();
    }
    // Where each machine shows client 1's item: held by its player, lying, or gone.
    std::string Places(uint32_t item) {
        std::string places;
        for (int host = 0; host < NumPeers(); ++host)
            places += OnPeer(host, [&] {
                const Player* player = Objects().GetObject<Player>(players[kHostile]);
                const auto* found = Objects().GetObject<Item>(item);
                return std::string(" h") + std::to_string(host) + ":" +
                       (player && player->HasItem(item) ? "held" : found && found->IsInWorld() ? "lying" : "gone");
            });
        return places;
    }
    // Each machine's level and experience of the player.
    std::string Levels(uint32_t player) {
        std::string levels;
        for (int host = 0; host < NumPeers(); ++host)
            levels += OnPeer(host, [&] {
                const Player* copy = Objects().GetObject<Player>(player);
                return " h" + std::to_string(host) + ":" +
                       (copy ? std::to_string(copy->GetCharLevel()) + "/" + std::to_string(copy->GetExperiencePoints())
                             : std::string("none"));
            });
        return levels;
    }
    static std::string Everywhere(const char* place) {
        return std::string(" h0:") + place + " h1:" + place + " h2:" + place;
    }
    // A row of a table begins on a fresh settled game; client 1's ring, or a
    // potion given it, is the item the row plays with.
    template <class Row>
    uint32_t BeginRow(const Row& row, const Row& first, bool potion) {
        if (&row != &first) PlayAnew();
        if (!potion) return kHostileHeldToken;
        ItemReplicaInfo given;
        given.baseName = kHostilePotion;
        return GiveItem(kHostile, given);
    }
    // The lines every machine logged since the last call that refuse or answer anything.
    std::string RefusalsAndAnswers() {
        std::string lines;
        for (int host = 0; host < NumPeers(); ++host)
            OnPeer(host, [&] {
                for (const LogLine& line : gEngine->GetLogLines())
                    if (line.text.find("answered") != std::string::npos)
                        lines += "h" + std::to_string(host) + ": " + line.text + "\n";
            });
        return lines + Refusals();
    }
    // A frame as the host plays one on every machine (its world, then its
    // game and activities), the moment's deed on each, then the deliveries
    // and a replication round.
    // A machine that is `slow` runs its world alone.
    void PlayFrame(const std::function<void(int)>& deed, int slow = -1) {
        for (int host = 0; host < NumPeers(); ++host)
            OnPeer(host, [&] {
                gEngine->GetWorld()->Update(33);
                if (host != slow) gGameEngine->Update(33);
                deed(host);
            });
        Pump();
        Replicate();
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
        BeginRow(row, rows[0], false);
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

// Client 1 teleports its player honestly, on a machine slow to load (its
// game runs only once the server's copy left the world), and, in the frames
// around its arrival, drops an item or uses one: while the server's copy is
// out of its world the command waits there, and every machine performs it as
// the server does, with no line and no answer anywhere.
TEST_F(HostileFuzzFindings, ACommandAroundAnHonestTeleportsArrivalPlaysEverywhereAsTheServerPerformsIt) {
    enum class When { Loading, WithItsLoadedState, TheDeliveryAfter, Placed };
    struct Row {
        When when;
        bool use;
        bool landsOut;  // the server's copy is out of its world as the command lands
        const char* why;
    } rows[] = {
        {When::Loading, false, true, "a drop while its regions load"},
        {When::WithItsLoadedState, false, true, "a drop in the delivery of its state 47 (regions loaded)"},
        {When::TheDeliveryAfter, false, false, "a drop in the delivery after its state 47: the copy was placed"},
        {When::Placed, false, false, "a drop in the frame its machine placed its player"},
        {When::WithItsLoadedState, true, true, "a potion used in the delivery of its state 47"},
        {When::Placed, true, false, "a potion used in the frame its machine placed its player"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const uint32_t item = BeginRow(row, rows[0], row.use);
        const uint32_t player = players[kHostile];
        Settle();
        EXPECT_EQ(RefusalsAndAnswers(), "");
        OnPeer(kHostile, [] { gGameEngine->InitiatePlayerTeleport(20, 0, 30); });
        bool sent = false, wasOut = false, landed = false;
        int loadedFrame = -1;
        for (int frame = 0; frame < 400; ++frame) {
            PlayFrame([&](int host) {
                if (host != kHostile || sent) return;
                const auto* loader =
                    static_cast<const NetworkRegionLoaderClient*>(gGameEngine->FindNRLoader(player));
                if (loadedFrame < 0 && loader && loader->GetLocalState() == NRLoaderState_Done) loadedFrame = frame;
                bool now = false;
                switch (row.when) {
                    case When::Loading: now = wasOut; break;
                    case When::WithItsLoadedState: now = loadedFrame == frame; break;
                    case When::TheDeliveryAfter: now = loadedFrame >= 0 && frame == loadedFrame + 1; break;
                    case When::Placed:
                        now = std::fabs(Objects().GetObject<Player>(player)->GetPosition().ToWorldSpace().x - 20.0f) < 0.01f;
                        break;
                }
                if (!now) return;
                Player* own = Objects().GetObject<Player>(player);
                own->Enqueue(row.use ? static_cast<ActorConfigCommand*>(new UseItemConfigCmd(player, item, true))
                                     : new DropItemConfigCmd(player, item, 1.0f, 0.0f));
                sent = true;
            }, wasOut ? -1 : kHostile);
            if (sent && !landed) {
                landed = true;
                EXPECT_EQ(!InServerWorld(player), row.landsOut) << "the server's copy out of its world as it landed";
            }
            wasOut = wasOut || !InServerWorld(player);
        }
        ASSERT_TRUE(sent);
        const Census census = Settle();
        EXPECT_EQ(census.error, "");
        EXPECT_TRUE(InServerWorld(player));
        EXPECT_EQ(Places(item), Everywhere(row.use ? "gone" : "lying"));
        EXPECT_EQ(RefusalsAndAnswers(), "");
    }
}

// Client 1 asks the server to teleport its player and never says its regions
// loaded (the server's copy stays out of its world for up to a minute), then
// drops an item it holds: no machine shows it dropped while the server's
// copy holds it; the server performs the drop once it has placed the player
// and runs its world, and every machine with it, in the server's order.
TEST_F(HostileFuzzFindings, ADropWhileAForgedTeleportHoldsItsPlayerOutOfTheWorldWaitsForTheServer) {
    const struct {
        bool potion;
        bool usedOncePlaced;
        const char* why;
    } rows[] = {
        {false, false, "the ring it holds dropped"},
        {true, true, "a potion dropped, then used once the copy is placed, before its world ran: the drop first"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        const uint32_t item = BeginRow(row, rows[0], row.potion);
        const uint32_t player = players[kHostile];
        Settle();
        OnPeer(kHostile, [&] { gGameEngine->CtoS_StartTeleportOutbound(player, 20, 0, 30); });
        Pump();
        ServerWaits(1000);
        ASSERT_FALSE(InServerWorld(player));
        Drop(kHostile, item);
        Play();
        EXPECT_EQ(Places(item), Everywhere("held")) << "shown dropped before the server performed it";
        ServerWaits(61000);
        ASSERT_TRUE(InServerWorld(player));
        if (row.usedOncePlaced) {
            OnPeer(kHostile, [&] { Objects().GetObject<Player>(player)->Enqueue(new UseItemConfigCmd(player, item, true)); });
            Pump();
        }
        // Two frames, no replica yet (the server's would show the item anew).
        Frame();
        Frame();
        EXPECT_EQ(Places(item), Everywhere("lying")) << "performed in another order than the server's";
        const Census census = Settle();
        EXPECT_EQ(census.error, "");
        EXPECT_EQ(Places(item), Everywhere("lying"));
    }
}

// Client 1 plays a character new to the session that brought level 3 (its
// account allows up to that), asks the server to teleport its player and
// never says its regions loaded, then lowers its level and sells a ring at
// the merchant: while the server's copy is out of its world it takes no
// replica, and no machine is shown a level it did not take, while the sale
// the server performs reaches every machine; once the server placed it,
// every machine shows the level with it. The honest twin: set while the
// copy is in the world, the level reaches every machine at once.
TEST_F(HostileFuzzFindings, ALevelSetWhileAForgedTeleportHoldsItsPlayerOutOfTheWorldShowsAsTheServerTakesIt) {
    const struct {
        bool teleport;
        const char* why;
    } rows[] = {
        {false, "set while the server's copy is in its world"},
        {true, "set while the server's teleport holds its copy out of its world"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        BeginRow(row, rows[0], false);
        Settle();
        const uint32_t player = OnPeer(kHostile, [&] {
            Player* first = Objects().GetObject<Player>(players[kHostile]);
            gEngine->GetWorld()->RemoveEntity(first);
            Objects().DestroyObjectEx(first, "test", __LINE__);
            auto* made = Objects().CreateObjectFromFile<Player>(kHostileHero);
            made->SetPlayerName(u"P1b");
            made->GetExperienceLevelControl().SetLevelAndExperience(3, 300);
            PlaceBeside(kHostile, made);
            gGameEngine->GetPlayerManagerClient()->SetMainPlayer(made->GetObjectId());
            return made->GetObjectId();
        });
        players[kHostile] = player;
        Pump();
        Replicate();
        OnPeer(kHostile, [&] { Announce(player); });
        Pump();
        Settle();
        ASSERT_EQ(Levels(player), Everywhere("3/300"));
        const uint32_t valuable = GiveValuable(*this).objectId;
        WalkToMerchant();
        Settle();
        if (row.teleport) {
            OnPeer(kHostile, [&] { gGameEngine->CtoS_StartTeleportOutbound(player, 20, 0, 30); });
            Pump();
            ServerWaits(1000);
            ASSERT_FALSE(InServerWorld(player));
        }
        OnPeer(kHostile, [&] { Objects().GetObject<Player>(player)->GetExperienceLevelControl().SetLevelAndExperience(2, 150); });
        SellAtMerchant(valuable);
        Play();
        EXPECT_EQ(Levels(player), row.teleport ? " h0:3/300 h1:2/150 h2:3/300" : Everywhere("2/150"));
        EXPECT_EQ(Places(valuable), Everywhere("gone")) << "sold, as the server performed it";
        EXPECT_EQ(OnPeer(kOther, [&] { return Objects().GetObject<Player>(player)->GetCurrentMoney(); }),
                  OnPeer(kServer, [&] { return Objects().GetObject<Player>(player)->GetCurrentMoney(); }));
        ServerWaits(61000);
        ASSERT_TRUE(InServerWorld(player));
        EXPECT_EQ(Settle().error, "");
        EXPECT_EQ(Levels(player), Everywhere("2/150"));
    }
}

// Client 1 comes back after a cut with its player, whose machine lists under
// the id of the server's item lying on the ground an item of its own and no
// longer lists one the account holds (thrown away there, no word sent): the
// server's copy, spawned before its announcement, could not apply that list
// (the id is another object's there). Once admitted the account is the
// truth: the copy keeps the account's items, now and frames later, and every
// machine shows them. The honest twin: its machine lists what the account holds.
TEST_F(HostileFuzzFindings, AListAnUnbookedCopyCouldNotApplyLeavesTheAccountAlone) {
    struct Row {
        bool lying;
        const char* why;
    } rows[] = {
        {false, "its machine lists what the account holds"},
        {true, "its list names an id another object holds here, and lacks the account's item"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const uint32_t kept = BeginRow(row, rows[0], false);
        Settle();
        // The server's item, lying: its machine has not heard of it yet.
        const uint32_t lying = PlaceBesidePlayer(kOther);
        if (row.lying)
            OnPeer(kHostile, [&] {
                Player* me = Objects().GetObject<Player>(players[kHostile]);
                me->TakeItemFromCharacter(kept);
                Objects().DestroyObjectEx(Objects().GetObject(kept), "test", __LINE__);
                ItemReplicaInfo forged;
                forged.baseName = kHostileToken;
                forged.objectId = lying;
                me->GiveItemToCharacter(Item::CreateItem(forged));
            });
        // Back, its spawn sent just before its announcement.
        LeaveAndJoinAgain(kHostile);
        Pump();
        OnPeer(kHostile, [&] {
            ReplicationManager::Get()->Spawn(*Objects().GetObject<Player>(players[kHostile]));
            Announce(players[kHostile]);
        });
        Pump();
        for (int frame = 0; frame < 4; ++frame) Frame();
        const Census census = Settle();
        EXPECT_EQ(census.error, "");
        EXPECT_EQ(census.HolderOf(kept), HolderName(players[kHostile]));
        EXPECT_EQ(census.HolderOf(lying), "the ground");
    }
}

// Client 1 comes back from a cut as another character (a name new to the
// session, which brings its ring under the id the first one's account keeps),
// lets the ring fall and the server's player picks it up; then it loads its
// first character anew: that account's ring, whose id the server's player's
// ring holds now, comes back under an id of the server's, and its machine is
// given it. The honest twin: the ring stays with the second character, whose
// copy goes with it, and the first one's comes back under its own id.
TEST_F(HostileFuzzFindings, AnAccountsItemWhoseIdAnotherItemHoldsNowComesBackUnderAnIdOfTheServers) {
    struct Row {
        bool passedOn;
        const char* why;
    } rows[] = {
        {false, "the second character keeps the ring: its id is free again when the first comes back"},
        {true, "the server's player holds the ring under the id the first character's account keeps"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const uint32_t ring = BeginRow(row, rows[0], false);
        const ItemReplicaInfo description = OnPeer(kHostile, [&] { return Objects().GetObject<Item>(ring)->GetItemReplicaInfo(); });
        ComeBackAs(u"P1b");
        if (row.passedOn) {
            Drop(kHostile, ring);
            Settle();
            PickUp(kServer, ring);
            Settle();
            ASSERT_EQ(Carried(kServer, players[kServer], description), 1u);
        }
        MakeHostilePlayerAnew(false, u"P1");
        const Census census = Settle();
        EXPECT_EQ(census.error, "");
        ItemReplicaInfo alike = description;
        const auto carriedAlike = [&](int host) {
            return OnPeer(host, [&] {
                size_t count = 0;
                for (uint32_t id : Objects().GetObject<Player>(players[kHostile])->GetInventoryItems()) {
                    alike.objectId = id;
                    count += Objects().GetObject<Item>(id)->GetItemReplicaInfo() == alike;
                }
                return count;
            });
        };
        EXPECT_EQ(carriedAlike(kServer), 1u);
        EXPECT_EQ(carriedAlike(kHostile), 1u);
        EXPECT_EQ(census.HolderOf(ring), HolderName(row.passedOn ? players[kServer] : players[kHostile]));
    }
}

// Client 1 buys a potion of the merchant, is cut off and comes back as
// another character (a name new to the session), which brings a token under
// the potion's id (a modified machine: a character new to the session
// brings what it holds) and lets it fall; then it loads its first character
// anew, whose potion comes back under an id of the server's, and picks the
// token up. A sale word of a fixed good given back is paid the potion's price
// only for the potion: the purchase the books remember follows it to its new
// id, and the token fetches the merchant's own price (none: it stays). The
// honest twin: the second character keeps the potion, the first one's comes
// back under its own id and is given back for what it cost.
TEST_F(HostileFuzzFindings, APurchaseFollowsItsItemToAnIdOfTheServers) {
    struct Row {
        bool forged;
        bool sellToken;
        bool refunded;
        const char* why;
    } rows[] = {
        {false, false, true, "the potion comes back under its own id: given back for what it cost"},
        {true, true, false, "a token under the id the potion had is no potion bought"},
        {true, false, true, "the potion under an id of the server's is the one bought"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        BeginRow(row, rows[0], false);
        SellAValuable(*this);
        Settle();
        const MarketClientItem& good = *Listing(kHostile)->GetFixedItems().at(0);
        const uint32_t cost = good.cost;
        const std::string record = good.description.baseName;
        BuyFirstFixedGood(*this, merchant);
        Settle();
        const auto serverHeld = [&](const std::string& name) {
            return OnPeer(kServer, [&] {
                for (uint32_t id : Objects().GetObject<Player>(players[kHostile])->GetInventoryItems())
                    if (Objects().GetObject<Item>(id)->GetObjectName() == name) return id;
                return 0u;
            });
        };
        const uint32_t potion = serverHeld(record);
        ASSERT_NE(potion, 0u);
        ComeBackAs(u"P1b", [&](Player& me) {
            if (!row.forged) return;
            me.TakeItemFromCharacter(potion);
            Objects().DestroyObjectEx(Objects().GetObject(potion), "test", __LINE__);
            ItemReplicaInfo token;
            token.baseName = kHostileToken;
            token.objectId = potion;
            me.GiveItemToCharacter(Item::CreateItem(token));
        });
        if (row.forged) {
            Drop(kHostile, potion);
            Settle();
        }
        MakeHostilePlayerAnew(false, u"P1");
        WalkToMerchant();
        Settle();
        if (row.forged) {
            PickUp(kHostile, potion);
            Settle();
        }
        const uint32_t sold = row.sellToken ? potion : serverHeld(record);
        ASSERT_EQ(OnPeer(kServer, [&] { return Objects().GetObject<Player>(players[kHostile])->HasItem(sold); }), true);
        const uint32_t before = Money(kServer, players[kHostile]);
        // Its machine's sale word of a fixed good given back, then the item leaves its bag.
        OnPeer(kHostile, [&] {
            Player* me = gGameEngine->GetMainPlayer();
            gGameEngine->GetNetworkInterface()->C2S_MarketSellBack(merchant, 0, 0, MarketServer::kRefundIndex,
                                                                  me->GetObjectId());
            me->Enqueue(new RemoveInventoryItemConfigCmd(me->GetObjectId(), sold));
        });
        Pump();
        const Census census = Settle();
        EXPECT_EQ(census.error, "");
        EXPECT_EQ(Money(kServer, players[kHostile]) - before, row.refunded ? cost : 0u);
    }
}

}  // namespace
}  // namespace GAME::test
