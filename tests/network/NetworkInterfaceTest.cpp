// The network interface's roles and the requests it performs on this machine:
// the role table, what the client role leaves undone, gold and dropped items.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <iterator>

#include "Engine/LocalizationManager.h"
#include "Engine/PhysicsEngine.h"
#include "Engine/World.h"
#include "Game/characters/Player.h"
#include "Engine/ChatPacket.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/Bonus.h"
#include "Game/items/Item.h"
#include "Game/items/ItemReplicaInfo.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/network/GameEngineServicesModules.h"
#include "Game/network/NetworkInterfacePackets.h"
#include "Game/network/PlayerManagerServer.h"
#include "Game/network/PlayerNetInfo.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

using NetworkRoles = ModuleTest;

// The setters run in turn on one engine, so each row is also a switch away from the role before
// it: server, then client, then stub. The current interface is the inbound one in the stub role
// alone; in the other two, requests go elsewhere than this machine's performer.
TEST_F(NetworkRoles, EachSetterGivesItsRowOfTheTable) {
    GameEngine& game = *gGameEngine;
    // Taken before any setter runs, so that the comparison in the loop would catch a role change
    // that replaced the client module.
    GameEngineClientServicesModule* client = game.GetClientServices();
    struct Row {
        // A pointer to a member function, so one loop can drive all three setters through
        // game.*row.set.
        void (GameEngine::*set)();
        const char* role;
        bool inbound;          // the current interface performs here
        bool realServerModule;  // the server module has a player manager
    };
    const Row rows[] = {
        {&GameEngine::SetAsNetworkServer, "server", false, true},
        {&GameEngine::SetAsNetworkClient, "client", false, false},
        {&GameEngine::SetAsNetworkStub, "stub", true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.role);
        (game.*row.set)();
        EXPECT_EQ(game.GetNetworkInterface() == game.GetInboundNetworkInterface(), row.inbound);
        EXPECT_EQ(game.GetClientServices(), client) << "the real client module in every role";
        // A null player manager tells the do-nothing server module from the real one without
        // naming either type.
        EXPECT_EQ(game.GetServerServices()->GetPlayerManager() != nullptr, row.realServerModule);
        // No market 0x123 was made beforehand, so a non-null answer means the real module creates
        // a market when asked for it. ForceMarketRefresh differs: MarketBookkeeping expects it to
        // create none.
        EXPECT_EQ(game.GetServerServices()->GetMarket(0x123) != nullptr, row.realServerModule)
            << "the do-nothing module makes no market";
    }
}

// The requests are put straight to the inbound interface while the client role is set, and their
// absence is read afterwards from the real server module. A request that was performed would show
// as a player in the manager or a market in the module.
TEST_F(NetworkRoles, TheClientRoleLeavesTheServersRequestsUndone) {
    GameEngine& game = *gGameEngine;
    // Must be fetched before the switch: in the client role the server services give no player
    // manager. The pointer is used again after the switch back, so the test relies on role changes
    // keeping the same manager alive.
    PlayerManagerServer* server = game.GetPlayerManagerServer();
    game.SetAsNetworkClient();
    GameEngineInboundInterface& inbound = *game.GetInboundNetworkInterface();
    PlayerNetBasicInfo record;
    record.info.objectId = 0x10000001;
    inbound.CtoS_AddNewPlayer(record);
    inbound.CtoS_SinglePlayerHeartbeat(record.info);
    inbound.C2S_MarketUpdateRequest(0x77);
    inbound.C2S_MarketPurchaseRequest(0x77, 1, 2, 3, 0x10000001);
    // The stub role brings the real server module back. The static_cast below is unchecked and
    // needs that module to be the current one, so this call has to come first.
    game.SetAsNetworkStub();
    EXPECT_EQ(server->GetNumberOfPlayers(), 0u);
    auto& markets = static_cast<GameEngineServerServicesModule&>(*game.GetServerServices());
    EXPECT_EQ(markets.GetNumMarkets(), 0u);
}

// No setter is called, so the cast to the real server module relies on the role the fixture starts
// in. Both refreshes name markets that don't exist, 0 and 0x55, and must leave the count at zero.
TEST_F(NetworkRoles, MarketBookkeeping) {
    GameEngine& game = *gGameEngine;
    auto& server = static_cast<GameEngineServerServicesModule&>(*game.GetServerServices());
    game.ForceMarketRefresh(0);
    game.ForceMarketRefresh(0x55);
    EXPECT_EQ(server.GetNumMarkets(), 0u) << "a refresh creates no market";
    GameEngineClientServicesModule& client = *game.GetClientServices();
    MarketClient* first = client.CreateMarketClient(0x66);
    // The second call with the same id must hand back the same pointer. Replacing the client would
    // leave earlier holders with a stale one, and adding a second would raise the count to 2.
    EXPECT_EQ(client.CreateMarketClient(0x66), first) << "the first is kept";
    EXPECT_EQ(client.GetNumMarketClients(), 1u);
}

// A copied interface carries its own packets with the last request's fields.
// Each request of the outbound side leaves as exactly one packet of its own code.
TEST_F(NetworkRoles, EveryOutboundSlotSendsItsPacket) {
    // A separate interface object, not the one the engine currently uses, so the result doesn't
    // depend on the role. The lambdas below capture it and the other locals by reference, so these
    // must stay in scope until the loop ends.
    GameEngineOutboundInterface out;
    const WorldCoords coords;
    const ItemReplicaInfo replica;
    const Bonus bonus;
    const uint32_t player = 0x10000001;
    struct Slot {
        const char* name;
        std::function<void()> call;
        // Mostly written as plain numbers rather than taken from the packet types, so that
        // renumbering a packet fails here. Chat is the exception: it compares with its own
        // constant and would follow a change.
        int code;
    };
    const Slot slots[] = {
        {"TradeInitiate", [&] { out.TradeInitiate(player, 2); }, 38},
        {"TradeCancel", [&] { out.TradeCancel(player, 2); }, 39},
        {"TradeFinalize", [&] { out.TradeFinalize(player, 2, 1); }, 43},
        {"TradeAddItem", [&] { out.TradeAddItem(player, 2, Vec2(), replica); }, 41},
        {"TradeRemoveItem", [&] { out.TradeRemoveItem(player, 2, 3); }, 42},
        {"TradeSetGoldAmount", [&] { out.TradeSetGoldAmount(player, 2, 3); }, 40},
        {"GiveGoldToPlayer", [&] { out.GiveGoldToPlayer(player, 5); }, 112},
        {"CreateItem", [&] { out.CreateItem(player, coords, replica, nullptr); }, 32},
        {"CreateEntity", [&] { out.CreateEntity(coords, "Records/X.dbr", 9); }, 33},
        {"CreateFixedItemTeleport", [&] { out.CreateFixedItemTeleport(coords, player, 9, "tag", 0); }, 44},
        {"DestroyFixedItemTeleport", [&] { out.DestroyFixedItemTeleport(9); }, 45},
        {"StoC_AllPlayersHeartbeat", [&] { out.StoC_AllPlayersHeartbeat({}); }, 21},
        {"CtoS_SinglePlayerHeartbeat", [&] { out.CtoS_SinglePlayerHeartbeat(PlayerNetHeartbeatInfo()); }, 22},
        {"StoC_AllPlayersUpdate", [&] { out.StoC_AllPlayersUpdate({}); }, 23},
        {"CtoS_AddNewPlayer", [&] { out.CtoS_AddNewPlayer(PlayerNetBasicInfo()); }, 24},
        {"HandleBonusToClient", [&] { out.HandleBonusToClient(bonus, player); }, 113},
        {"HandleBonusToServer", [&] { out.HandleBonusToServer(bonus, WorldVec3(), player); }, 114},
        {"HandleQuestMessagePacket", [&] { out.HandleQuestMessagePacket(player, false, {1, 2}, 0); }, 17},
        {"AddPlayerToParty", [&] { out.AddPlayerToParty(player, 4); }, 107},
        {"InvitePlayerToParty", [&] { out.InvitePlayerToParty(player, 4); }, 108},
        {"GameBalanceUpdate", [&] { out.GameBalanceUpdate(2); }, 61},
        {"S2C_MarketUpdate", [&] { out.S2C_MarketUpdate(7, "Records/M.dbr", 1, 2, {}); }, 55},
        {"S2C_MarketPurchaseConfirmation", [&] { out.S2C_MarketPurchaseConfirmation(7, 1, player); }, 54},
        {"S2C_MarketPurchaseDenied",
         [&] { out.S2C_MarketPurchaseDenied(7, 1, player, MarketItemStatus_Sold); }, 53},
        {"S2C_MarketItemStatusUpdate", [&] { out.S2C_MarketItemStatusUpdate(7, 1, MarketItemStatus_Sold); }, 52},
        {"C2S_MarketPurchaseRequest", [&] { out.C2S_MarketPurchaseRequest(7, 1, 2, 3, player); }, 51},
        {"C2S_MarketSellBack", [&] { out.C2S_MarketSellBack(7, 1, 2, 3, player); }, 50},
        {"C2S_MarketUpdateRequest", [&] { out.C2S_MarketUpdateRequest(7); }, 49},
        {"DisplayMessageRemote", [&] { out.DisplayMessageRemote(player, 0, true, "tagX"); }, 26},
        {"DisplayWMessageRemote", [&] { out.DisplayWMessageRemote(player, true, u"x"); }, 27},
        {"HandleChatMessage", [&] { out.HandleChatMessage(u"a", u"b", 1, {}); }, ChatPacket::kType},
        {"QuestCommandMove", [&] { out.QuestCommandMove(player, 0, WorldVec3(), true); }, 56},
        {"QuestCommandWalk", [&] { out.QuestCommandWalk(player, 0, WorldVec3(), true); }, 57},
        {"QuestCommandPlayAnimation", [&] { out.QuestCommandPlayAnimation(player, 1, false, true); }, 58},
        {"QuestCommandUseSkill", [&] { out.QuestCommandUseSkill(player, "Records/S.dbr", 0, true); }, 59},
        {"QuestCommandLockFixedItem", [&] { out.QuestCommandLockFixedItem(9, true); }, 60},
    };
    // Counts the rows of this table, not the interface's methods: a new request needs its own row
    // and a new total here.
    EXPECT_EQ(std::size(slots), 36u);
    for (const Slot& slot : slots) {
        SCOPED_TRACE(slot.name);
        // The sent list grows across the loop, so each slot is measured against the size just
        // before its call. The ASSERT that follows also guards back(): without a new packet it
        // would read the previous slot's, or an empty list.
        const size_t before = Sent().size();
        slot.call();
        ASSERT_EQ(Sent().size(), before + 1);
        EXPECT_EQ(Sent().back().type, slot.code);
    }
}

// Checks construction and assignment separately. The first copy must hold level 9 in storage of
// its own; the source then moves to 3, so a copy assignment that skipped the member packets would
// leave 9 and fail.
TEST_F(NetworkRoles, ACopyCopiesTheMemberPackets) {
    GameEngineOutboundInterface outbound;
    outbound.GameBalanceUpdate(9);
    GameEngineOutboundInterface copy(outbound);
    EXPECT_EQ(copy.GetPackets().gameBalanceUpdate.level, 9u);
    EXPECT_NE(&copy.GetPackets(), &outbound.GetPackets());
    outbound.GameBalanceUpdate(3);
    copy = outbound;
    EXPECT_EQ(copy.GetPackets().gameBalanceUpdate.level, 3u);
}

// Supplies what a request needs to be performed here: an item record and a region to place things
// in. No role is set, so these tests rely on the starting role being one whose inbound interface
// performs requests.
class StubRequests : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        AddRecord("Records/Items/Token.dbr", "Class = Item\ndescription = tagToken\n");
        region = gEngine->GetWorld()->AddRegion(3, IntVec3(0, 0, 0));
        region->SetSize(IntVec3(64, 8, 64));
        // Empties the recorded calls, so that a test can index them from 0 and count just its own.
        gEngine->GetPhysicsEngine()->ClearRecorded();
    }
    static ItemReplicaInfo Replica(uint32_t seed) {
        ItemReplicaInfo replica;
        replica.baseName = "Records/Items/Token.dbr";
        replica.seed = seed;
        return replica;
    }
    GameEngineInboundInterface& Inbound() { return *gGameEngine->GetInboundNetworkInterface(); }
    Region* region = nullptr;
};

// One player goes through all the rows, so each expected balance builds on the last and the order
// matters: 100, 100, 100 - 7 = 93, 93 + 12 = 105, then 105 unchanged. The last amount can't be
// negated in 32 bits, since 2147483648 is one above the largest int32_t; it must be refused and
// logged.
TEST_F(StubRequests, GoldGoesByItsSign) {
    auto* player = Objects().CreateObject<Player>("Player");
    player->AddMoney(100);
    struct Case {
        int32_t amount;
        uint32_t after;
        const char* why;
    };
    const Case cases[] = {
        {0, 100, "0 subtracts nothing"},
        {-7, 93, "a negative amount subtracts its magnitude"},
        {12, 105, "a positive one adds"},
        {INT_MIN, 105, "the lowest amount has no magnitude: refused"},
    };
    for (const Case& c : cases) {
        Inbound().GiveGoldToPlayer(player->GetObjectId(), c.amount);
        EXPECT_EQ(player->GetCurrentMoney(), c.after) << c.why;
    }
    EXPECT_TRUE(log.Contains("GameEngine: gold amount -2147483648 for player"));
}

TEST_F(StubRequests, ADropGoesThroughThePhysicsEngine) {
    const WorldCoords at(region, Coords::Translation(Vec3(10, 0, 20)));
    gGameEngine->CreateItem(at, Replica(42));
    const auto& calls = gEngine->GetPhysicsEngine()->GetRecorded();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].call, PhysicsEngine::Call::LinearVelocity);
    // The coordinates are a pure translation, so their third axis is (0, 0, 1); adding 4 upwards
    // gives (0, 4, 1).
    EXPECT_EQ(calls[0].value, Vec3(0, 4, 1)) << "the third axis, 4 up";
    EXPECT_EQ(calls[1].call, PhysicsEngine::Call::AngularVelocity);
    EXPECT_EQ(calls[2].call, PhysicsEngine::Call::MaxFallVelocity);
    EXPECT_EQ(calls[2].value.x, -25.0f);
    // The item is found through the object id in the first physics call, which also proves that
    // the velocity was given to the dropped item.
    auto* item = Objects().GetObject<Item>(calls[0].objectId);
    ASSERT_NE(item, nullptr);
    Vec3 offset = item->GetCoords().GetRegionCoords().origin - Vec3(10, 0, 20);
    EXPECT_FLOAT_EQ(offset.y, 1.0f);
    // The horizontal direction isn't fixed, so x and z are tested together: 0.5 squared is 0.25.
    // The height is exact, 1 above the drop point.
    EXPECT_NEAR(offset.x * offset.x + offset.z * offset.z, 0.25f, 1e-5f) << "0.5 from the origin";
}

TEST_F(StubRequests, WhatTheWorldRefusesLeavesNoObjectBehind) {
    Region* unloaded = gEngine->GetWorld()->AddRegion(4, IntVec3(100, 0, 0));
    unloaded->SetLoaded(false);
    AddRecord("Records/Fx/Spark.dbr", "Class = Decoration\n");
    // Clears deletions still pending from the set-up, so they can't lower the later count and hide
    // a leaked object. The same call after the requests lets refused objects go before they are
    // counted.
    Objects().DestroyPendingObjects(-1);
    size_t before = Objects().GetNumObjects();
    const WorldCoords there(unloaded, Coords::Translation(Vec3(1, 0, 1)));
    Inbound().CreateItem(0, there, Replica(5), nullptr);
    Inbound().CreateEntity(there, "Records/Fx/Spark.dbr", 0);
    Objects().DestroyPendingObjects(-1);
    EXPECT_EQ(Objects().GetNumObjects(), before);
    size_t refusals = 0;
    // Each comparison adds 1 or 0. One item and one entity were refused, so the total must be 2.
    for (const std::string& line : log.Texts(1)) refusals += line.find("the world refused") != std::string::npos;
    EXPECT_EQ(refusals, 2u) << "one line for each refusal";
}

// The region is the loaded one, so an unchanged count comes from the record and not from the
// world's refusal. Pending deletions aren't flushed before counting, unlike in the test above.
TEST_F(StubRequests, AnEntityRecordMustNameAnEntity) {
    AddRecord("Records/Items/NotAnEntity.dbr", "Class = Skill\n");
    size_t before = Objects().GetNumObjects();
    const WorldCoords at(region, Coords::Translation(Vec3(1, 0, 1)));
    Inbound().CreateEntity(at, "Records/Items/NotAnEntity.dbr", 0);
    Inbound().CreateEntity(at, "Records/Missing.dbr", 0);
    Inbound().CreateEntity(at, "", 0);
    EXPECT_EQ(Objects().GetNumObjects(), before);
}

}  // namespace
}  // namespace GAME::test
