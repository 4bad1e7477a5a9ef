// The fixed item's three commands: what they run, the packets they travel as,
// and the commands rebuilt from those packets on receipt.
#include <memory>

#include <gtest/gtest.h>

#include "Engine/PacketRegistry.h"
#include "Game/network/ConfigCmdPackets.h"
#include "Game/world/FixedItemCommands.h"
#include "tests/world/FixedItemFixture.h"

namespace GAME::test {
namespace {

// Runs fixed item commands against an item in the world, then sends them through their packet form
// and back. A command is built from object ids and asked for its packet; PacketRegistry finds the
// entry for the packet's numeric type, and that entry builds a new command from it. The template
// helper makes this trip for packets with a target list, while the state change test spells it out
// and also executes the rebuilt command.
class FixedItemCommandsTest : public FixedItemWorldTest {
protected:
    // The packet names the item, the user and the target, and rebuilds a command on the item.
    template <class Packet>
    void ExpectTargetPacket(NetPacket& sent, int code, const FixedItem& item, uint32_t target) {
        auto* packet = dynamic_cast<Packet*>(&sent);
        // A failed ASSERT returns from this helper alone, not from the calling test; it keeps the
        // null packet from being read below.
        ASSERT_NE(packet, nullptr) << code;
        EXPECT_EQ(packet->GetType(), code);
        EXPECT_EQ(packet->GetObjectId(), item.GetObjectId());
        EXPECT_EQ(packet->primaryTargetId.GetId(), player->GetObjectId());
        EXPECT_EQ(packet->targets.GetIdList(), std::vector<uint32_t>{target});
        const PacketEntry* entry = PacketRegistry::Find(code);
        ASSERT_TRUE(entry && entry->command) << code;
        std::unique_ptr<ActorConfigCommand> rebuilt(entry->command(*packet));
        EXPECT_EQ(rebuilt->GetActorId(), item.GetObjectId());
    }
};

TEST_F(FixedItemCommandsTest, AStateChangeRunsOnTheItemNotInstantlyAndTravelsAs102) {
    auto* item = MakeItem<StateRecordingItem>("Class = StateRecordingItem\n");
    FixedItemStateChangeConfigCmd command(item->GetObjectId(), FixedItemState_DoorOpen, 77, false);
    EXPECT_TRUE(command.IsEnabled());
    command.Execute();
    // The recorded text starts with the state, 10, and the target id, 77, the same two values the
    // packet must carry below.
    EXPECT_EQ(item->changes, std::vector<std::string>{"10 77 0 0"});

    std::unique_ptr<NetPacket> sent(command.GetNetPacket());
    auto* packet = dynamic_cast<FixedItemStateChangeConfigCmdPacket*>(sent.get());
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(packet->GetType(), 102);
    EXPECT_EQ(packet->GetObjectId(), item->GetObjectId());
    EXPECT_EQ(packet->state, 10u);
    EXPECT_EQ(packet->targetId.GetId(), 77u);
    EXPECT_FALSE(packet->doSound);

    // The receive path rebuilds the same command from the packet.
    const PacketEntry* entry = PacketRegistry::Find(102);
    ASSERT_TRUE(entry && entry->command);
    std::unique_ptr<ActorConfigCommand> rebuilt(entry->command(*packet));
    rebuilt->Execute();
    EXPECT_EQ(item->changes.back(), "10 77 0 0");

    // Gone: nothing happens.
    uint32_t id = item->GetObjectId();
    // The id is copied first because the pointer must not be used after this call. The command
    // holds an id, so it can still be built for an item that is gone.
    Objects().DestroyObjectEx(item, __FILE__, __LINE__);
    FixedItemStateChangeConfigCmd(id, FixedItemState_DoorClosed, 0, true).Execute();
}

TEST_F(FixedItemCommandsTest, ATargetCommandUsesTheItemOnItsTargetsAndTravelsAs103) {
    auto* item = MakeItem<StateRecordingItem>("Class = StateRecordingItem\nbonusLifePoints = 1\n");
    RecordingMonster* target = MakeMonster(Vec3(21, 0, 20));
    FixedItemTargetConfigCmd command(item->GetObjectId(), player->GetObjectId(), {target->GetObjectId()});
    command.Execute();
    EXPECT_EQ(target->bonuses.size(), 1u);

    std::unique_ptr<NetPacket> used(command.GetNetPacket());
    ExpectTargetPacket<FixedItemTargetConfigCmdPacket>(*used, 103, *item, target->GetObjectId());
    // This command is never executed. It is a temporary that dies with the statement, so the
    // packet is checked after its maker is gone and has to stand by itself.
    std::unique_ptr<NetPacket> fired(
        FixedItemSkillTargetConfigCmd(item->GetObjectId(), player->GetObjectId(), {target->GetObjectId()})
            .GetNetPacket());
    ExpectTargetPacket<FixedItemSkillTargetConfigCmdPacket>(*fired, 104, *item, target->GetObjectId());
}

}  // namespace
}  // namespace GAME::test
