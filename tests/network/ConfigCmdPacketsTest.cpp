// The command packets' records and optional parts, their bound ids, and
// what becomes of a command packet whose command does not exist yet.
#include <gtest/gtest.h>

#include "Engine/Actor.h"
#include "Engine/World.h"
#include "tests/network/PacketCatalogue.h"
#include "tests/network/ProbePackets.h"
#include "tests/support/PeerFixture.h"

namespace GAME::test {
namespace {

using ConfigCmdPackets = EngineTest;

TEST_F(ConfigCmdPackets, RecordsTravelFieldByFieldWithZeroPadding) {
    SetTeamConfigCmdPacket team;
    team.objectId = 0x10000001;
    team.team = Team(2, 0, true);
    // After the id come two four-byte fields, then the flag in one byte and three bytes of
    // padding, 12 bytes for the record.
    EXPECT_EQ(Written(team), Concat({Words({0x10000001}), {2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}}));

    // The initialised flag reads back as sent; padding that arrives set is not kept.
    std::vector<uint8_t> uninitialised = Concat({Words({0x10000001, 3, 4}), {0, 0xAA, 0xBB, 0xCC}});
    auto read = ReadAs<SetTeamConfigCmdPacket>(uninitialised);
    ASSERT_FALSE(read->InboundFailed());
    EXPECT_EQ(read->team, Team(3, 4, false));
    // The 0xAA, 0xBB and 0xCC that arrived go out as zeros, so the padding is written fresh and
    // not copied from what was read.
    EXPECT_EQ(Written(*read), Concat({Words({0x10000001, 3, 4}), {0, 0, 0, 0}}));

    SkillStateUpdateConfigCmdPacket state;
    state.objectId = 1;
    state.skillNumber = 0x0102;
    state.state = {-2, true};
    // The skill number takes two bytes. The state's -2 then goes as a signed four-byte number, FE
    // FF FF FF, and its flag as 1 with three zero bytes after it.
    EXPECT_EQ(Written(state), Concat({Words({1}), {2, 1, 0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0}}));

    SkillActiveStateUpdateConfigCmdPacket active;
    active.objectId = 1;
    active.skillNumber = 3;
    // The two flags are given different values so that swapping them, when writing or reading,
    // would show.
    active.activeState = SkillActiveState(5, false, true);
    EXPECT_EQ(Written(active), Concat({Words({1}), {3, 0, 5, 0, 0, 0, 0, 1, 0, 0}}));
    auto back = ReadAs<SkillActiveStateUpdateConfigCmdPacket>(active.GetOutBytes());
    EXPECT_EQ(back->activeState.skillSubLevel, 5);
    EXPECT_FALSE(back->activeState.skillActive);
    EXPECT_TRUE(back->activeState.skillTransition);
}

TEST_F(ConfigCmdPackets, SkillTargetResultSendsOnlyTheFlaggedParts) {
    using P = SkillTargetResultConfigCmdPacket;
    // Together the four flags fill the low four bits of the flag byte and nothing above them.
    EXPECT_EQ(P::Flag_UseWeapon | P::Flag_HitIteration | P::Flag_SingleTarget | P::Flag_MultipleTargets, 15);
    struct Row {
        const char* why;
        std::vector<uint32_t> targets;
        int32_t hitIteration;
        bool useWeapon;
        uint8_t flags;
        std::vector<uint8_t> tail;  // after the origin
        // Kept apart from hitIteration because the value is read back from one signed byte: 200 is
        // written as 0xC8 and read as 200 - 256 = -56.
        int32_t hitIterationRead;
    };
    const std::vector<Row> rows = {
        {"nothing optional: flag byte 0 and no target field", {}, 0, false, 0, {}, 0},
        {"one target travels as one id, not a list", {7}, 0, false, P::Flag_SingleTarget, Words({7}), 0},
        {"two targets are a list, never a single target", {7, 8}, 0, false, P::Flag_MultipleTargets,
         Words({2, 7, 8}), 0},
        {"hit iteration 1 in one byte", {}, 1, false, P::Flag_HitIteration, {1}, 1},
        {"hit iteration 127 in one byte", {}, 127, false, P::Flag_HitIteration, {127}, 127},
        {"a hit iteration past a signed byte comes back signed", {}, 200, false, P::Flag_HitIteration, {200}, -56},
        {"using the weapon is a flag only", {}, 0, true, P::Flag_UseWeapon, {}, 0},
        {"everything", {7, 8, 9}, 5, true, P::Flag_UseWeapon | P::Flag_HitIteration | P::Flag_MultipleTargets,
         Concat({{5}, Words({3, 7, 8, 9})}), 5},
    };
    // The sum is 65, so a packet with no optional part is 65 bytes long and a tail, if there is
    // one, starts at byte 65.
    constexpr size_t kFixedSize = 1 + 4 + 2 + 2 + 4 + 52;  // flags, parent, skill, seed, weapon, origin
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        P packet;
        packet.objectId = 0x10000001;
        packet.skillNumber = 12;
        packet.seed = 0x1234;
        packet.targets.SetIdList(row.targets);
        packet.hitIteration = row.hitIteration;
        packet.useWeapon = row.useWeapon;
        const std::vector<uint8_t> bytes = Written(packet);
        // This has to be an assertion that stops the test: the slices below start at fixed offsets
        // and would run past the end of a shorter packet.
        ASSERT_EQ(bytes.size(), kFixedSize + row.tail.size());
        EXPECT_EQ(bytes[0], row.flags);
        // Byte 5 comes after the flag byte and the four-byte parent. Skill 12 is 12, 0 and the
        // seed is 0x34, 0x12.
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 5, bytes.begin() + 9), (std::vector<uint8_t>{12, 0, 0x34, 0x12}));
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + kFixedSize, bytes.end()), row.tail);

        auto read = ReadAs<P>(bytes);
        ASSERT_FALSE(read->InboundFailed());
        EXPECT_EQ(read->targets.GetIdList(), row.targets);
        EXPECT_EQ(read->hitIteration, row.hitIterationRead);
        EXPECT_EQ(read->useWeapon, row.useWeapon);
        EXPECT_EQ(read->seed, 0x1234);
    }
}

// A packet's id check has to look at the members of the object it is called on. A copy still tied
// to the original's fields would pass or fail by the wrong list, so copy construction and
// assignment are both tried, and the source is checked again after each.
TEST_F(ConfigCmdPackets, EveryCopyChecksItsOwnIds) {
    auto* actor = Objects().CreateObject<Actor>("Actor");
    const uint32_t here = actor->GetObjectId();
    // An id counted on to name no object, as the test creates just the one actor.
    const uint32_t gone = here + 100;

    FixedItemTargetConfigCmdPacket original;
    original.objectId = here;
    original.primaryTargetId = here;
    original.targets.SetIdList({here, gone});
    FixedItemTargetConfigCmdPacket copy = original;
    EXPECT_FALSE(copy.CheckObjects(0));
    copy.targets.SetIdList({here});
    EXPECT_TRUE(copy.CheckObjects(0));
    EXPECT_FALSE(original.CheckObjects(0)) << "the original keeps its own list";

    FixedItemTargetConfigCmdPacket assigned;
    assigned = copy;
    // The assigned packet took over a list of live ids, so the primary target alone can make its
    // check fail.
    assigned.primaryTargetId = gone;
    EXPECT_FALSE(assigned.CheckObjects(0));
    EXPECT_TRUE(copy.CheckObjects(0));

    // A nullable id may name nothing.
    FixedItemStateChangeConfigCmdPacket state;
    state.objectId = here;
    state.targetId = gone;
    EXPECT_TRUE(state.CheckObjects(0));
}

class ConfigCmdPacketDelivery : public PeerTest {
protected:
    // One client beside the server: the test below acts as host 0, the server, and host 1, the
    // client.
    ConfigCmdPacketDelivery() : PeerTest(1) {}
};

// On the copy the server holds of the client's own actor.
TEST_F(ConfigCmdPacketDelivery, ACharacterCommandArrivesAsItsCommand) {
    // The actor is created on the server alone, under a chosen id. The client needs no copy of it
    // to send the command, since the packet names its actor by id.
    const uint32_t actorId = OnPeer(0, [] {
        auto* actor = Objects().CreateObject<Actor>("Actor", 0x10000042);
        gEngine->GetWorld()->AddEntity(actor, WorldCoords(), false);
        return actor->GetObjectId();
    });
    ShowCharacterConfigCmdPacket packet;
    packet.objectId = actorId;
    packet.visible = false;
    OnPeer(1, [&] { gEngine->GetNetworkConnectionManager()->Send(&packet); });
    Pump();
    // The command is counted while it still waits in the actor's queue, so no world update may
    // come between the pump and this check.
    OnPeer(0, [&] { EXPECT_EQ(Objects().GetObject<Actor>(actorId)->GetNumQueuedCommands(), 1u); });
}

}  // namespace
}  // namespace GAME::test
