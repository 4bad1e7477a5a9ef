/*
 * Writes values through BinaryWriter and checks the resulting bytes, in a memory block and in a C
 * file. The memory tests also pin how the block grows, how overwriting inside the used part
 * behaves and what a failed growth leaves behind. BinaryReader reads the same bytes back, so both
 * sides must agree on the layout.
 */
#include "Game/core/BinaryWriter.h"

#include <cstdio>
#include <limits>

#include "Engine/BinaryReader.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

using BinaryWriterTest = EngineTest;

TEST_F(BinaryWriterTest, WritesLittleEndianPrimitives) {
    BinaryWriter writer(64);
    writer.WriteUInt16(0x12345678);  // the low 16 bits only
    writer.WriteUInt32(0xA1B2C3D4);
    writer.WriteBool(true);
    writer.WriteBool(false);
    writer.WriteString("ab");
    writer.WriteBytes("xy", 2);
    // A bool takes four bytes, and a string is a 32-bit length followed by its text with no
    // terminator; WriteBytes adds the raw bytes alone.
    const std::vector<uint8_t> golden = {0x78, 0x56, 0xD4, 0xC3, 0xB2, 0xA1, 1, 0, 0, 0, 0, 0,
                                         0,    0,    2,    0,    0,    0,    'a', 'b', 'x', 'y'};
    EXPECT_EQ(writer.GetBytes(), golden);

    BinaryReader reader(golden);
    uint16_t half;
    uint32_t word;
    bool yes, no;
    std::string text;
    ASSERT_TRUE(reader.ReadUInt16(half) && reader.ReadUInt32(word) && reader.ReadBool(yes) &&
                reader.ReadBool(no) && reader.ReadString(text));
    EXPECT_EQ(half, 0x5678);
    EXPECT_EQ(word, 0xA1B2C3D4u);
    EXPECT_TRUE(yes);
    EXPECT_FALSE(no);
    EXPECT_EQ(text, "ab");
}

TEST_F(BinaryWriterTest, GrowsByTenTimesTheWrite) {
    BinaryWriter writer(16);
    for (uint32_t i = 0; i < 4; ++i) writer.WriteUInt32(i);
    EXPECT_EQ(writer.GetCapacity(), 16u);  // exactly full: no growth yet
    writer.WriteUInt32(4);
    // 16 + 10 * 4: the block grows by ten times the four bytes that did not fit.
    EXPECT_EQ(writer.GetCapacity(), 56u);
    EXPECT_EQ(writer.GetSize(), 20u);

    // Overwriting inside the used part neither grows nor changes the size.
    ASSERT_TRUE(writer.SetPosition(4));
    writer.WriteUInt32(0xFFFFFFFF);
    EXPECT_EQ(writer.GetSize(), 20u);
    EXPECT_EQ(writer.GetBytes()[4], 0xFF);
    EXPECT_FALSE(writer.SetPosition(21));
}

TEST_F(BinaryWriterTest, ABlockThatCannotGrowIsKeptAndWritingStops) {
    BinaryWriter writer(8);
    writer.WriteUInt32(7);
    // Ten times this write is beyond any address space.
    EXPECT_FALSE(writer.WriteBytes("", std::numeric_limits<size_t>::max() / 8));
    EXPECT_TRUE(writer.HasFailed());
    EXPECT_TRUE(log.Contains("Memory allocation of"));
    // Four of the eight bytes are still free, but a failure is lasting, so this write is refused
    // too.
    EXPECT_FALSE(writer.WriteUInt32(8));
    EXPECT_EQ(writer.GetBytes(), (std::vector<uint8_t>{7, 0, 0, 0}));
}

TEST_F(BinaryWriterTest, FileMode) {
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
        BinaryWriter writer(file);
        writer.WriteString("hey");
        writer.WriteBool(true);
    }
    // The writer is gone but has left the file open, so it can be read back and closed here.
    std::rewind(file);
    uint8_t bytes[16];
    size_t count = std::fread(bytes, 1, sizeof(bytes), file);
    std::fclose(file);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + count),
              (std::vector<uint8_t>{3, 0, 0, 0, 'h', 'e', 'y', 1, 0, 0, 0}));
}

}  // namespace
}  // namespace GAME::test
