// The roads honest players take in network play, each played by every kind
// of peer it concerns (the server's player, a client, a client that joined
// again) and cut at every step where a cut can fall, then settled
// (replicated until nothing changes) and counted on every machine and the
// books: nothing made, nothing lost, no refusal; and the census itself, with
// the replicas a modified client might send along those roads, counted the
// same way.
#include "tests/network/SettledGame.h"

#include <functional>

#include "Engine/ReplicationManager.h"
#include "Game/controllers/ControllerCharacter.h"
#include "Game/controllers/ControllerPlayer.h"
#include "Game/items/OneShot.h"
#include "Game/quests/RewardActions.h"
#include "Game/quests/WorldObjectActions.h"
#include "Game/world/FixedItemContainer.h"
#include "Game/world/FixedItemTeleport.h"

namespace GAME::test {
namespace {

class HonestRoads : public SettledGame {
public:
    // On every machine, a quest that takes client 1's ring once it fires.
    void LoadRingTakingQuest() {
        for (int host = 0; host < NumPeers(); ++host)
            OnPeer(host, [&] {
                LoadQuestThatWaits("Quests/Takes.qst", [&](Trigger& trigger) {
                    auto* take = new Action_RemoveItemFromInventory(trigger.GetId(), nullptr);
                    take->SetItemName(kHostileRing);
                    trigger.AddAction(take);
                });
            });
    }
    // A game of its own in which client 1 sold a valuable (it can pay) and
    // every machine settled: the merchant's first fixed good, for a road to buy.
    struct GoodToBuy {
        Census before;
        const MarketClientItem* listed;
        std::string name;
        int64_t cost;
    };
    GoodToBuy PlayAnewWithAValuableSold() {
        PlayAnew();
        SellAValuable(*this);
        GoodToBuy good{Settle(), Listing(kHostile)->GetFixedItems().at(0).get(), {}, 0};
        good.name = good.listed->description.baseName;
        good.cost = good.listed->cost;
        return good;
    }
    // Client 1's player buys it at its window.
    void BuyAtTheWindow(const GoodToBuy& good) {
        EXPECT_TRUE(OnPeer(kHostile, [&] { return gGameEngine->PlayerPurchaseRequest(merchant, good.listed->itemId); }));
    }
};

// The census names what the machines or the books disagree on, though every
// total balances: each row plants one disagreement on a settled game, and
// takes it back after (the last two leave theirs: client 1's is named first).
TEST_F(HonestRoads, TheCensusFindsWhatTheMachinesDisagreeOn) {
    ASSERT_EQ(Settle().error, "");
    ItemReplicaInfo ring;
    ring.baseName = kHostileRing;
    const uint32_t held = GiveItem(kOther, ring);
    ASSERT_EQ(Settle().error, "");
    const std::string other = HolderName(players[kOther]);
    const uint32_t stray =
        OnPeer(kOther, [&] { return Objects().CreateObjectFromFile<Player>(kHostileHero)->GetObjectId(); });
    struct Row {
        std::function<void()> plant, undo;
        std::string error;
        const char* why;
    } rows[] = {
        {[&] { OnPeer(kHostile, [&] { Objects().GetObject<Player>(players[kOther])->AddMoney(5); }); },
         [&] { OnPeer(kHostile, [&] { Objects().GetObject<Player>(players[kOther])->SubtractMoney(5); }); },
         other + " holds " + std::to_string(kOtherGold) + " gold on h0 and " + std::to_string(kOtherGold + 5) +
             " on h1",
         "a purse that differs on one machine"},
        {[&] {
             OnPeer(kOther, [&] {
                 auto* item = Objects().GetObject<Item>(held);
                 gEngine->GetWorld()->AddEntity(item, Objects().GetObject<Player>(players[kOther])->GetCoords());
             });
         },
         [&] { OnPeer(kOther, [&] { gEngine->GetWorld()->RemoveEntity(Objects().GetObject<Item>(held)); }); },
         "h2: item " + HolderName(held).substr(7) + " (" + kHostileRing + ") is both held by " + other +
             " and on the ground",
         "an item in two places on one machine"},
        {[&] {
             OnPeer(kOther, [&] {
                 gEngine->GetWorld()->AddEntity(Objects().GetObject<Player>(stray),
                                                Objects().GetObject<Player>(players[kOther])->GetCoords());
             });
         },
         [&] { OnPeer(kOther, [&] { gEngine->GetWorld()->RemoveEntity(Objects().GetObject<Player>(stray)); }); },
         "h2: player " + HolderName(stray).substr(7) + " is in the world, and not on h0's list",
         "a player no books count (a copy the server let go of, left in a world)"},
        {[&] { OnPeer(kServer, [&] { gGameEngine->GetPlayerManagerServer()->GetBooks().Give(players[kOther], 100); }); },
         nullptr,
         other + " holds " + std::to_string(kOtherGold + 100) + " gold on h0 and " + std::to_string(kOtherGold) +
             " on h1",
         "gold the server gave that no machine was told of"},
        {[&] {
             OnPeer(kHostile, [&] {
                 gGameEngine->GetMainPlayer()->TakeItemFromCharacter(kHostileHeldToken);
                 Objects().DestroyObjectEx(Objects().GetObject(kHostileHeldToken), "test", __LINE__);
             });
         },
         nullptr,
         "item " + HolderName(kHostileHeldToken).substr(7) + " (" + kHostileRing + ") is held by " +
             HolderName(players[kHostile]) + " on h0, and not on h1",
         "an item a client's machine let go of by no road, not answered yet"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        row.plant();
        EXPECT_EQ(Count().error, row.error);
        if (!row.undo) continue;
        row.undo();
        EXPECT_EQ(Count().error, "") << "taken back";
    }
}

// What client 1's machine lets go of leaves the game by the road that tells
// the server: a ring its own quest took (whether or not the server's copy of
// that quest fired too) and a trinket sold to the merchant. A ring or a
// potion gone from its machine by no road the server hears of is still the
// player's: its machine is given it back, and nothing falls or is lost.
TEST_F(HonestRoads, AnItemGoneFromAClientsMachineByNoRoadComesBack) {
    // A trinket a merchant pays for, neither used up nor a quest's.
    constexpr const char* kTrinket = "Records/Test/Hostile/Trinket.dbr";
    enum class Road { None, Sold, ItsQuest, BothQuests };
    struct Row {
        const char* why;
        const char* record;
        Road road;  // every machine's quest takes rings; client 1's fires (and the server's, with both)
        bool back;
    };
    const Row rows[] = {
        {"a ring gone from its machine", kHostileRing, Road::None, true},
        {"a potion gone from its machine", kHostilePotion, Road::None, true},
        {"a ring its own quest took", kHostileRing, Road::ItsQuest, false},
        {"a ring its own quest took, the server's copy of the quest fired too", kHostileRing, Road::BothQuests, false},
        {"a trinket sold to the merchant on its machine", kTrinket, Road::Sold, false},
    };
    const auto fire = [] { QuestRepository::Get()->GetQuestAt(0)->GetQuestStepAtIndx(0)->GetTriggerOfIdx(0)->Fire(true); };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        if (&row != &rows[0]) PlayAnew();
        const bool quest = row.road == Road::ItsQuest || row.road == Road::BothQuests;
        if (quest) LoadRingTakingQuest();
        if (row.road == Road::Sold) {
            AddRecord(kTrinket, "Class = Item\nitemCost = 2000\nbitmap = ring.tex\n");
            WalkToMerchant();
        }
        ItemReplicaInfo item;
        item.baseName = row.record;
        const uint32_t given = GiveItem(kHostile, item);
        const Census before = Settle();
        ASSERT_EQ(before.error, "");
        if (row.road == Road::BothQuests) OnPeer(kServer, fire);
        uint32_t price = 0;
        if (row.road == Road::Sold) price = SellAtMerchant(given);
        OnPeer(kHostile, [&] {
            if (quest) {
                fire();
                return;
            }
            if (row.road == Road::Sold) return;
            gGameEngine->GetMainPlayer()->TakeItemFromCharacter(given);
            Objects().DestroyObjectEx(Objects().GetObject(given), "test", __LINE__);
        });
        const Census after = Settle();
        EXPECT_EQ(after.error, "");
        EXPECT_EQ(Refusals(), "");
        // The quest takes every ring the player carries (it has one from the start).
        const size_t left = row.back ? before.Count(row.record) : quest ? 0u : before.Count(row.record) - 1;
        EXPECT_EQ(after.Count(row.record), left);
        if (row.back) {
            EXPECT_EQ(after.HolderOf(given), HolderName(players[kHostile]));
        }
        if (row.road == Road::Sold) {
            EXPECT_NE(price, 0u);
            EXPECT_EQ(after.purses.at(players[kHostile]), before.purses.at(players[kHostile]) + price);
        }
        if (quest) UnloadQuests();
    }
}

// Client 1's player offers its ring in an open trade in the frame its own
// word on that ring leaves for the server: the trade, confirmed, takes it as
// its machine shows it, and nothing is refused.
TEST_F(HonestRoads, AnItemOfferedAsItsOwnWordTravelsIsOfferedAsItsMachineShows) {
    struct Row {
        const char* why;
        bool quest;    // the word: its quest's take, or else putting it on
        bool offered;  // its machine lets it be offered
    };
    const Row rows[] = {
        {"a ring its own quest took left its machine as the quest fired: offered no more", true, false},
        {"a ring put on: the server wears it first, and takes it off for the offer", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        if (&row != &rows[0]) PlayAnew();
        LoadRingTakingQuest();
        ASSERT_EQ(Settle().error, "");
        OpenTrade(kHostile, kOther);
        const bool offered = OnPeer(kHostile, [&] {
            Player& me = *gGameEngine->GetMainPlayer();
            if (row.quest)
                QuestRepository::Get()->GetQuestAt(0)->GetQuestStepAtIndx(0)->GetTriggerOfIdx(0)->Fire(true);
            else
                me.Enqueue(new AttachItemConfigCmd(me.GetObjectId(), kHostileHeldToken, EquipLocations::Finger));
            return gGameEngine->GetTradeManager()->HandleAddItemOutbound(Vec2(), kHostileHeldToken);
        });
        EXPECT_EQ(offered, row.offered);
        Pump();
        for (int host : {kHostile, kOther}) OnPeer(host, [] { gGameEngine->GetTradeManager()->HandleFinalizeTradeOutbound(); });
        Pump();
        const Census after = Settle();
        EXPECT_EQ(after.error, "");
        EXPECT_EQ(after.Count(kHostileRing), row.offered ? 1u : 0u) << "the partner's, once both confirmed";
        EXPECT_EQ(Refusals(), "");
        UnloadQuests();
    }
}

// The census counts every machine against what the game made: an item the
// server destroys or adds by no road, or gold in its own player's purse, is
// gone or come alike on every machine, and still named; the roads that make
// or use one up (loot that falls, a creature's gear that falls, a potion the
// server's player drinks, a share it takes) are not.
TEST_F(HonestRoads, TheCensusCountsWhatTheGameMadeAndUsedUp) {
    struct Row {
        const char* why;
        std::function<void(HonestRoads&)> act;  // on the server
        const char* named;                      // in the census's line; nullptr: it holds
    };
    const auto potion = [](HonestRoads& t) {
        ItemReplicaInfo drink;
        drink.baseName = kHostilePotion;
        drink.objectId = Objects().CreateObjectID();
        Item* made = Item::CreateItem(drink);
        gGameEngine->GetMainPlayer()->GiveItemToCharacter(made);
        t.MadeByTheGame(*made);
        return made->GetObjectId();
    };
    const Row rows[] = {
        {"the ground's token destroyed by no road",
         [](HonestRoads& t) {
             Item* token = Objects().GetObject<Item>(t.ground);
             gEngine->GetWorld()->RemoveEntity(token);
             Objects().DestroyObjectEx(token, "test", __LINE__);
         },
         "the game made 1 more of item Records/Test/Hostile/Token.dbr"},
        {"a token put on the ground by no road",
         [](HonestRoads& t) {
             ItemReplicaInfo token;
             token.baseName = kHostileToken;
             token.objectId = Objects().CreateObjectID();
             t.PlaceBeside(kServer, Item::CreateItem(token));
         },
         "on the ground on every machine, and the game never made it"},
        {"a potion of the server's player destroyed by no road",
         [&](HonestRoads& t) {
             const uint32_t id = potion(t);
             gGameEngine->GetMainPlayer()->TakeItemFromCharacter(id);
             Objects().DestroyObjectEx(Objects().GetObject(id), "test", __LINE__);
         },
         "the game made 1 more of item Records/Test/Hostile/Potion.dbr"},
        {"a potion the server's player drinks",
         [&](HonestRoads& t) { gGameEngine->GetMainPlayer()->UseInventoryItem(potion(t), true); }, nullptr},
        {"loot the world lets fall",
         [](HonestRoads& t) {
             ItemReplicaInfo ring;
             ring.baseName = kHostileRing;
             ring.objectId = Objects().CreateObjectID();
             gGameEngine->CreateItem(Objects().GetObject<Player>(t.players[kServer])->GetCoords(), ring);
         },
         nullptr},
        {"gold put in the server's player's purse by no road",
         [](HonestRoads&) { gGameEngine->GetMainPlayer()->AddMoney(100); }, "the players and the books hold"},
        {"a kill's share the server's player takes",
         [](HonestRoads&) {
             Bonus share;
             share.goldPoints = 100;
             gGameEngine->GetMainPlayer()->TakeBonus(share, false, PlayStatsLifeType::Potion);
         },
         nullptr},
        {"a relic the server's player sets in its ring",
         [](HonestRoads& t) {
             Player& me = *gGameEngine->GetMainPlayer();
             uint32_t ids[2] = {};
             for (const char* record : {kHostileRing, "Records/Test/Hostile/RingRelic.dbr"}) {
                 ItemReplicaInfo made;
                 made.baseName = record;
                 made.objectId = Objects().CreateObjectID();
                 Item* item = Item::CreateItem(made);
                 me.GiveItemToCharacter(item);
                 t.MadeByTheGame(*item);
                 ids[record == kHostileRing ? 0 : 1] = item->GetObjectId();
             }
             me.UseRelic(ids[1], ids[0]);
             EXPECT_EQ(Objects().GetObject(ids[1]), nullptr) << "the relic went into the ring";
         },
         nullptr},
        {"a gold pile the game made, made worth more by no road",
         [](HonestRoads& t) {
             ItemReplicaInfo pile;
             pile.baseName = kHostileGold;
             pile.objectId = Objects().CreateObjectID();
             pile.var1 = 100;
             Item* made = Item::CreateItem(pile);
             t.MadeByTheGame(*made);
             static_cast<OneShot_Gold*>(made)->SetGoldValue(200);
             t.PlaceBeside(kServer, made);
         },
         "the game made 1 more of item Records/Test/Hostile/Gold.dbr"},
        {"a sack of gold client 1's player opens, its machine and the server each performing the command",
         [](HonestRoads& t) {
             ItemReplicaInfo sack;
             sack.baseName = "Records/Test/Hostile/Sack.dbr";
             const uint32_t id = t.GiveItem(kHostile, sack);
             t.OnPeer(kHostile, [&] {
                 gGameEngine->GetMainPlayer()->Enqueue(new UseItemConfigCmd(t.players[kHostile], id, false));
             });
         },
         nullptr},
        {"a creature's gear that falls",
         [](HonestRoads& t) {
             ItemReplicaInfo ring;
             ring.baseName = kHostileRing;
             ring.objectId = Objects().CreateObjectID();
             auto* creature = Objects().GetObject<Monster>(t.monster);
             Item* gear = Item::CreateItem(ring);
             creature->GiveItemToCharacter(gear);
             creature->DropItem(gear, 0.5f, 0.5f);
         },
         nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        if (&row != &rows[0]) PlayAnew();
        for (int host = 0; host < NumPeers(); ++host)
            OnPeer(host, [] {
                AddRecord("Records/Test/Hostile/RingRelic.dbr",
                          "Class = ItemRelic\ncompletedRelicLevel = 1\nring = 1\nbitmap = ring.tex\n");
                AddRecord("Records/Test/Hostile/Sack.dbr", "Class = OneShot_Sack\nbonusGoldPoints = 100\n");
            });
        Frame();
        ASSERT_EQ(Settle().error, "");
        OnPeer(kServer, [&] { row.act(*this); });
        Frame();
        const Census after = Settle();
        if (row.named)
            EXPECT_NE(after.error.find(row.named), std::string::npos) << after.error;
        else
            EXPECT_EQ(after.error, "");
    }
}

// Whoever picks an item up keeps it on every machine, however it came to lie
// there: the census after settling finds it held by the picker everywhere.
TEST_F(HonestRoads, WhatAPlayerPicksUpItKeepsOnEveryMachine) {
    struct Case {
        int dropper;  // -1: the server placed it
        int picker;
        const char* why;
    };
    const Case cases[] = {
        {-1, kHostile, "a client picks up what the server placed"},
        {kOther, kHostile, "a client picks up what another client dropped"},
        {kOther, kServer, "the server's player picks up what a client dropped"},
        {kHostile, kOther, "the ring a client dropped, picked up by another client"},
        {-1, kServer, "the server's player picks up what the server placed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        uint32_t item = 0;
        if (c.dropper < 0) {
            item = PlaceBesidePlayer(c.picker);
            Settle();
        } else {
            ItemReplicaInfo ring;
            ring.baseName = kHostileRing;
            item = GiveItem(c.dropper, ring);
            Settle();
            Drop(c.dropper, item);
            const Census dropped = Settle();
            ASSERT_EQ(dropped.error, "");
            ASSERT_EQ(dropped.HolderOf(item), "the ground");
            // The picker walks up to where it lies.
            OnPeer(c.picker, [&] {
                Player* player = Objects().GetObject<Player>(players[c.picker]);
                player->SetCoords(Objects().GetObject<Item>(item)->GetCoords());
            });
            Settle();
        }
        const Census before = Count();
        PickUp(c.picker, item);
        const Census after = Settle();
        EXPECT_EQ(after.error, "");
        EXPECT_EQ(after.HolderOf(item), HolderName(players[c.picker]));
        EXPECT_EQ(after.items.size(), before.items.size()) << "nothing made, nothing lost";
        EXPECT_EQ(after.GetGold(), before.GetGold());
    }
    EXPECT_EQ(Refusals(), "");
}

// An item picked up into a bag is its keeper's on every machine: the
// machine that made it (its id's range) speaks for it no more, and its update
// of the item, as if it lay on the ground, changes nothing anywhere.
TEST_F(HonestRoads, AnItemInABagIsNotUpdatedByTheMachineThatMadeIt) {
    ItemReplicaInfo ring;
    ring.baseName = kHostileRing;
    const uint32_t item = GiveItem(kHostile, ring);
    Settle();
    Drop(kHostile, item);
    ASSERT_EQ(Settle().HolderOf(item), "the ground");
    OnPeer(kOther, [&] {
        Objects().GetObject<Player>(players[kOther])->SetCoords(Objects().GetObject<Item>(item)->GetCoords());
    });
    Settle();
    PickUp(kOther, item);
    const Census held = Settle();
    ASSERT_EQ(held.error, "");
    ASSERT_EQ(held.HolderOf(item), HolderName(players[kOther]));

    ReplicaUpdatePacket update;
    update.objectId = item;
    OnPeer(kHostile, [&] {
        const auto* made = Objects().GetObject<Item>(item);
        NetPacketOutBuffer bytes;
        const_cast<Item*>(made)->WriteReplicationData(bytes);
        update.data = bytes.GetBytes();
        update.coords = Objects().GetObject<Player>(players[kHostile])->GetCoords();
    });
    SendFromHostile(update);
    Pump();
    const Census after = Settle();
    EXPECT_EQ(after.error, "");
    EXPECT_EQ(after.HolderOf(item), HolderName(players[kOther]));
    EXPECT_EQ(after.items.size(), held.items.size());
}

// What lies in the world answers to the server and what a player holds to
// its host, whoever made it: client 1's replicas (a spawn, an update, a
// destroy) of an item it never made, of its ring held by its own player, of
// its ring client 2 picked up and of its ring lying on the ground change
// nothing on any machine, each with one line on the server.
TEST_F(HonestRoads, AClientSpeaksForNoItemByTheIdItMadeItUnder) {
    ItemReplicaInfo ring;
    ring.baseName = kHostileRing;
    const uint32_t held = GiveItem(kHostile, ring);
    const uint32_t taken = GiveItem(kHostile, ring);
    const uint32_t lying = GiveItem(kHostile, ring);
    Settle();
    Drop(kHostile, taken);
    Drop(kHostile, lying);
    ASSERT_EQ(Settle().HolderOf(taken), "the ground");
    OnPeer(kOther, [&] {
        Objects().GetObject<Player>(players[kOther])->SetCoords(Objects().GetObject<Item>(taken)->GetCoords());
    });
    Settle();
    PickUp(kOther, taken);
    const Census before = Settle();
    ASSERT_EQ(before.error, "");
    ASSERT_EQ(before.HolderOf(taken), HolderName(players[kOther]));
    ASSERT_EQ(before.HolderOf(lying), "the ground");

    // A gold pile of client 1's own making, beside its player, as its bytes
    // would stand: what the forgeries carry.
    ReplicaSpawnPacket pile;
    OnPeer(kHostile, [&] {
        ItemReplicaInfo gold;
        gold.baseName = kHostileGold;
        gold.objectId = Objects().CreateObjectID();
        Item* made = Item::CreateItem(gold);
        NetPacketOutBuffer bytes;
        made->WriteReplicationData(bytes);
        pile.objectId = made->GetObjectId();
        pile.className = made->GetClassInfo().GetName();
        pile.record = kHostileGold;
        pile.data = bytes.GetBytes();
        pile.coords = Objects().GetObject<Player>(players[kHostile])->GetCoords();
        Objects().DestroyObjectEx(made, "test", __LINE__);
    });
    struct Row {
        uint32_t item;
        const char* why;
    };
    const Row rows[] = {
        {pile.GetObjectId(), "an item the game never made"},
        {held, "its ring its own player holds"},
        {taken, "its ring another client's player holds"},
        {lying, "its ring lying on the ground"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        ReplicaSpawnPacket spawn = pile;
        spawn.objectId = row.item;
        ReplicaUpdatePacket update;
        update.objectId = row.item;
        update.coords = pile.coords;
        update.data = pile.data;
        ReplicaDestroyPacket destroy;
        destroy.objectId = row.item;
        for (NetPacket* forged : std::initializer_list<NetPacket*>{&spawn, &update, &destroy}) {
            OnPeer(kServer, [&] { log.Clear(); });
            SendFromHostile(*forged);
            Pump();
            const Census after = Settle();
            EXPECT_EQ(after.error, "");
            EXPECT_EQ(after.items.size(), before.items.size()) << "nothing made, nothing lost";
            for (const auto& [id, place] : before.items) EXPECT_EQ(after.HolderOf(id), before.HolderOf(id));
            EXPECT_EQ(after.GetGold(), before.GetGold());
            if (row.item == pile.GetObjectId() && forged != &spawn) continue;  // nothing here to speak of
            EXPECT_EQ(OnPeer(kServer, [&] { return log.Texts(1).size(); }), 1u) << "packet " << forged->GetType();
        }
    }
    // Client 1 asks to pick up the pile it spawned: there is none to pick up.
    PickUp(kHostile, pile.GetObjectId());
    const Census last = Settle();
    EXPECT_EQ(last.error, "");
    EXPECT_EQ(last.GetGold(), before.GetGold());
}

// A ground item stays in the world when the machine that made it leaves:
// the others keep it lying (and may pick it up), and the maker is shown it
// again when it joins again.
TEST_F(HonestRoads, AnItemOnTheGroundStaysWhenItsMakerLeaves) {
    ItemReplicaInfo ring;
    ring.baseName = kHostileRing;
    const uint32_t lying = GiveItem(kHostile, ring);
    const uint32_t picked = GiveItem(kHostile, ring);
    Settle();
    Drop(kHostile, lying);
    Drop(kHostile, picked);
    const Census dropped = Settle();
    ASSERT_EQ(dropped.HolderOf(lying), "the ground");
    Network().Disconnect(kHostile);
    Pump();
    ASSERT_EQ(Count().HolderOf(picked), "the ground") << "it stays when its maker leaves";
    OnPeer(kOther, [&] {
        Objects().GetObject<Player>(players[kOther])->SetCoords(Objects().GetObject<Item>(picked)->GetCoords());
    });
    Settle();
    PickUp(kOther, picked);
    const Census away = Settle();
    EXPECT_EQ(away.error, "");
    EXPECT_EQ(away.HolderOf(lying), "the ground");
    EXPECT_EQ(away.HolderOf(picked), HolderName(players[kOther]));
    Network().Leave(kHostile);
    Network().Join(Peer(kHostile), kHostile);
    AnnounceHostileAgain();
    const Census back = Settle();
    EXPECT_EQ(back.error, "");
    EXPECT_EQ(back.HolderOf(lying), "the ground");
    EXPECT_EQ(back.HolderOf(picked), HolderName(players[kOther]));
    EXPECT_EQ(back.items.size(), dropped.items.size());
    EXPECT_TRUE(OnPeer(kHostile, [&] {
        const Item* item = Objects().GetObject<Item>(lying);
        return item && item->IsInWorld();
    })) << "the maker is shown it lying";
}

// A ring worn on the finger and dropped from there (a client's player, and
// the server's) lies on the ground only, on every machine; the client that
// picks it up is its one keeper.
TEST_F(HonestRoads, ARingDroppedFromTheFingerIsOnTheGroundOnly) {
    for (int dropper : {kHostile, kServer}) {
        SCOPED_TRACE(dropper == kServer ? "the server's player" : "a client's player");
        ItemReplicaInfo ring;
        ring.baseName = kHostileRing;
        const uint32_t item = dropper == kServer ? OnPeer(kServer, [&] {
            ring.objectId = Objects().CreateObjectID();
            Item* made = Item::CreateItem(ring);
            gGameEngine->GetMainPlayer()->GiveItemToCharacter(made);
            MadeByTheGame(*made);
            return made->GetObjectId();
        })
                                                 : GiveItem(dropper, ring);
        OnPeer(dropper, [&] { Objects().GetObject<Player>(players[dropper])->AttachItemAction(item, EquipLocations::Finger); });
        const Census worn = Settle();
        ASSERT_EQ(worn.error, "");
        ASSERT_EQ(worn.HolderOf(item), HolderName(players[dropper]));
        OnPeer(dropper, [&] {
            Player* player = Objects().GetObject<Player>(players[dropper]);
            player->Enqueue(new DropItemFromEquipLocationConfigCmd(players[dropper], item, EquipLocations::Finger, true));
        });
        Pump();
        Frame();
        const Census dropped = Settle();
        EXPECT_EQ(dropped.error, "");
        EXPECT_EQ(dropped.HolderOf(item), "the ground");
        OnPeer(kOther, [&] {
            Objects().GetObject<Player>(players[kOther])->SetCoords(Objects().GetObject<Item>(item)->GetCoords());
        });
        Settle();
        PickUp(kOther, item);
        const Census after = Settle();
        EXPECT_EQ(after.error, "");
        EXPECT_EQ(after.HolderOf(item), HolderName(players[kOther]));
        EXPECT_EQ(after.items.size(), worn.items.size()) << "one ring";
    }
    EXPECT_EQ(Refusals(), "");
}

// A client that makes its player anew within one frame plays on with it:
// however its announcement follows the round's spawns and destroys, the
// server takes the new player in the old one's place, and never holds both.
TEST_F(HonestRoads, APlayerMadeAnewInOneFramePlaysOn) {
    for (bool atOnce : {false, true}) {
        SCOPED_TRACE(atOnce ? "announced at once, its spawn sent first" : "announced after the frame's round");
        const Census before = Settle();
        const uint32_t made = MakeHostilePlayerAnew(atOnce);
        const Census after = Settle();
        EXPECT_EQ(after.error, "");
        EXPECT_TRUE(after.purses.count(made)) << "the server lists the new player";
        EXPECT_EQ(after.purses.size(), before.purses.size()) << "in the old one's place";
        EXPECT_EQ(after.GetGold(), before.GetGold());
        EXPECT_EQ(after.items.size(), before.items.size());
        // It plays on: what it picks up is its own everywhere.
        const uint32_t token = PlaceBesidePlayer(kHostile);
        Settle();
        PickUp(kHostile, token);
        EXPECT_EQ(Settle().HolderOf(token), HolderName(made));
    }
    EXPECT_EQ(Refusals(), "");
}

// A host that leaves and joins again plays on, with its player or a new one:
// its copies left every world with it, and it is shown the whole game again.
TEST_F(HonestRoads, AHostThatJoinsAgainPlaysOn) {
    for (bool anew : {false, true}) {
        SCOPED_TRACE(anew ? "with a new player" : "with its player");
        const Census before = Settle();
        LeaveAndJoinAgain(kHostile);
        const uint32_t player = anew ? MakeHostilePlayerAnew(false) : players[kHostile];
        if (!anew) {
            Replicate();
            OnPeer(kHostile, [&] { Announce(player); });
            Pump();
        }
        const Census after = Settle();
        EXPECT_EQ(after.error, "");
        EXPECT_TRUE(after.purses.count(player));
        EXPECT_EQ(after.purses.size(), before.purses.size());
        const uint32_t token = PlaceBesidePlayer(kHostile);
        Settle();
        PickUp(kHostile, token);
        EXPECT_EQ(Settle().HolderOf(token), HolderName(player));
    }
    EXPECT_EQ(Refusals(), "");
}

// A client's quest opens or closes a door as often as its own quests fire
// the action: once in their game, and once more each time they start afresh
// (its host joined again, its player was made anew), a re-fire of a closing
// at the start of a saved game among them; never more.
TEST_F(HonestRoads, AClientsQuestDoorIsGrantedAsOftenAsItsQuestsFireIt) {
    LoadDoorQuest(true);
    for (int host = 0; host < NumPeers(); ++host) OnPeer(host, [] { gEngine->ClearLog(); });
    const auto trigger = [](int quest) {
        return QuestRepository::Get()->GetQuestAt(quest)->GetQuestStepAtIndx(0)->GetTriggerOfIdx(0);
    };
    const auto fire = [&](int quest) {
        OnPeer(kHostile, [&] { trigger(quest)->Fire(true); });
        Pump();
        Frame();
    };
    const auto reFire = [&](int quest) {
        OnPeer(kHostile, [&] { trigger(quest)->ReFire(players[kHostile]); });
        Pump();
        Frame();
    };
    const auto openOnServer = [&] {
        OnPeer(kServer, [&] {
            Objects().GetObject<FixedItem>(questDoor)->Enqueue(
                new FixedItemStateChangeConfigCmd(questDoor, FixedItemState_DoorOpenStayOpen, 0, true));
        });
        Pump();
        Frame();
    };
    const auto expectDoor = [&](FixedItem_State state, const char* why) {
        Settle();
        for (int host : {kServer, kHostile, kOther}) EXPECT_EQ(DoorState(host, questDoor), state) << why << ", host " << host;
    };
    fire(0);
    expectDoor(FixedItemState_DoorOpen, "its quest opens the door");
    fire(1);
    expectDoor(FixedItemState_DoorClosed, "and its other quest closes it");
    EXPECT_EQ(Refusals(), "");

    openOnServer();
    MakeHostilePlayerAnew(false);
    reFire(1);
    expectDoor(FixedItemState_DoorClosed, "a player made anew re-fires the closing at its start");
    EXPECT_EQ(Refusals(), "");

    openOnServer();
    reFire(1);
    expectDoor(FixedItemState_DoorOpen, "a second re-fire in the same game is not its quests'");
    EXPECT_NE(Refusals(), "");
    for (int host = 0; host < NumPeers(); ++host) OnPeer(host, [] { gEngine->ClearLog(); });

    LeaveAndJoinAgain(kHostile);
    AnnounceHostileAgain();
    Settle();
    reFire(1);
    expectDoor(FixedItemState_DoorClosed, "a host that joined again starts its quests afresh");
    EXPECT_EQ(Refusals(), "");
    UnloadQuests();
}

// A client's personal portal is listed on every machine and stands in every
// world, its user's machine knowing it as its own; closed, it goes everywhere.
TEST_F(HonestRoads, AClientsPortalIsOnEveryMachine) {
    AddRecord("Records/Item/Teleporters/ArtifactShrine.dbr", "Class = FixedItemTeleport\n");
    OnPeer(kHostile, [] { gGameEngine->CreateFixedItemTeleport(); });
    Pump();
    for (int frame = 0; frame < 3; ++frame) Frame();
    Settle();
    const uint32_t portal = OnPeer(kServer, [] {
        return gGameEngine->GetTeleportInfoList().empty() ? 0u : gGameEngine->GetTeleportInfoList().front().portalId;
    });
    ASSERT_NE(portal, 0u);
    for (int host : {kServer, kHostile, kOther})
        OnPeer(host, [&] {
            EXPECT_EQ(gGameEngine->GetTeleportInfoList().size(), 1u) << "host " << host;
            auto* object = Objects().GetObject<FixedItemTeleport>(portal);
            EXPECT_TRUE(object && object->IsInWorld()) << "host " << host;
        });
    EXPECT_TRUE(OnPeer(kHostile, [] { return gGameEngine->MainPlayerHasPersonalTeleport(); }));
    EXPECT_EQ(Refusals(), "");

    OnPeer(kHostile, [&] { gGameEngine->DestroyFixedItemTeleport(portal); });
    Pump();
    for (int frame = 0; frame < 150; ++frame) Frame();
    Settle();
    for (int host : {kServer, kHostile, kOther})
        OnPeer(host, [&] {
            EXPECT_EQ(gGameEngine->GetTeleportInfoList().size(), 0u) << "host " << host;
            EXPECT_EQ(Objects().GetObject<FixedItemTeleport>(portal), nullptr) << "host " << host;
        });
    EXPECT_EQ(Refusals(), "");
}

// Of two potions alike, a player offers one and at once drops the other:
// whichever the server took for the offer, the drop of the one it keeps is
// its own, and after the trade each potion is where its players put it.
TEST_F(HonestRoads, OfTwoAlikeItemsTheOneKeptMayBeDroppedAtOnce) {
    ItemReplicaInfo potion;
    potion.baseName = kHostilePotion;
    const uint32_t kept = GiveItem(kHostile, potion);
    const uint32_t offered = GiveItem(kHostile, potion);
    ASSERT_LT(kept, offered) << "the server takes the first alike for the offer";
    Settle();
    OpenTrade(kHostile, kOther);
    ASSERT_TRUE(OnPeer(kHostile, [&] { return gGameEngine->GetTradeManager()->HandleAddItemOutbound(Vec2(), offered); }));
    Pump();
    Drop(kHostile, kept);
    for (int host : {kHostile, kOther}) OnPeer(host, [] { gGameEngine->GetTradeManager()->HandleFinalizeTradeOutbound(); });
    Pump();
    const Census after = Settle();
    EXPECT_EQ(after.error, "");
    EXPECT_EQ(after.HolderOf(kept), "the ground");
    EXPECT_EQ(after.Count(kHostilePotion), 2u) << "one on the ground, one the partner's";
    EXPECT_EQ(Refusals(), "");
}

// Its hostile twin: a modified client drops the potion it offered while it
// holds a ring, unlike it. The server does not take the ring for the potion:
// the drop is refused, and each item is in one place.
TEST_F(HonestRoads, AnOfferedItemIsNotDroppedInTheNameOfAnotherUnlikeIt) {
    ItemReplicaInfo potion, ring;
    potion.baseName = kHostilePotion;
    ring.baseName = kHostileRing;
    const uint32_t offered = GiveItem(kHostile, potion);
    const uint32_t kept = GiveItem(kHostile, ring);
    const Census before = Settle();
    OpenTrade(kHostile, kOther);
    ASSERT_TRUE(OnPeer(kHostile, [&] { return gGameEngine->GetTradeManager()->HandleAddItemOutbound(Vec2(), offered); }));
    Pump();
    CommandFromHostile(new DropItemConfigCmd(players[kHostile], offered, 1.0f, 0.0f));
    Pump();
    Frame();
    for (int host : {kHostile, kOther}) OnPeer(host, [] { gGameEngine->GetTradeManager()->HandleFinalizeTradeOutbound(); });
    Pump();
    const Census after = Settle();
    EXPECT_EQ(after.error, "");
    EXPECT_EQ(after.HolderOf(kept), HolderName(players[kHostile]));
    EXPECT_EQ(after.Count(kHostilePotion), before.Count(kHostilePotion)) << "the partner's now";
    EXPECT_EQ(after.Count(kHostileRing), before.Count(kHostileRing));
}

// Client 2 buys a stock item whose confirmation is held on its way however
// long: the purchase waits while its machine hears nothing, so the index
// stays its (the server's player, buying it meanwhile, is denied), and the
// confirmation makes the purchase when it arrives: the good exists once,
// client 2's, its price paid.
TEST_F(HonestRoads, AConfirmationHeldOnItsWayIsWaitedFor) {
    MarketClient* listing = Listing(kOther);
    const uint32_t good = listing->GetStockItems()[0]->itemId;
    const std::string record = listing->GetStockItems()[0]->description.baseName;
    const uint32_t cost = listing->GetStockItems()[0]->cost;
    const Census before = Settle();
    Network().Hold(kOther);
    ASSERT_TRUE(OnPeer(kOther, [&] { return gGameEngine->PlayerPurchaseRequest(merchant, good); }));
    Pump();
    for (int round = 0; round < 4; ++round) {
        Frame();
        Replicate();
    }
    ASSERT_EQ(ServerMarket()->GetItemStatus(0), MarketItemStatus_Sold) << "its machine heard nothing yet";
    OnPeer(kServer, [&] {
        Bonus gift;  // as a kill's share reaches it
        gift.goldPoints = 5000;
        gGameEngine->GetMainPlayer()->TakeBonus(gift, false, PlayStatsLifeType::Potion);
        const uint32_t serversGood = Listing(kServer)->GetStockItems()[0]->itemId;
        gGameEngine->PlayerPurchaseRequest(merchant, serversGood);
    });
    Pump();
    Network().Release(kOther);
    Pump();
    const Census after = Settle();
    EXPECT_EQ(after.error, "");
    EXPECT_EQ(after.Count(record), 1u) << "the good exists once";
    EXPECT_EQ(after.HolderOf(CarriedOf(kOther, record)), HolderName(players[kOther]));
    EXPECT_EQ(after.purses.at(players[kOther]), kOtherGold - cost);
    EXPECT_EQ(after.purses.at(players[kServer]), before.purses.at(players[kServer]) + 5000)
        << "the server's player bought nothing";
    EXPECT_EQ(Refusals(), "");
}

// A player put elsewhere (a teleport, a respawn) is placed on every machine
// by its owner's word: only the owner's machine sends where it went, and a
// copy moved by what it replays sends nothing the server would refuse.
TEST_F(HonestRoads, OnlyTheOwnerTellsWhereItsPlayerWasPut) {
    AddRecord("Records/Controllers/Player/CharacterControllerStub.dbr", "Class = ControllerCharacter\n");
    AddRecord("Records/Controllers/Player/PlayerController.dbr", "Class = ControllerPlayer\n");
    const auto sentPositions = [&](int host) {
        return OnPeer(host, [&] {
            size_t sent = 0;
            for (const auto& packet : gEngine->GetNetworkConnectionManager()->GetSentPackets())
                sent += packet.type == UpdatePositionPacket::kType;
            gEngine->GetNetworkConnectionManager()->Clear();
            return sent;
        });
    };
    for (int host = 0; host < NumPeers(); ++host) sentPositions(host);
    const WorldCoords there(WorldVec3(OnPeer(kServer, [] { return gEngine->GetWorld()->GetRegion(1); }), Vec3(30, 0, 20)));
    for (int host = 0; host < NumPeers(); ++host)
        OnPeer(host, [&] {
            Player* hero = Objects().GetObject<Player>(players[kServer]);
            hero->SetIsControllingCharacter(host == kServer);
            ASSERT_NE(Objects().GetObject<ControllerCharacter>(hero->GetControllerId()), nullptr) << "host " << host;
            hero->TeleportToLocation(WorldCoords(WorldVec3(gEngine->GetWorld()->GetRegion(1), Vec3(30, 0, 20))));
        });
    Pump();
    EXPECT_EQ(sentPositions(kServer), 1u);
    EXPECT_EQ(sentPositions(kHostile), 0u) << "a copy's move is not its machine's to tell";
    EXPECT_EQ(sentPositions(kOther), 0u);
    Settle();
    for (int host = 0; host < NumPeers(); ++host)
        OnPeer(host, [&] {
            const Vec3 at = Objects().GetObject<Player>(players[kServer])->GetPosition().ToWorldSpace();
            EXPECT_NEAR(at.x, 30.0f, 0.01f) << "host " << host;
        });
    EXPECT_EQ(Refusals(), "");
}

// A host cut off right after an honest dealing on its machine, before any
// replica of its showed it, joins again with its player and plays on: its
// return is held to the books as the replica the cut kept from them, so the
// dealing is taken as that replica would have taken it; nothing is refused,
// and every machine and the books agree.
TEST_F(HonestRoads, AHostCutRightAfterADealingJoinsAgainWithIt) {
    struct Row {
        const char* why;
        std::function<void()> ready;        // settled before the dealing
        std::function<int64_t()> deal;      // on its machine; what its purse gains
        std::function<std::string()> item;  // the record it holds one more of, or one less
        int count = 1;
    };
    uint32_t valuable = 0;
    std::string potion;
    const auto sellAValuable = [&] {
        valuable = GiveValuable(*this).objectId;
        WalkToMerchant();
    };
    const Row rows[] = {
        {"a potion of the merchant's fixed list bought",
         [&] {
             sellAValuable();
             SellAtMerchant(valuable);
         },
         [&] {
             const MarketClientItem& listed = *Listing(kHostile)->GetFixedItems().at(0);
             potion = listed.description.baseName;
             EXPECT_TRUE(OnPeer(kHostile, [&] { return gGameEngine->PlayerPurchaseRequest(merchant, listed.itemId); }));
             return -int64_t{listed.cost};
         },
         [&] { return potion; }},
        {"a valuable sold", sellAValuable, [&] { return int64_t{SellAtMerchant(valuable)}; }, [] { return std::string(); }},
        {"a stock good sold back, the server's answer lost with the cut",
         [&] {
             sellAValuable();
             SellAtMerchant(valuable);
             Settle();
             potion = Listing(kHostile)->GetStockItems()[0]->description.baseName;
             EXPECT_TRUE(OnPeer(kHostile, [&] {
                 return gGameEngine->PlayerPurchaseRequest(merchant, Listing(kHostile)->GetStockItems()[0]->itemId);
             }));
             Pump();
         },
         [&] {
             const uint32_t bought = CarriedOf(kHostile, potion);
             Network().Hold(kHostile);
             const int64_t price = SellAtMerchant(bought);
             Pump();
             return price;
         },
         [&] { return potion; }, -1},
        {"its own quest's reward", [&] { LoadRewardQuest(*this); },
         [&] {
             FireRewardQuest(*this, kHostile);
             return int64_t{300};
         },
         [] { return std::string(kValuable); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        if (&row != &rows[0]) PlayAnew();
        row.ready();
        const Census before = Settle();
        ASSERT_EQ(before.error, "");
        const int64_t gained = row.deal();
        const std::string item = row.item();
        LeaveAndJoinAgain(kHostile);
        Network().Release(kHostile);
        AnnounceHostileAgain();
        const Census after = Settle();
        EXPECT_EQ(after.error, "");
        EXPECT_EQ(Refusals(), "");
        ASSERT_TRUE(after.purses.count(players[kHostile])) << "listed again";
        EXPECT_EQ(int64_t{after.purses.at(players[kHostile])}, int64_t{before.purses.at(players[kHostile])} + gained);
        if (!item.empty()) {
            EXPECT_EQ(after.Count(item), before.Count(item) + row.count) << item;
        }
    }
    UnloadQuests();  // the last row's
}

// Client 1 buys potions of the merchant's fixed list, each purchase word
// going just before its good: two in a row; or one whose word reaches the
// server and whose good is lost with a cut right after, its machine, back
// with its player, telling the pair again or never (cut off long, the pair
// pushed out of what it keeps), and then given back a ring a trade called
// off offered. The word a cut parted goes with it: each good told is bought
// and paid once on every machine, the ring is owed, not bought, and nothing
// is refused.
TEST_F(HonestRoads, EachPurchaseWordGoesWithItsGoodOrWithTheCut) {
    const struct {
        const char* why;
        bool parted, toldAgain;
        int bought;
    } rows[] = {{"two in a row", false, true, 2},
                {"parted by a cut, told again", true, true, 1},
                {"parted by a cut, never told again", true, false, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        const GoodToBuy good = PlayAnewWithAValuableSold();
        const Census& before = good.before;
        const auto buy = [&] { BuyAtTheWindow(good); };
        if (!row.parted) {
            buy();
            buy();
            Pump();
        } else {
            Network().Hold(kServer);
            buy();
            ASSERT_TRUE(Network().DeliverFirst(kServer)) << "its word";
            ASSERT_TRUE(Network().DropFirst(kServer)) << "its good";
            Network().Release(kServer);
            if (!row.toldAgain) OnPeer(kHostile, [] { gGameEngine->GetPlayerManagerClient()->GetKeptWords().Clear(); });
            LeaveAndJoinAgain(kHostile);
            Pump();
            AnnounceHostileAgain();
        }
        Settle();
        if (!row.toldAgain) {
            OpenTrade(kHostile, kOther);
            OnPeer(kHostile, [] {
                EXPECT_TRUE(gGameEngine->GetTradeManager()->HandleAddItemOutbound(Vec2(), kHostileHeldToken));
            });
            Pump();
            OnPeer(kOther, [&] { gGameEngine->GetTradeManager()->HandleCancelTradeOutbound(players[kHostile]); });
            Pump();
        }
        const Census after = Settle();
        EXPECT_EQ(after.error, "");
        EXPECT_EQ(Refusals(), "");
        EXPECT_EQ(after.Count(good.name), before.Count(good.name) + row.bought);
        EXPECT_EQ(after.Count(kHostileRing), before.Count(kHostileRing));
        EXPECT_EQ(int64_t{after.purses.at(players[kHostile])},
                  int64_t{before.purses.at(players[kHostile])} - row.bought * good.cost);
    }
}

// Client 1 buys a potion of the merchant's fixed list and offers it in a
// trade opened at once; cut off first, its purchase word and good lost on
// their way up, it offers the potion in a trade opened right after its
// return (its player announced before any frame of the server came, so the
// pair waits for the server's word of what it took). Its machine tells the
// purchase again before the offer: the potion
// is bought once, the offer stands, and the trade settles with exact purses
// on every machine and no refusal.
TEST_F(HonestRoads, AGoodBoughtBeforeACutIsOfferedInATradeAfterTheReturn) {
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "its purchase lost with a cut" : "no cut");
        const GoodToBuy good = PlayAnewWithAValuableSold();
        const Census& before = good.before;
        ASSERT_EQ(before.error, "");
        if (cut) Network().Hold(kServer);
        BuyAtTheWindow(good);
        if (cut) {
            LoseHeldFramesUp();
            ReturnHostileAnnouncedAtOnce();
            Pump();
        }
        OpenTrade(kHostile, kOther);
        const uint32_t bought = CarriedOf(kHostile, good.name);
        ASSERT_NE(bought, 0u);
        OnPeer(kHostile, [&] { EXPECT_TRUE(gGameEngine->GetTradeManager()->HandleAddItemOutbound(Vec2(), bought)); });
        OnPeer(kOther, [] { gGameEngine->GetTradeManager()->HandleSetGoldAmountOutbound(100); });
        Pump();
        for (int host : {kHostile, kOther}) {
            OnPeer(host, [] { gGameEngine->GetTradeManager()->HandleFinalizeTradeOutbound(); });
            Pump();
        }
        const Census after = Settle();
        EXPECT_EQ(after.error, "");
        EXPECT_EQ(Refusals(), "");
        EXPECT_EQ(after.Count(good.name), before.Count(good.name) + 1) << "bought once";
        EXPECT_NE(CarriedOf(kOther, good.name), 0u) << "traded";
        EXPECT_EQ(int64_t{after.purses.at(players[kHostile])}, int64_t{before.purses.at(players[kHostile])} - good.cost + 100);
        EXPECT_EQ(int64_t{after.purses.at(players[kOther])}, int64_t{before.purses.at(players[kOther])} - 100);
    }
}

// Client 1 buys a potion of the merchant's fixed list and acts on it (drops
// it, uses it) along each road a cut makes of it: no cut; its
// purchase lost on its way up, the act right after the return (its player
// announced before any frame of the server came) or after the server's
// first frame; its purchase taken, only the answer lost, the act right
// after the return. A word made before the machine knows what the server
// took waits behind the words the cut lost: each road ends as the one with
// no cut, the potion bought once, the act performed on every machine, and
// nothing refused.
TEST_F(HonestRoads, AnActOnAGoodBoughtBeforeACutGoesAfterThePurchaseToldAgain) {
    enum class Road { NoCut, LostActAtOnce, LostActAfterTheFirstFrame, TakenActAtOnce, LostActCutAgain };
    const struct {
        const char* why;
        Road road;
    } roads[] = {{"no cut", Road::NoCut},
                 {"its purchase lost, the act right after the return", Road::LostActAtOnce},
                 {"its purchase lost, the act after the server's first frame", Road::LostActAfterTheFirstFrame},
                 {"its purchase taken, only the answer lost, the act right after the return", Road::TakenActAtOnce},
                 {"its purchase lost, the act right after the return, cut again before the server's first frame",
                  Road::LostActCutAgain}};
    const struct {
        const char* why;
        ActorConfigCommand* (*command)(uint32_t player, uint32_t potion);
    } acts[] = {
        {"dropped", [](uint32_t player, uint32_t potion) -> ActorConfigCommand* {
             return new DropItemConfigCmd(player, potion, 1.0f, 0.0f);
         }},
        {"used", [](uint32_t player, uint32_t potion) -> ActorConfigCommand* {
             return new UseItemConfigCmd(player, potion, true);
         }}};
    for (const auto& act : acts) {
        size_t count = 0;
        int64_t spent = 0;
        for (const auto& road : roads) {
            SCOPED_TRACE(std::string(act.why) + ", " + road.why);
            const GoodToBuy good = PlayAnewWithAValuableSold();
            const Census& before = good.before;
            ASSERT_EQ(before.error, "");
            const bool taken = road.road == Road::TakenActAtOnce;
            if (road.road != Road::NoCut) Network().Hold(taken ? kHostile : kServer);
            BuyAtTheWindow(good);
            if (taken) {
                Pump();
                while (Network().DropFirst(kHostile)) {
                }
                Network().Release(kHostile);
            } else if (road.road != Road::NoCut) {
                LoseHeldFramesUp();
            }
            if (road.road != Road::NoCut) ReturnHostileAnnouncedAtOnce();
            if (road.road == Road::NoCut || road.road == Road::LostActAfterTheFirstFrame) Pump();
            const uint32_t bought = CarriedOf(kHostile, good.name);
            ASSERT_NE(bought, 0u);
            const bool again = road.road == Road::LostActCutAgain;
            if (again) Network().Hold(kHostile);
            OnPeer(kHostile, [&] { gGameEngine->GetMainPlayer()->Enqueue(act.command(players[kHostile], bought)); });
            Pump();
            if (again) {
                while (Network().DropFirst(kHostile)) {
                }
                Network().Release(kHostile);
                ReturnHostileAnnouncedAtOnce();
                Pump();
            }
            const Census after = Settle();
            EXPECT_EQ(after.error, "");
            EXPECT_EQ(Refusals(), "");
            EXPECT_EQ(CarriedOf(kHostile, good.name), 0u) << "performed";
            const int64_t paid = int64_t{before.purses.at(players[kHostile])} - int64_t{after.purses.at(players[kHostile])};
            if (road.road == Road::NoCut) {
                count = after.Count(good.name) - before.Count(good.name);
                spent = paid;
                EXPECT_EQ(paid, good.cost);
                continue;
            }
            EXPECT_EQ(after.Count(good.name) - before.Count(good.name), count) << "bought once, as with no cut";
            EXPECT_EQ(paid, spent) << "paid as with no cut";
        }
    }
}

// A sale right after a return (or a character loaded anew), before its
// machine's copy of the merchant has the listing again: the client's market
// prices nothing itself, so the valuable is either still the player's or
// sold at the server's price, on every machine; never neither.
TEST_F(HonestRoads, ASaleRightAfterAReturnIsWholeOrNotAtAll) {
    struct Row {
        const char* why;
        bool cut;
        bool anew;
    };
    const Row rows[] = {
        {"no cut: the price every sale of it is paid", false, false},
        {"back with the same player", true, false},
        {"back with the character loaded anew", true, true},
    };
    int64_t price = -1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        if (&row != &rows[0]) PlayAnew();
        GiveValuable(*this);
        WalkToMerchant();
        const Census before = Settle();
        ASSERT_EQ(before.error, "");
        const int64_t purse = before.purses.at(players[kHostile]);
        if (row.cut) CutAndReturnHostile(row.anew);
        const uint32_t valuable = CarriedOf(kHostile, kValuable);
        ASSERT_NE(valuable, 0u);
        OnPeer(kHostile, [&] { gGameEngine->PlayerSaleRequest(merchant, valuable, true); });
        const Census after = Settle();
        EXPECT_EQ(after.error, "");
        EXPECT_EQ(Refusals(), "");
        ASSERT_TRUE(after.purses.count(players[kHostile])) << "listed again";
        const int64_t gained = int64_t{after.purses.at(players[kHostile])} - purse;
        if (!row.cut) {
            ASSERT_EQ(after.Count(kValuable), 0u) << "sold";
            ASSERT_GT(gained, 0);
            price = gained;
        } else if (after.Count(kValuable) == 1) {
            EXPECT_EQ(gained, 0) << "not sold";
        } else {
            EXPECT_EQ(after.Count(kValuable), 0u);
            EXPECT_EQ(gained, price) << "sold at the server's price";
        }
    }
}

// Each character of a host is a player of its own, with its own account: a
// second character, loaded in the first one's place or brought on joining
// again, opens its account from what it brings and earns the reward of a
// quest the first completed when its own quest gives it, once; the first
// character, played again, goes on with its own account as it left it and
// earns the reward no second time (its machine, which added it again, is
// answered).
TEST_F(HonestRoads, EachCharacterOfAHostEarnsAQuestsRewardOnce) {
    for (bool rejoin : {false, true}) {
        SCOPED_TRACE(rejoin ? "brought on joining again" : "loaded in the first one's place");
        if (rejoin) {  // a game of its own
            UnloadQuests();
            PlayAnew();
        }
        LoadRewardQuest(*this);
        FireRewardQuest(*this, kHostile);
        const Census first = Settle();
        ASSERT_EQ(first.error, "");
        ASSERT_EQ(first.purses.at(players[kHostile]), 300u);
        if (rejoin) LeaveAndJoinAgain(kHostile);
        MakeHostilePlayerAnew(false, u"Second");
        FireRewardQuest(*this, kHostile);
        const Census second = Settle();
        EXPECT_EQ(second.error, "");
        EXPECT_EQ(second.purses.at(players[kHostile]), 600u) << "its own reward";
        EXPECT_EQ(second.Count(kValuable), first.Count(kValuable) + 1);
        EXPECT_EQ(Refusals(), "");
        // The first character again: the reward is its already.
        MakeHostilePlayerAnew(false, u"P1");
        FireRewardQuest(*this, kHostile);
        const Census again = Settle();
        EXPECT_EQ(again.error, "");
        EXPECT_EQ(again.purses.at(players[kHostile]), 300u) << "its own account, not twice";
        EXPECT_EQ(again.Count(kValuable), first.Count(kValuable)) << "the second's kept with it, away";
        EXPECT_TRUE(ServerLogged("the purse of player")) << "its machine answered";
        EXPECT_EQ(Refusals(), "");
    }
    UnloadQuests();
}

// A modified client renames its player on its machine before every replica
// and claims the quest's reward again each time: the reward follows the
// character its host announced, so it is taken once; the other machines and
// the server show the announced name throughout, and the claims beyond the
// first are answered away on its own machine too.
TEST_F(HonestRoads, ARewardFollowsTheCharacterAsAnnouncedNotTheNameAReplicaShows) {
    LoadRewardQuest(*this);
    for (int claim = 0; claim < 10; ++claim) {
        OnPeer(kHostile, [&] {
            gGameEngine->GetMainPlayer()->SetPlayerName(u"Renamed" + std::u16string(1, static_cast<char16_t>(u'0' + claim)));
        });
        FireRewardQuest(*this, kHostile);
        Frame();
        Replicate();
    }
    const Census after = Settle();
    EXPECT_EQ(after.error, "");
    for (int host = 0; host < NumPeers(); ++host) {
        EXPECT_EQ(Money(host, players[kHostile]), 300u) << "the reward, once, on h" << host;
        if (host != kHostile) {
            EXPECT_EQ(OnPeer(host, [&] { return Objects().GetObject<Player>(players[kHostile])->GetPlayerName(); }),
                      u"P1")
                << "h" << host;
        }
    }
    EXPECT_EQ(after.Count(kValuable), 1u);
    EXPECT_TRUE(ServerLogged("the purse of player")) << "its own machine answered";
    UnloadQuests();
}

// A host's characters in one session are few: each new name claims the
// reward once, and beyond the bound a new character's name is refused with
// one line: the player plays on, on every machine (its own too), as the
// character its host brought last, and claims nothing under that one's name
// again. An
// honest second character earns its reward (above).
TEST_F(HonestRoads, AHostsNewCharactersInASessionAreBounded) {
    LoadRewardQuest(*this);
    FireRewardQuest(*this, kHostile);
    Settle();
    for (size_t made = 1; made <= ServerBooks::kMaxCharacters; ++made) {
        SCOPED_TRACE("character " + std::to_string(made + 1));
        const std::u16string name = u"Name" + std::u16string(1, static_cast<char16_t>(u'0' + made));
        const uint32_t next = MakeHostilePlayerAnew(false, name);
        EXPECT_EQ(OnPeer(kServer, [&] { return gGameEngine->GetPlayerManagerServer()->GetPlayerOfHost(kHostile); }),
                  next);
        const bool beyond = made == ServerBooks::kMaxCharacters;
        EXPECT_EQ(ServerLogged("a character more than a host brings in one session: its name refused"), beyond);
        if (beyond)
            OnPeer(kServer, [&] {
                EXPECT_EQ(gGameEngine->GetPlayerManagerServer()->GetBooks().GetName(next), u"Name3");
            });
        FireRewardQuest(*this, kHostile);
        const Census after = Settle();
        EXPECT_EQ(after.error, "");
        EXPECT_TRUE(after.purses.count(next)) << "listed and shown on every machine";
        // A refused name shows on no machine, its own included.
        for (int host = 0; host < NumPeers(); ++host)
            EXPECT_EQ(OnPeer(host, [&] { return Objects().GetObject<Player>(next)->GetPlayerName(); }),
                      beyond ? u"Name3" : name)
                << "h" << host;
        Refusals();
    }
    OnPeer(kServer, [&] {
        EXPECT_EQ(gGameEngine->GetPlayerManagerServer()->GetLedger().GetGoldGiven(), 300u * ServerBooks::kMaxCharacters)
            << "once for each character admitted";
    });
    UnloadQuests();
}

// Gold on its way to client 2 that its machine spends as it arrives (a
// skill reclamation bought at once, before a replica showed the share) is
// on its way no more once two replicas did not show it: it reached the purse
// and left it. Its honest twin, a share that reaches the machine three
// replicas late, still arrives whole.
TEST_F(HonestRoads, GoldSpentAsItArrivesIsNotOnItsWayForGood) {
    for (bool late : {false, true}) {
        SCOPED_TRACE(late ? "a share that reaches the machine late" : "a share spent as it arrives");
        const Census before = Settle();
        const uint32_t purse = before.purses.at(players[kOther]);
        if (late) Network().Hold(kOther);
        ShareGold(players[kOther], 150);
        Pump();
        uint32_t cost = 0;
        if (late) {
            for (int round = 0; round < 3; ++round) Replicate();
            Network().Release(kOther);
            Pump();
        } else {
            cost = OnPeer(kOther, [&] {
                Player* player = gGameEngine->GetMainPlayer();
                const uint32_t had = player->GetCurrentMoney();
                EXPECT_TRUE(player->GetSkillManager().UseReclamationPoints(1));
                return had - player->GetCurrentMoney();
            });
        }
        const Census after = Settle();
        EXPECT_EQ(after.error, "");
        EXPECT_EQ(after.purses.at(players[kOther]), purse + 150 - cost);
        EXPECT_EQ(Refusals(), "");
    }
}

// Client 1's player sells a valuable and, in the same frame, offers the gold
// it fetched in an open trade: the server performs the sale before the offer,
// as its machine did, and the offer stands.
TEST_F(HonestRoads, AGoldOfferInTheFrameOfTheSaleThatPaysForItStands) {
    valuable = GiveValuable(*this);
    WalkToMerchant();
    OpenTrade(kHostile, kOther);
    ASSERT_EQ(Settle().purses.at(players[kHostile]), 0u);
    const uint32_t price = SellAtMerchant(valuable.objectId);
    ASSERT_NE(price, 0u);
    OnPeer(kHostile, [&] { gGameEngine->GetTradeManager()->HandleSetGoldAmountOutbound(price); });
    Pump();
    const uint32_t theirs = Settle().purses.at(players[kOther]);
    for (int host : {kHostile, kOther}) OnPeer(host, [] { gGameEngine->GetTradeManager()->HandleFinalizeTradeOutbound(); });
    Pump();
    const Census after = Settle();
    EXPECT_EQ(after.error, "");
    EXPECT_EQ(Refusals(), "");
    EXPECT_EQ(after.purses.at(players[kHostile]), 0u);
    EXPECT_EQ(after.purses.at(players[kOther]), theirs + price) << "the sale's gold was given";
}

// A share that reaches client 2's machine late, its replicas crossing it on
// the way (held two rounds and more, or waiting in the server's inbox, or
// held behind an earlier share its replicas show), is not taken as spent:
// the gold arrives, and client 2 may spend it all at once, on a fixed good of
// the merchant or offered whole in a trade.
TEST_F(HonestRoads, ALateShareIsSpentWholeOnceItArrives) {
    enum class Spend { Good, Offer };
    enum class Crossing { Held, Inbox, BehindAShownShare };
    for (Spend spend : {Spend::Good, Spend::Offer})
        for (Crossing crossing : {Crossing::Held, Crossing::Inbox, Crossing::BehindAShownShare}) {
            const bool inbox = crossing == Crossing::Inbox;
            SCOPED_TRACE(std::string(spend == Spend::Good ? "a fixed good" : "an offer of all its gold") +
                         (inbox                                       ? ", its replicas waiting in the server's inbox"
                          : crossing == Crossing::BehindAShownShare ? ", held behind a share its replicas show"
                                                                    : ", the share held on its way"));
            PlayAnew();
            // Client 2 stands at the merchant.
            OnPeer(kOther, [&] {
                gGameEngine->GetMainPlayer()->SetCoords(
                    WorldCoords(WorldVec3(gEngine->GetWorld()->GetRegion(1), Vec3(48.0f, 0, 30))));
            });
            const Census before = Settle();
            // An earlier share reaches its machine: the replicas that show it
            // are written while the late one is on its way.
            const uint32_t earlier = crossing == Crossing::BehindAShownShare ? 100 : 0;
            if (earlier != 0) {
                ShareGold(players[kOther], earlier);
                Pump();
            }
            Network().Hold(inbox ? kServer : kOther);
            ShareGold(players[kOther], 150);
            if (inbox) Pump();  // the share reaches client 2; its replicas wait at the server
            for (int round = 0; round < 3; ++round) {
                Frame();
                Replicate();
            }
            Network().Release(inbox ? kServer : kOther);
            Pump();
            const uint32_t all = Money(kOther, players[kOther]);
            ASSERT_EQ(all, kOtherGold + earlier + 150);
            if (spend == Spend::Good) {
                EXPECT_TRUE(OnPeer(kOther, [&] {
                    return gGameEngine->PlayerPurchaseRequest(merchant, Listing(kOther)->GetFixedItems().at(0)->itemId);
                }));
            } else {
                OpenTrade(kOther, kHostile);
                OnPeer(kOther, [&] { gGameEngine->GetTradeManager()->HandleSetGoldAmountOutbound(all); });
                Pump();
            }
            const Census after = Settle();
            EXPECT_EQ(after.error, "");
            EXPECT_EQ(Refusals(), "") << "nothing it did is refused";
            if (spend == Spend::Good) {
                EXPECT_EQ(after.purses.at(players[kOther]), all - Listing(kOther)->GetFixedItems().at(0)->cost);
            } else {
                EXPECT_EQ(after.offers.size(), 0u);
                TradeBroker::View offer;
                OnPeer(kServer, [&] { gGameEngine->GetPlayerManagerServer()->GetTradeBroker().Inspect(players[kOther], offer); });
                EXPECT_EQ(offer.gold, all) << "its whole purse offered";
            }
        }
}

// A trade of client 1's ring for 300 of client 2's gold, with client 1 cut
// off after each step of the dealing in turn (its confirmation, client 2's,
// then each frame delivered) and once after all of them, whatever was still
// on its way to it lost with the cut, and joining again at once: the trade
// is made whole or not at all, the ring is one, held by one player on every
// machine and the books, and no gold is made or lost.
TEST_F(HonestRoads, ATradeCutAtEveryStepIsWholeOrNotAtAll) {
    for (bool anew : {false, true})
    for (size_t cut = 0;; ++cut) {
        SCOPED_TRACE("cut after step " + std::to_string(cut) + (anew ? ", back with a player loaded anew" : ""));
        PlayAnew();
        ItemReplicaInfo ring;
        ring.baseName = kHostileRing;
        const uint32_t offered = GiveItem(kHostile, ring);
        const uint32_t first = players[kHostile];
        const Census before = Settle();
        ASSERT_EQ(before.error, "");
        OpenTrade(kHostile, kOther);
        OnPeer(kHostile, [&] { gGameEngine->GetTradeManager()->HandleAddItemOutbound(Vec2(), offered); });
        OnPeer(kOther, [&] { gGameEngine->GetTradeManager()->HandleSetGoldAmountOutbound(300); });
        Pump();
        size_t step = 0;
        for (int host : {kHostile, kOther})
            if (step < cut && ++step)
                OnPeer(host, [] { gGameEngine->GetTradeManager()->HandleFinalizeTradeOutbound(); });
        const bool whole = DeliverThenCutHostile(step, cut, anew);
        const Census after = Settle();
        EXPECT_EQ(after.error, "");
        EXPECT_EQ(Refusals(), "");
        EXPECT_EQ(after.Count(kHostileRing), before.Count(kHostileRing)) << "the ring is one";
        EXPECT_EQ(after.GetGold() + after.taken, before.GetGold() + before.taken) << "no gold made or lost";
        bool exchanged = false;  // client 2 holds a ring
        for (const auto& [id, place] : after.items)
            exchanged = exchanged || (place.player == players[kOther] && place.item.baseName == kHostileRing);
        EXPECT_EQ(after.purses.at(players[kHostile]), before.purses.at(first) + (exchanged ? 300 : 0));
        if (whole) {
            EXPECT_TRUE(exchanged) << "made whole when nothing was cut";
            break;
        }
    }
}

// Two players invite each other in the same round, each machine before it
// hears the other's invitation (the server's player among them: its
// invitation reaches its broker at once), the server hearing them in either
// order: one trade opens on both machines and the server, with no refusal,
// and completes.
TEST_F(HonestRoads, TwoPlayersInvitingEachOtherOpenOneTrade) {
    const struct {
        int first, second;
        bool serverHoldsThem;  // the clients' invitations wait in the server's inbox, handed on in turn
    } rows[] = {{kHostile, kOther, true}, {kOther, kHostile, true}, {kServer, kHostile, false}, {kHostile, kServer, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE("host " + std::to_string(row.first) + " invites first, then host " + std::to_string(row.second));
        PlayAnew();
        const Census before = Settle();
        if (row.serverHoldsThem) Network().Hold(kServer);
        // Not a structured binding: clang 14 lambdas capture none.
        for (const std::pair<int, int>& turn : {std::pair{row.first, row.second}, std::pair{row.second, row.first}})
            OnPeer(turn.first,
                   [&] { gGameEngine->GetTradeManager()->HandleInitiateTradeOutbound(players[turn.second], true); });
        Network().Release(kServer);
        Pump();
        TradeBroker::View trade;
        ASSERT_TRUE(OnPeer(kServer, [&] {
            return gGameEngine->GetPlayerManagerServer()->GetTradeBroker().Inspect(players[row.first], trade);
        })) << "the server holds the trade";
        EXPECT_EQ(trade.partner, players[row.second]);
        for (int host : {row.first, row.second})
            EXPECT_TRUE(OnPeer(host, [] { return gGameEngine->GetTradeManager()->GetIsTradeActive(); }))
                << "open on host " << host;
        // Client 1's player, in every row, offers its ring.
        const int taker = row.first == kHostile ? row.second : row.first;
        OnPeer(kHostile, [] {
            EXPECT_TRUE(gGameEngine->GetTradeManager()->HandleAddItemOutbound(Vec2(), kHostileHeldToken));
        });
        Pump();
        for (int host : {row.first, row.second})
            OnPeer(host, [] { gGameEngine->GetTradeManager()->HandleFinalizeTradeOutbound(); });
        Pump();
        const Census after = Settle();
        EXPECT_EQ(after.error, "");
        EXPECT_EQ(Refusals(), "");
        bool exchanged = false;
        for (const auto& [id, place] : after.items)
            exchanged = exchanged || (place.player == players[taker] && place.item.baseName == kHostileRing);
        EXPECT_TRUE(exchanged) << "the ring given";
        EXPECT_EQ(after.Count(kHostileRing), before.Count(kHostileRing));
    }
}

// Client 1's machine loads its character anew; the server let go of the
// first player, which every list still shows until the second is announced.
// Asked to trade then (invited, or a yes to its own invitation, by client 2
// or the server's player), the first opens nothing: the asker's invitation or
// window closes at once, client 1 is asked nothing, the server holds nothing,
// and nothing is refused.
TEST_F(HonestRoads, APlayerAskedToTradeAsItsCharacterIsLoadedAnewOpensNothing) {
    const struct {
        int asker;
        bool answers;  // a yes to the first player's invitation, else an invitation of it
    } rows[] = {{kOther, false}, {kServer, false}, {kOther, true}, {kServer, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE("host " + std::to_string(row.asker) + (row.answers ? " says yes" : " invites"));
        PlayAnew();
        Settle();
        const uint32_t first = players[kHostile];
        if (row.answers) {
            OnPeer(kHostile, [&] { gGameEngine->GetTradeManager()->HandleInitiateTradeOutbound(players[row.asker], true); });
            Pump();
        }
        MakeHostilePlayerAnew(false, u"P1", [&] {
            OnPeer(row.asker, [&] {
                TradeManager& trades = *gGameEngine->GetTradeManager();
                if (!row.answers) return trades.HandleInitiateTradeOutbound(first, true);
                gGameEngine->GetDialogManager().AddResponse({DialogManager::PartyTrade, 1});
                trades.Update();
            });
            Pump();
            OnPeer(row.asker, [] {
                EXPECT_FALSE(gGameEngine->GetTradeManager()->IsInviting()) << "its invitation closed";
                EXPECT_FALSE(gGameEngine->GetTradeManager()->GetIsTradeActive()) << "its window closed";
            });
        });
        EXPECT_EQ(Settle().error, "");
        for (int host : {row.asker, static_cast<int>(kHostile)})
            OnPeer(host, [&] {
                const TradeManager& trades = *gGameEngine->GetTradeManager();
                const TradeManager::Invitations standing = trades.GetInvitations();
                EXPECT_FALSE(standing.invites != 0 || standing.askedBy != 0 || trades.GetIsTradeActive())
                    << "host " << host << " trades with nobody";
            });
        OnPeer(kServer, [&] {
            TradeBroker& broker = gGameEngine->GetPlayerManagerServer()->GetTradeBroker();
            TradeBroker::View trade;
            EXPECT_TRUE(broker.GetInvitations().empty());
            EXPECT_FALSE(broker.Inspect(players[row.asker], trade));
        });
        EXPECT_EQ(Refusals(), "");
    }
}

// Client 1 offers its ring and confirms; client 2 (or the server's player)
// offers a ring of its own and confirms as client 1's machine loads its
// character anew: before the first player's going reaches the server (client
// 1's machine, its frames held, lets go of the player without hearing the
// exchange), in the round after the server let go of it (listed until the new
// one is announced, it can no longer trade), or once the new one is announced
// (client 2 not having heard the trade end). Only the first exchanges, into
// the new player; else each ring is back with its owner. Nothing is lost, no
// window stays open, nothing is refused.
TEST_F(HonestRoads, AConfirmationCrossingAPartnerLoadedAnewIsWholeOrNotAtAll) {
    enum When { Before, Between, After };
    const struct {
        int partner;
        When when;
    } rows[] = {{kOther, Before}, {kOther, Between}, {kOther, After},
                {kServer, Before}, {kServer, Between}, {kServer, After}};
    constexpr uint32_t kPartnersSeed = 4242;
    for (const auto& row : rows) {
        SCOPED_TRACE("host " + std::to_string(row.partner) + " confirms " +
                     (row.when == Before ? "before" : row.when == Between ? "in between" : "after"));
        PlayAnew();
        ItemReplicaInfo ring;
        ring.baseName = kHostileRing;
        ring.seed = kPartnersSeed;
        // The server's player is on no books: its ring is the game's, made on its machine alone.
        const uint32_t given = row.partner != kServer ? GiveItem(row.partner, ring) : OnPeer(kServer, [&] {
            Item* made = Item::CreateItem(ring);
            Objects().GetObject<Player>(players[kServer])->GiveItemToCharacter(made);
            MadeByTheGame(*made);
            return made->GetObjectId();
        });
        const uint32_t partner = players[row.partner];
        const Census before = Settle();
        ASSERT_EQ(before.error, "");
        OpenTrade(kHostile, row.partner);
        OnPeer(kHostile, [&] { EXPECT_TRUE(gGameEngine->GetTradeManager()->HandleAddItemOutbound(Vec2(), kHostileHeldToken)); });
        OnPeer(row.partner, [&] { EXPECT_TRUE(gGameEngine->GetTradeManager()->HandleAddItemOutbound(Vec2(), given)); });
        Pump();
        OnPeer(kHostile, [] { gGameEngine->GetTradeManager()->HandleFinalizeTradeOutbound(); });
        Pump();
        const auto confirm = [&] {
            OnPeer(row.partner, [] { gGameEngine->GetTradeManager()->HandleFinalizeTradeOutbound(); });
            Pump();
        };
        // What the server sends waits for the machine that has not heard yet.
        const int held = row.when == Before ? kHostile : row.partner;
        if (row.when != Between && held != kServer) Network().Hold(held);
        if (row.when == Before) confirm();
        MakeHostilePlayerAnew(false, u"P1", row.when == Between ? std::function<void()>(confirm) : nullptr);
        if (row.when == After) confirm();
        if (row.when != Between && held != kServer) Network().Release(held);
        Pump();
        const Census after = Settle();
        EXPECT_EQ(after.error, "");
        EXPECT_EQ(Refusals(), "");
        EXPECT_EQ(after.Count(kHostileRing), before.Count(kHostileRing)) << "two rings";
        EXPECT_EQ(after.GetGold() + after.taken, before.GetGold() + before.taken) << "no gold made or lost";
        const auto holds = [&](uint32_t player, bool partners) {
            size_t count = 0;
            for (const auto& [id, place] : after.items)
                count += place.holder == Census::Holder::Player && place.player == player &&
                         place.item.baseName == kHostileRing && (place.item.seed == kPartnersSeed) == partners;
            return count;
        };
        const size_t exchanged = row.when == Before;
        EXPECT_EQ(holds(players[kHostile], false), 1 - exchanged) << "client 1's ring";
        EXPECT_EQ(holds(players[kHostile], true), exchanged) << "the partner's ring";
        EXPECT_EQ(holds(partner, true), 1 - exchanged) << "the partner's ring";
        EXPECT_EQ(holds(partner, false), exchanged) << "client 1's ring";
        for (int host : {static_cast<int>(kHostile), row.partner})
            OnPeer(host, [&] {
                EXPECT_FALSE(gGameEngine->GetTradeManager()->GetIsTradeActive()) << "host " << host << "'s window closed";
            });
        OnPeer(kServer, [&] {
            TradeBroker::View trade;
            EXPECT_FALSE(gGameEngine->GetPlayerManagerServer()->GetTradeBroker().Inspect(partner, trade));
        });
    }
}

// Client 2 calls off its trade with client 1, which is cut off and comes
// back: the server answers the return with a cancel in client 2's name (its
// machine may still wait on that trade). Invited by client 1 in the frame it
// announces its player again, before it heard that cancel, which calls the
// invitation off there, client 2 is asked nothing and the server holds none.
// The honest twin: invited once the answer was heard, it stands on both sides.
TEST_F(HonestRoads, AnInvitationSentWithAReturnBeforeItsAnswerOpensNothing) {
    for (const bool withReturn : {false, true}) {
        SCOPED_TRACE(withReturn ? "invited in the frame of the return" : "invited once the return was answered");
        PlayAnew();
        Settle();
        OpenTrade(kHostile, kOther);
        OnPeer(kOther, [&] { gGameEngine->GetTradeManager()->HandleCancelTradeOutbound(players[kHostile]); });
        Pump();
        LeaveAndJoinAgain(kHostile);
        Pump();
        Replicate();
        const auto invite = [&] { gGameEngine->GetTradeManager()->HandleInitiateTradeOutbound(players[kOther], true); };
        OnPeer(kHostile, [&] {
            Announce(players[kHostile]);
            if (withReturn) invite();
        });
        Pump();
        if (!withReturn) {
            OnPeer(kHostile, invite);
            Pump();
        }
        EXPECT_EQ(OnPeer(kHostile, [] { return gGameEngine->GetTradeManager()->IsInviting(); }), !withReturn);
        EXPECT_EQ(OnPeer(kOther, [] { return gGameEngine->GetTradeManager()->GetPendingRequest(); }),
                  withReturn ? 0u : players[kHostile]);
        EXPECT_EQ(OnPeer(kServer, [] { return gGameEngine->GetPlayerManagerServer()->GetTradeBroker().GetInvitations().size(); }),
                  withReturn ? 0u : 1u);
        EXPECT_EQ(Refusals(), "");
    }
}

// Client 2 trades a ring to client 1; client 1's machine hears the exchange
// and makes the ring, and its word of it is lost with the cut that follows.
// Right after its return, before any answer, client 1 offers that ring in a
// new trade: the books hold it since the exchange, so the offer stands;
// called off, the game settles with the rings whole and nothing refused.
TEST_F(HonestRoads, AnItemATradeGaveIsOfferedRightAfterAReturn) {
    ItemReplicaInfo ring;
    ring.baseName = kHostileRing;
    ring.seed = 5;
    const uint32_t given = GiveItem(kOther, ring);
    const Census before = Settle();
    // Client 1's ring of the trade: any but its own.
    const auto received = [&] {
        return OnPeer(kHostile, [&] {
            for (uint32_t id : Objects().GetObject<Player>(players[kHostile])->GetInventoryItems())
                if (id != kHostileHeldToken && Objects().GetObject<Item>(id)->GetObjectName() == kHostileRing) return id;
            return 0u;
        });
    };
    OpenTrade(kHostile, kOther);
    OnPeer(kOther, [&] { EXPECT_TRUE(gGameEngine->GetTradeManager()->HandleAddItemOutbound(Vec2(), given)); });
    Pump();
    OnPeer(kHostile, [] { gGameEngine->GetTradeManager()->HandleFinalizeTradeOutbound(); });
    Pump();
    Network().Hold(kHostile);
    OnPeer(kOther, [] { gGameEngine->GetTradeManager()->HandleFinalizeTradeOutbound(); });
    Pump();
    // Client 1 hears the exchange; what it sends then is lost.
    Network().Hold(kServer);
    Network().Release(kHostile);
    Pump();
    ASSERT_NE(received(), 0u) << "made on its machine";
    LoseHeldFramesUp();
    CutAndReturnHostile(false);
    OpenTrade(kHostile, kOther);
    OnPeer(kHostile, [&] { EXPECT_TRUE(gGameEngine->GetTradeManager()->HandleAddItemOutbound(Vec2(), received())); });
    Pump();
    EXPECT_EQ(Refusals(), "");
    TradeBroker::View trade;
    ASSERT_TRUE(OnPeer(kServer, [&] { return gGameEngine->GetPlayerManagerServer()->GetTradeBroker().Inspect(players[kHostile], trade); }))
        << "the trade stands";
    EXPECT_EQ(trade.items, 1u);
    // Called off, the ring comes back to client 1.
    OnPeer(kHostile, [&] { gGameEngine->GetTradeManager()->HandleCancelTradeOutbound(players[kOther]); });
    Pump();
    const Census after = Settle();
    EXPECT_EQ(after.error, "");
    EXPECT_EQ(Refusals(), "");
    EXPECT_EQ(after.Count(kHostileRing), before.Count(kHostileRing)) << "the rings are whole";
}

// Client 1 offers its ring in a trade and is cut off; its offer never reached
// the server (lost on its way up with the cut). Its machine gives the ring
// back to its player as the trade ends, and tells the server once back: the
// server never took the ring, and the word names the ring it holds, with no
// refusal and no ring made or lost.
TEST_F(HonestRoads, AnOfferLostWithACutComesBackWithNoRefusal) {
    const Census before = Settle();
    OpenTrade(kHostile, kOther);
    Network().Hold(kServer);
    OnPeer(kHostile, [&] { EXPECT_TRUE(gGameEngine->GetTradeManager()->HandleAddItemOutbound(Vec2(), kHostileHeldToken)); });
    LoseHeldFramesUp();
    CutAndReturnHostile(false);
    const Census after = Settle();
    EXPECT_EQ(after.error, "");
    EXPECT_EQ(Refusals(), "");
    EXPECT_EQ(after.Count(kHostileRing), before.Count(kHostileRing)) << "the ring is one";
    EXPECT_NE(CarriedOf(kHostile, kHostileRing), 0u) << "back on its machine";
}

// Two machines pick up one valuable lying between their players in the same
// round, at the merchant's: every machine runs the pick-ups as the server
// sent them, so the one it heard first takes the valuable everywhere and the
// machine that lost never holds it (a sale it tries finds nothing). The
// valuable is one, the gold is whole, every machine agrees, and nothing
// honest is refused.
TEST_F(HonestRoads, TwoMachinesRacingForOneItemEndAsTheServerDecided) {
    AddRecord(kValuable, "Class = OneShot\nitemCost = 2000\nbitmap = ring.tex\n");
    for (bool sells : {false, true})
        for (int first : {kHostile, kOther}) {
            SCOPED_TRACE(std::string(first == kHostile ? "client 1's command first" : "client 2's command first") +
                         (sells ? ", the other sells it at once" : ""));
            PlayAnew();
            AddRecord(kValuable, "Class = OneShot\nitemCost = 2000\nbitmap = ring.tex\n");
            for (int host : {kHostile, kOther})
                OnPeer(host, [&] {
                    Objects().GetObject<Player>(players[host])->SetCoords(
                        WorldCoords(WorldVec3(gEngine->GetWorld()->GetRegion(1), Vec3(47.0f + host, 0, 30))));
                });
            const uint32_t item = OnPeer(kServer, [&] {
                ItemReplicaInfo made;
                made.baseName = kValuable;
                made.objectId = Objects().CreateObjectID();
                Item* valuable = Item::CreateItem(made);
                MadeByTheGame(*valuable);
                gEngine->GetWorld()->AddEntity(
                    valuable, WorldCoords(WorldVec3(gEngine->GetWorld()->GetRegion(1), Vec3(48.5f, 0, 30))));
                return valuable->GetObjectId();
            });
            const Census before = Settle();
            ASSERT_EQ(before.HolderOf(item), "the ground");
            for (int host : {first, first == kHostile ? kOther : kHostile})
                OnPeer(host, [&] {
                    Objects().GetObject<Player>(players[host])->Enqueue(new CharPickUpConfigCmd(players[host], item));
                });
            Pump();
            // Each machine runs both pick-ups, its own player's first.
            for (int host : {kHostile, kOther})
                OnPeer(host, [&] {
                    for (int picker : {host, host == kHostile ? kOther : kHostile})
                        Objects().GetObject<Player>(players[picker])->ExecuteCommands();
                });
            OnPeer(kServer, [] { gEngine->GetWorld()->Update(33); });
            // The machine whose player the server did not give it sells it, if it holds it.
            const int winner = OnPeer(kServer, [&] { return Objects().GetObject<Player>(players[kHostile])->HasItem(item); })
                                   ? kHostile
                                   : kOther;
            const int loser = winner == kHostile ? kOther : kHostile;
            if (sells && OnPeer(loser, [&] { return Objects().GetObject<Player>(players[loser])->HasItem(item); }))
                OnPeer(loser, [&] { EXPECT_TRUE(gGameEngine->PlayerSaleRequest(merchant, item, true)); });
            Pump();
            const Census after = Settle();
            EXPECT_EQ(after.error, "");
            EXPECT_EQ(Refusals(), "");
            EXPECT_EQ(after.HolderOf(item), HolderName(players[winner]));
            EXPECT_EQ(after.Count(kValuable), 1u);
            EXPECT_EQ(after.purses, before.purses) << "no sale stands";
        }
}

// Client 1 confirms a trade of its ring for 300 of client 2's gold and ends
// its game before client 2 confirms (the offers given up on its machine):
// cut off, or its game ended, and joining again in the session. Client 2
// confirms meanwhile or not. Whatever the server decided reaches client 1
// when it is back: the exchange (its 300 gold) or its ring back; the ring is
// one and the gold is whole.
TEST_F(HonestRoads, ASideThatEndsItsGameAfterConfirmingGetsTheServersWordWhenBack) {
    for (bool partnerConfirms : {false, true})
        for (bool anew : {false, true}) {
            SCOPED_TRACE(std::string(partnerConfirms ? "the partner confirms meanwhile" : "the partner waits") +
                         (anew ? ", back with a character loaded anew" : ", back with its player"));
            PlayAnew();
            const Census before = Settle();
            OpenTrade(kHostile, kOther);
            OnPeer(kHostile, [&] { gGameEngine->GetTradeManager()->HandleAddItemOutbound(Vec2(), kHostileHeldToken); });
            OnPeer(kOther, [&] { gGameEngine->GetTradeManager()->HandleSetGoldAmountOutbound(300); });
            Pump();
            OnPeer(kHostile, [] {
                gGameEngine->GetTradeManager()->HandleFinalizeTradeOutbound();
                gGameEngine->GetTradeManager()->ShutDown();
            });
            Pump();
            Network().Disconnect(kHostile);
            Pump();
            if (partnerConfirms) {
                OnPeer(kOther, [] { gGameEngine->GetTradeManager()->HandleFinalizeTradeOutbound(); });
                Pump();
            }
            Network().Leave(kHostile);
            Network().Join(Peer(kHostile), kHostile);
            Pump();
            BackWithPlayer(anew);
            const Census after = Settle();
            EXPECT_EQ(after.error, "");
            EXPECT_EQ(Refusals(), "");
            EXPECT_EQ(after.Count(kHostileRing), before.Count(kHostileRing)) << "the ring is one";
            bool exchanged = false;  // client 2 holds the ring
            for (const auto& [id, place] : after.items)
                exchanged = exchanged || (place.player == players[kOther] && place.item.baseName == kHostileRing);
            EXPECT_EQ(Carried(kHostile, players[kHostile], OnPeer(kServer, [&] {
                          ItemReplicaInfo ring;
                          ring.baseName = kHostileRing;
                          return ring;
                      })),
                      exchanged ? 0u : 1u)
                << "its ring back on its own machine, unless exchanged";
            EXPECT_EQ(after.purses.at(players[kHostile]), exchanged ? 300u : 0u);
        }
}

// A dealing of client 1 with the merchant through the server (a stock good
// bought, a stock good sold back), with client 1 cut off after each step in
// turn (its request sent, then each frame delivered) and once after all of
// them, whatever was still on its way to it lost with the cut, and joining
// again at once: the dealing is made whole or not at all, on every machine,
// the books and the merchant's stock alike, and no gold is made or lost.
TEST_F(HonestRoads, AStockDealingCutAtEveryStepIsWholeOrNotAtAll) {
    for (bool sellBack : {false, true}) {
        for (size_t cut = 0;; ++cut) {
            SCOPED_TRACE(std::string(sellBack ? "a sell-back" : "a purchase") + ", cut after step " +
                         std::to_string(cut));
            PlayAnew();
            SellAValuable(*this);
            Settle();
            const std::string good = Listing(kHostile)->GetStockItems()[0]->description.baseName;
            const auto buy = [&] {
                EXPECT_TRUE(OnPeer(kHostile, [&] {
                    return gGameEngine->PlayerPurchaseRequest(merchant, Listing(kHostile)->GetStockItems()[0]->itemId);
                }));
            };
            if (sellBack) {
                buy();
                Pump();
            }
            const Census before = Settle();
            ASSERT_EQ(before.error, "");
            size_t step = 0;
            if (step < cut && ++step) {
                if (!sellBack) {
                    buy();
                } else {
                    SellAtMerchant(CarriedOf(kHostile, good));
                }
            }
            const bool whole = DeliverThenCutHostile(step, cut);
            // Its machine's market of the merchant asks for the listing anew
            // and lists it, a good an update.
            OnPeer(kHostile, [] { gGameEngine->GetClientServices()->Update(1); });
            Pump();
            OnPeer(kHostile, [] {
                for (int update = 0; update < 32; ++update) gGameEngine->GetClientServices()->Update(1);
            });
            const Census after = Settle();
            EXPECT_EQ(after.error, "");
            EXPECT_EQ(Refusals(), "");
            EXPECT_EQ(after.GetGold() + after.taken, before.GetGold() + before.taken) << "no gold made or lost";
            const bool sold = ServerMarket()->GetItemStatus(0) == MarketItemStatus_Sold;
            const size_t held = after.Count(good);
            EXPECT_EQ(held, sold ? 1u : 0u) << "the good is the buyer's exactly while its index is sold";
            for (int host = 0; host < NumPeers(); ++host) {
                ASSERT_FALSE(Listing(host)->GetStockItems().empty()) << "h" << host;
                EXPECT_EQ(Listing(host)->GetStockItems()[0]->status == MarketItemStatus_Sold, sold) << "h" << host;
            }
            if (whole) {
                EXPECT_EQ(sold, !sellBack) << "made whole when nothing was cut";
                break;
            }
        }
    }
}

// A good bought of the merchant, sold back after its market window closed
// (which forgets what it sold, so the merchant pays its own price and lists
// it for a buy-back), then bought back: the books take the sale at that
// price and the buy-back of it, every machine agrees, and nothing is refused.
TEST_F(HonestRoads, AGoodSoldAfterItsWindowClosedIsBoughtBack) {
    SellAValuable(*this);
    Settle();
    const auto good = [&] {
        return OnPeer(kHostile, [&] {
            const std::string record = Listing(kHostile)->GetFixedItems().at(0)->description.baseName;
            for (uint32_t id : gGameEngine->GetMainPlayer()->GetInventoryItems())
                if (Objects().GetObject<Item>(id)->GetObjectName() == record) return id;
            return 0u;
        });
    };
    OnPeer(kHostile, [&] {
        EXPECT_TRUE(gGameEngine->PlayerPurchaseRequest(merchant, Listing(kHostile)->GetFixedItems().at(0)->itemId));
    });
    Pump();
    const Census bought = Settle();
    ASSERT_NE(good(), 0u);
    OnPeer(kHostile, [&] { Listing(kHostile)->Close(); });
    const uint32_t price = SellAtMerchant(good());
    Settle();
    OnPeer(kHostile, [&] {
        MarketClient& market = *Listing(kHostile);
        const std::string record = market.GetFixedItems().at(0)->description.baseName;
        uint32_t listed = 0;  // the good among the buy-backs (the ring sold first is one too)
        for (const auto& back : market.GetBuyBackItems())
            if (back->description.baseName == record) listed = back->itemId;
        EXPECT_TRUE(gGameEngine->PlayerPurchaseRequest(merchant, listed));
    });
    Pump();
    const Census after = Settle();
    EXPECT_EQ(after.error, "");
    EXPECT_EQ(Refusals(), "");
    EXPECT_NE(good(), 0u) << "bought back";
    EXPECT_EQ(after.purses.at(players[kHostile]), bought.purses.at(players[kHostile]) + price - price);
}

// A modified client 1 shows a purse beyond the server's as its machine makes
// a stock good the server sold it: the server's purse pays the price and
// stands; the machine's is answered, and every machine shows the server's.
// Its honest twin, the same purchase with its own purse, is the stock tests'
// road.
TEST_F(HonestRoads, AStockGoodBoughtWithAPurseBeyondTheServersIsPaidFromTheServers) {
    SellAValuable(*this);
    const Census before = Settle();
    ASSERT_EQ(before.error, "");
    const uint32_t purse = before.purses.at(players[kHostile]);
    const uint32_t price = Listing(kHostile)->GetStockItems()[0]->cost;
    OnPeer(kHostile, [&] { gGameEngine->GetMainPlayer()->AddMoney(2000000000); });
    EXPECT_TRUE(OnPeer(kHostile, [&] {
        return gGameEngine->PlayerPurchaseRequest(merchant, Listing(kHostile)->GetStockItems()[0]->itemId);
    }));
    Pump();
    const Census after = Settle();
    EXPECT_EQ(after.error, "");
    const ServerBooks::Summary books =
        OnPeer(kServer, [&] { return gGameEngine->GetPlayerManagerServer()->GetBooks().Summarize(players[kHostile]); });
    EXPECT_EQ(books.purse, purse - price) << "the price is paid of the server's purse";
    for (int host = 0; host < NumPeers(); ++host) EXPECT_EQ(Money(host, players[kHostile]), purse - price) << host;
    EXPECT_TRUE(ServerLogged("the purse of player")) << "its machine answered";
    EXPECT_EQ(Refusals(), "");
}

// A modified client 1 lists in its replica an item it did not pick up on the
// server's side with a command: one lying within its reach, one beyond it,
// one client 2 holds, one within reach it describes otherwise, a second of
// an item one carries only once. A replica moves nothing: the item stays
// where it was on the server and client 2, and its machine is answered.
// Its honest twin is the pick-up command (the cut tests).
TEST_F(HonestRoads, AReplicaPicksUpNothingBeyondWhatItsCommandWould) {
    struct Row {
        const char* why;
        std::function<uint32_t(HonestRoads&)> item;  // on the server's side
        std::function<void(ItemReplicaInfo&)> shape;  // how client 1's machine describes it
    };
    ItemReplicaInfo ring;
    ring.baseName = kHostileRing;
    const Row rows[] = {
        {"within its reach", [](HonestRoads& t) { return t.PlaceFromHostile(1.0f); }, {}},
        {"beyond its reach", [](HonestRoads& t) { return t.PlaceFromHostile(30.0f); }, {}},
        {"held by client 2", [&](HonestRoads& t) { return t.GiveItem(kOther, ring); }, {}},
        {"described otherwise", [](HonestRoads& t) { return t.PlaceFromHostile(1.0f); },
         [](ItemReplicaInfo& item) { item.seed += 1; }},
        {"a second of an item one carries only once, within reach as it lies",
         [](HonestRoads& t) {
             constexpr const char* kCharm = "Records/Test/Hostile/OnlyOnce.dbr";
             t.AddRecord(kCharm, "Class = Item\ncannotPickUpMultiple = 1\n");
             ItemReplicaInfo charm;
             charm.baseName = kCharm;
             t.GiveItem(kHostile, charm);
             return t.PlaceFromHostile(1.0f, kCharm);
         },
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        if (&row != &rows[0]) PlayAnew();
        const uint32_t item = row.item(*this);
        const Census before = Settle();
        ASSERT_EQ(before.error, "");
        // Its machine puts its copy of the item into its player's bag, and no command goes.
        OnPeer(kHostile, [&] {
            Item* copy = Objects().GetObject<Item>(item);
            ASSERT_NE(copy, nullptr);
            if (copy->IsInWorld()) gEngine->GetWorld()->RemoveEntity(copy);
            if (row.shape) {
                ItemReplicaInfo shaped = copy->GetItemReplicaInfo();
                row.shape(shaped);
                copy->SetItemReplicaInfo(shaped);
            }
            Objects().GetObject<Player>(players[kHostile])->GiveItemToCharacter(copy);
        });
        const Census after = Settle();
        EXPECT_EQ(after.HolderOf(item), before.HolderOf(item));
        EXPECT_EQ(after.error.find("h2"), std::string::npos) << "client 2 shows it as the server does: " << after.error;
        EXPECT_EQ(after.error, "");
        EXPECT_TRUE(ServerLogged("taken there, which the server does not hold")) << Refusals();
    }
}

// Client 1's dealings that pass the server without a merchant (its drop of
// a ring, its pick-up of a token beside it, a share of gold the server sends
// it), with client 1 cut off after each step in turn and once after all of
// them, and joining again at once with its player or one loaded anew: the
// item is in one place, on the ground or client 1's, and the gold is client
// 1's, whole or not at all, on every machine.
TEST_F(HonestRoads, AGroundDealingOrAShareCutAtEveryStepIsWholeOrNotAtAll) {
    enum class Deal { Drop, PickUp, Share };
    for (bool anew : {false, true})
    for (Deal deal : {Deal::Drop, Deal::PickUp, Deal::Share}) {
        const char* what = deal == Deal::Drop ? "a drop" : deal == Deal::PickUp ? "a pick-up" : "a share";
        for (size_t cut = 0;; ++cut) {
            SCOPED_TRACE(std::string(what) + ", cut after step " + std::to_string(cut) +
                         (anew ? ", back with a player loaded anew" : ""));
            PlayAnew();
            ItemReplicaInfo ring;
            ring.baseName = kHostileRing;
            const uint32_t item = deal == Deal::Drop     ? GiveItem(kHostile, ring)
                                  : deal == Deal::PickUp ? PlaceBesidePlayer(kHostile)
                                                         : 0;
            const char* record = deal == Deal::Drop ? kHostileRing : kHostileToken;
            const uint32_t first = players[kHostile];
            const Census before = Settle();
            ASSERT_EQ(before.error, "");
            size_t step = 0;
            if (step < cut && ++step) {
                if (deal == Deal::Share) {
                    ShareGold(players[kHostile], 100);
                } else {
                    // Its machine performs the command in its frame and sends it.
                    OnPeer(kHostile, [&] {
                        Player* me = Objects().GetObject<Player>(players[kHostile]);
                        if (deal == Deal::Drop)
                            me->Enqueue(new DropItemConfigCmd(players[kHostile], item, 1.0f, 0.0f));
                        else
                            me->Enqueue(new CharPickUpConfigCmd(players[kHostile], item));
                        gEngine->GetWorld()->Update(33);
                    });
                }
            }
            const bool whole = DeliverThenCutHostile(step, cut, anew);
            Frame();
            const Census after = Settle();
            EXPECT_EQ(after.error, "");
            EXPECT_EQ(Refusals(), "");
            EXPECT_EQ(after.GetGold() + after.taken, before.GetGold() + before.taken - before.brought + after.brought)
                << "no gold made or lost but what was given";
            // Of the record, how many lie on the ground and how many client 1's
            // player holds (one made anew holds them under ids of its own).
            const auto count = [&](const Census& census, uint32_t holder) {
                size_t n = 0;
                for (const auto& [id, place] : census.items)
                    n += place.item.baseName == record && place.player == holder;
                return n;
            };
            const size_t lying = count(before, 0), held = count(before, first);
            EXPECT_EQ(after.Count(record), before.Count(record)) << "the item is one";
            EXPECT_EQ(count(after, 0) + count(after, players[kHostile]), lying + held) << "on the ground or client 1's";
            if (!whole) continue;
            // Back with a player loaded anew, whole or undone alike: which, its machine's load decides.
            if (anew) break;
            if (deal == Deal::Drop) {
                EXPECT_EQ(count(after, 0), lying + 1) << "made whole when nothing was cut";
            } else if (deal == Deal::PickUp) {
                EXPECT_EQ(count(after, players[kHostile]), held + 1) << "made whole when nothing was cut";
            } else {
                EXPECT_EQ(after.purses.at(players[kHostile]), before.purses.at(players[kHostile]) + 100u)
                    << "the share reaches it";
            }
            break;
        }
    }
}


// A quest's item reward on a client's machine is made by the server; the
// action there keeps the item's id and its text as the server made it, and
// its banner shows that text.
TEST_F(HonestRoads, AnItemRewardOnAClientKeepsItsIdAndText) {
    LoadRewardQuest(*this);
    FireRewardQuest(*this, kHostile);
    Pump();
    const Census after = Settle();
    EXPECT_EQ(after.error, "");
    const uint32_t given = CarriedOf(kHostile, kValuable);
    ASSERT_NE(given, 0u);
    OnPeer(kHostile, [&] {
        auto* give = static_cast<Action_GiveItem*>(
            QuestRepository::Get()->FindActionsByType(Action_GiveItem::kKeyword, QuestRepository::kFired).at(0));
        EXPECT_EQ(give->GetItemId(), given);
        EXPECT_EQ(give->GetRewardDescription(), Objects().GetObject<Item>(given)->GetGameDescription(false));
        EXPECT_FALSE(give->GetRewardDescription().empty());
    });
    UnloadQuests();
}
// Client 1 bought a skill reclamation and is then cut off while a stock
// purchase it made is confirmed and a share of gold is on its way to it, both
// lost with the cut. It joins the game again, with its player or with one
// made anew: the purchase and the share reached the server, so they happened
// there and reach its machine once it heard the new connection's frames
// (however many the old one had sent): the good (made by the server) and
// the gold, its price paid; nothing is written off. The good, sold back,
// fetches its price again.
TEST_F(HonestRoads, WhatWasOnItsWayAtACutReachesIt) {
    for (bool anew : {false, true}) {
        SCOPED_TRACE(anew ? "with a new player" : "with its player");
        if (anew) PlayAnew();
        const ItemReplicaInfo valuable = GiveValuable(*this);
        WalkToMerchant();
        const uint32_t price = SellAtMerchant(valuable.objectId);
        EXPECT_TRUE(OnPeer(kHostile, [&] { return gGameEngine->GetMainPlayer()->GetSkillManager().UseReclamationPoints(1); }));
        const Census before = Settle();
        ASSERT_EQ(before.error, "");
        // The connection cut has sent many more frames than a settle sends to
        // the next one: what it was owed is made by the next one's marks.
        while (OnPeer(kServer, [] { return gEngine->GetNetworkConnectionManager()->GetNextMark(kHostile); }) < 150) {
            Frame();
            Replicate();
        }
        const uint32_t first = players[kHostile];
        Network().Hold(kHostile);
        const uint32_t cost = Listing(kHostile)->GetStockItems()[0]->cost;
        const std::string good = Listing(kHostile)->GetStockItems()[0]->description.baseName;
        ASSERT_TRUE(OnPeer(kHostile, [&] {
            return gGameEngine->PlayerPurchaseRequest(merchant, Listing(kHostile)->GetStockItems()[0]->itemId);
        }));
        Pump();
        ShareGold(first, 100);
        Pump();
        ASSERT_EQ(ServerMarket()->GetItemStatus(0), MarketItemStatus_Sold) << "granted";
        LeaveAndJoinAgain(kHostile);
        Network().Release(kHostile);
        const uint32_t player = anew ? MakeHostilePlayerAnew(false) : first;
        if (!anew) {
            Replicate();
            OnPeer(kHostile, [&] { Announce(player); });
            Pump();
        }
        const Census after = Settle();
        EXPECT_EQ(after.error, "");
        EXPECT_EQ(after.purses.at(player), price - 150 + 100 - cost) << "the share, delivered, the good paid";
        EXPECT_EQ(after.taken, before.taken + cost) << "nothing written off";
        EXPECT_EQ(ServerMarket()->GetItemStatus(0), MarketItemStatus_Sold) << "the purchase happened";
        EXPECT_EQ(after.Count(good), before.Count(good) + 1) << "and its good is the buyer's";
        EXPECT_EQ(Refusals(), "");
        // Sold back to the merchant, it fetches what was paid for it.
        WalkToMerchant();
        SellAtMerchant(CarriedOf(kHostile, good));
        const Census soldBack = Settle();
        EXPECT_EQ(soldBack.error, "");
        EXPECT_EQ(soldBack.Count(good), before.Count(good)) << "sold back";
        for (int host = 0; host < NumPeers(); ++host)
            EXPECT_EQ(Money(host, player), after.purses.at(player) + cost) << "its price back, host " << host;
        EXPECT_EQ(Refusals(), "");
    }
}

// A share of gold on its way to client 1's player when its machine makes
// the player anew reaches the player it plays then: nothing stays on its way.
TEST_F(HonestRoads, GoldOnItsWayToAPlayerMadeAnewReachesTheNewOne) {
    const uint32_t first = players[kHostile];
    const Census before = Settle();
    Network().Hold(kHostile);
    ShareGold(first, 100);
    Pump();
    const uint32_t made = MakeHostilePlayerAnew(false);
    Network().Release(kHostile);
    Pump();
    const Census after = Settle();
    EXPECT_EQ(after.error, "") << "its books wait for no gold on its way";
    EXPECT_EQ(after.purses.at(made), before.purses.at(first) + 100);
    EXPECT_EQ(Refusals(), "");
}


// A chest beside client 1's player, opened on its machine the honest way (its
// controller told to use it, the player walking to it and using it): the
// server alone opens it and drops its loot, once; every machine shows it
// open and the loot lying, whether client 1 stays, is cut off right after
// the opening (what waited for it lost) or comes back with its character
// loaded anew.
TEST_F(HonestRoads, AChestAClientsPlayerOpensDropsItsLootOnceOnEveryMachine) {
    constexpr const char* kChestRecord = "Records/Test/Hostile/Chest.dbr";
    constexpr const char* kChestLoot = "Records/Test/Hostile/ChestLoot.dbr";
    constexpr const char* kChestGem = "Records/Test/Hostile/ChestGem.dbr";
    enum class After { Stays, Cut, CutAnew };
    struct Row {
        const char* why;
        After after;
    };
    const Row rows[] = {
        {"client 1 stays", After::Stays},
        {"client 1 cut off right after the opening", After::Cut},
        {"client 1 cut off right after the opening, back loaded anew", After::CutAnew},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        if (&row != &rows[0]) PlayAnew();
        for (int host = 0; host < NumPeers(); ++host)
            OnPeer(host, [&] {
                AddRecord("Records/Controllers/Player/CharacterControllerStub.dbr", "Class = ControllerCharacter\n");
                AddRecord("Records/Controllers/Player/PlayerController.dbr", "Class = ControllerPlayer\n");
                AddRecord(kChestGem, "Class = Item\n");
                AddRecord(kChestLoot, std::string("numSpawnMinEquation = 2+0\nnumSpawnMaxEquation = 2+0\n"
                                                  "loot1Chance = 1\nloot1Name1 = ") +
                                          kChestGem + "\nloot1Weight1 = 1\n");
                AddRecord(kChestRecord, std::string("Class = FixedItemContainer\ntables = ") + kChestLoot + "\n");
            });
        const uint32_t box = OnPeer(kServer, [&] {
            return PlaceBeside(kHostile, Objects().CreateObjectFromFile<FixedItemContainer>(kChestRecord));
        });
        // The other machines' copies of client 1's player perform what its
        // machine's controller does through a controller of their own.
        for (int host : {kServer, kOther})
            OnPeer(host, [&] { Objects().GetObject<Player>(players[kHostile])->SetIsControllingCharacter(false); });
        OnPeer(kHostile, [] {
            Player* player = gGameEngine->GetMainPlayer();
            // Its machine controls it, of some life (its record gives none).
            player->IncrementBaseLife(100);
            player->GetCharacterBio().Update(*player, 0);
            Bonus life;
            life.lifePoints = 100;
            player->TakeBonus(life, false, PlayStatsLifeType::Unknown);
            player->SetIsControllingCharacter(true);
            auto* controller = Objects().GetObject<ControllerPlayer>(player->GetControllerId());
            ASSERT_NE(controller, nullptr);
            controller->Update(0);  // its states made
            controller->SetState("Idle", ControllerAIStateData());
        });
        const Census before = Settle();
        ASSERT_EQ(before.error, "");
        const auto state = [&](int host) {
            return OnPeer(host, [&] {
                const auto* chest = Objects().GetObject<FixedItemContainer>(box);
                return chest ? chest->GetCurrentState() : FixedItemState_None;
            });
        };
        for (int host = 0; host < NumPeers(); ++host) ASSERT_EQ(state(host), FixedItemState_ChestClosed) << host;
        OnPeer(kHostile, [&] {
            Player* player = gGameEngine->GetMainPlayer();
            auto* controller = Objects().GetObject<ControllerPlayer>(player->GetControllerId());
            ASSERT_NE(controller, nullptr);
            uint32_t target = box;
            const auto* chest = Objects().GetObject<FixedItemContainer>(box);
            controller->HandleActionFromMouse(true, false, false, false, chest->GetCoords().GetPosition(), target);
        });
        for (int round = 0; round < 12 && state(kServer) != FixedItemState_ChestOpen; ++round) {
            Frame();
            Replicate();
        }
        ASSERT_EQ(state(kServer), FixedItemState_ChestOpen) << "opened by the client's player";
        // Its opening reaches "lootGen" on every machine that shows it open.
        const auto lootGen = [&](int host) {
            OnPeer(host, [&] {
                auto* chest = Objects().GetObject<FixedItemContainer>(box);
                if (!chest || chest->GetCurrentState() != FixedItemState_ChestOpen) return;
                chest->AnimationCallback(0, Name("lootGen"));
                chest->AnimationCallback(0, Name("End"));
            });
        };
        lootGen(kServer);
        Pump();
        if (row.after != After::Stays) CutAndReturnHostile(row.after == After::CutAnew);
        for (int host = 1; host < NumPeers(); ++host) lootGen(host);
        const Census after = Settle();
        EXPECT_EQ(after.error, "");
        EXPECT_EQ(Refusals(), "");
        EXPECT_EQ(after.Count(kChestGem), before.Count(kChestGem) + 2) << "its loot, once";
        for (int host = 0; host < NumPeers(); ++host) EXPECT_EQ(state(host), FixedItemState_ChestOpen) << host;
    }
}

// Client 1 earns a quest's reward (its gold and its item told) as a cut
// loses the words; back, it announces its player before any frame of the
// server came, and its character is loaded anew right after (announced at
// once, or after the replication round; the server's first frame heard
// before or after), or not: the reward's words go again naming the player
// announced, once, after its announcement; nothing is refused, and the
// reward is the character's once.
TEST_F(HonestRoads, ARewardLostWithACutGoesToTheCharacterLoadedRightAfterTheReturn) {
    const struct {
        const char* why;
        bool anew;
        bool atOnce;
        bool heardFirst;
    } rows[] = {{"the same player", false, false, false},
                {"the same player, the server's frame heard", false, false, true},
                {"loaded anew, announced at once", true, true, false},
                {"loaded anew, announced at once, the server's frame heard", true, true, true},
                {"loaded anew, announced after the round", true, false, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        UnloadQuests();
        PlayAnew();
        LoadRewardQuest(*this);
        const Census before = Settle();
        ASSERT_EQ(before.error, "");
        const uint32_t purse = before.purses.at(players[kHostile]);
        Network().Hold(kServer);
        FireRewardQuest(*this, kHostile);
        Pump();
        LoseHeldFramesUp();
        ReturnHostileAnnouncedAtOnce();
        if (row.heardFirst) Pump();
        if (row.anew) MakeHostilePlayerAnew(row.atOnce);
        Pump();
        const Census after = Settle();
        EXPECT_EQ(after.error, "");
        EXPECT_EQ(Refusals(), "");
        EXPECT_EQ(after.purses.at(players[kHostile]), purse + 300) << "the reward's gold, once";
        EXPECT_EQ(after.Count(kValuable), before.Count(kValuable) + 1) << "the reward's item, once";
    }
    UnloadQuests();
}

}  // namespace
}  // namespace GAME::test
