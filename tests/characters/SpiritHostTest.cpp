// The spirit host's saved state.
#include "Game/characters/SpiritHost.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/BinaryReader.h"
#include "Game/core/BinaryWriter.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

class SpiritHostTest : public ModuleTest {};

// The qualified call goes round the host's own override, so this yields just the base class's
// bytes: the prefix that the host's saved state must begin with.
std::vector<uint8_t> MonsterPart(SpiritHost& host) {
    BinaryWriter writer;
    host.Monster::SaveState(writer);
    return writer.GetBytes();
}

TEST_F(SpiritHostTest, TheRisenFlagFollowsTheMonstersStateAsFourBytes) {
    auto* host = Objects().CreateObject<SpiritHost>("SpiritHost");
    for (bool risen : {true, false}) {
        host->SetAnimated(risen);
        BinaryWriter writer;
        host->SaveState(writer);
        std::vector<uint8_t> expected = MonsterPart(*host);
        // The flag is expected as a little-endian 32-bit value, so a risen host appends 01 00 00
        // 00.
        expected.insert(expected.end(), {static_cast<uint8_t>(risen ? 1 : 0), 0, 0, 0});
        EXPECT_EQ(writer.GetBytes(), expected);

        auto* back = Objects().CreateObject<SpiritHost>("SpiritHost");
        // Starting from the opposite value means that a restore which left the flag alone would
        // fail.
        back->SetAnimated(!risen);
        const std::vector<uint8_t> bytes = writer.GetBytes();
        BinaryReader reader(bytes);
        EXPECT_TRUE(back->RestoreState(reader));
        EXPECT_TRUE(reader.AtEnd());
        EXPECT_EQ(back->IsAnimated(), risen);
    }
}

TEST_F(SpiritHostTest, AnyNonZeroValueIsRisenAndAShortStateIsRefused) {
    auto* host = Objects().CreateObject<SpiritHost>("SpiritHost");
    std::vector<uint8_t> bytes = MonsterPart(*host);
    // Read as a little-endian number this is 512. Its lowest byte is zero, so a reader testing one
    // byte would wrongly report not risen.
    bytes.insert(bytes.end(), {0x00, 0x02, 0x00, 0x00});
    BinaryReader reader(bytes);
    EXPECT_TRUE(host->RestoreState(reader));
    EXPECT_TRUE(host->IsAnimated());

    auto* cut = Objects().CreateObject<SpiritHost>("SpiritHost");
    // The monster's part stays whole and two of the flag's four bytes remain, so the refusal comes
    // from the flag.
    bytes.resize(bytes.size() - 2);
    BinaryReader shortReader(bytes);
    LogRecorder log;
    log.Clear();
    EXPECT_FALSE(cut->RestoreState(shortReader));
    EXPECT_FALSE(cut->IsAnimated());
    EXPECT_EQ(log.Count(), 1u);
}

}  // namespace
}  // namespace GAME::test
