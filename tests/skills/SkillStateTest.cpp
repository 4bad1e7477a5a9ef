/*
 * Pins the byte layout of the skill states in their saved form and in their network packets. The
 * saved form gives the level and each flag a 32-bit word, low byte first, while the packets shrink
 * a flag to one byte and pad the state to 8.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Engine/BinaryReader.h"
#include "Game/characters/CharConfigCommand.h"
#include "Game/core/BinaryWriter.h"
#include "Game/network/ConfigCmdPackets.h"
#include "Game/skills/SkillState.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

TEST(SkillStateForms, BinaryFormsAreWordsAndAnyNonZeroFlagReadsTrue) {
    SkillState state{-3, true};
    BinaryWriter writer;
    state.SaveState(writer);
    // -3 is 0xFFFFFFFD as a 32-bit word, so its low byte FD comes first.
    EXPECT_EQ(writer.GetBytes(), (std::vector<uint8_t>{0xFD, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0}));

    // Three words: 7, 2 and 0x100. The low byte of the last is 0, so a reader that looked at one
    // byte would take it for false.
    const std::vector<uint8_t> flags{7, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0};
    SkillState read;
    BinaryReader reader(flags);
    read.RestoreState(reader);
    EXPECT_EQ(read.skillLevel, 7);
    EXPECT_TRUE(read.skillEnabled) << "a flag word of 2";
    SkillActiveState active;
    BinaryReader activeReader(flags);
    active.RestoreState(activeReader);
    EXPECT_EQ(active.skillSubLevel, 7);
    EXPECT_TRUE(active.skillActive);
    EXPECT_TRUE(active.skillTransition) << "0x100 is not zero";

    SkillActiveState untouched(4, true, true);
    // Two of the three words are there. The level word 1 could be read, yet the level must stay 4,
    // so no field may be stored before all are read.
    BinaryReader shortReader(std::vector<uint8_t>{1, 0, 0, 0, 1, 0, 0, 0});
    untouched.RestoreState(shortReader);
    EXPECT_EQ(untouched.skillSubLevel, 4) << "a short read changes nothing";
}

class SkillStatePackets : public ModuleTest {};

// Each state takes 8 bytes after the parent id and the 16-bit skill number, the padding zero.
TEST_F(SkillStatePackets, PacketFormsAreEightBytesWithZeroPadding) {
    // Counts from the end of the packet, so the check doesn't depend on the length of what stands
    // before the state.
    auto tail = [](ActorConfigCommand&& command) {
        std::unique_ptr<NetPacket> packet(command.GetNetPacket());
        packet->PrepareOutBuffer();
        const std::vector<uint8_t>& bytes = packet->GetOutBytes();
        return std::vector<uint8_t>(bytes.end() - 8, bytes.end());
    };
    EXPECT_EQ(tail(SkillStateUpdateConfigCmd(0x42, 3, SkillState{5, true})),
              (std::vector<uint8_t>{5, 0, 0, 0, 1, 0, 0, 0}));
    // Two flag bytes follow the level here, 0 and 1, which leaves two bytes of padding instead of
    // three.
    EXPECT_EQ(tail(SkillActiveStateUpdateConfigCmd(0x42, 3, SkillActiveState(6, false, true))),
              (std::vector<uint8_t>{6, 0, 0, 0, 0, 1, 0, 0}));
}

}  // namespace
}  // namespace GAME::test
