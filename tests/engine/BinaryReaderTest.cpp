/*
 * Checks BinaryReader on byte vectors written out by hand. Values are taken one after another from
 * a moving position, and each read tells by its result whether it got its value. A failed read
 * leaves its target as it was.
 */
#include <gtest/gtest.h>

#include "Engine/BinaryReader.h"

namespace GAME::test {
namespace {

TEST(BinaryReader, ReadsLittleEndianValuesInOrder) {
    // Four bytes for the word, two for the half, four for the flag, then the string: a four-byte
    // length, here 2, and its characters without a terminator.
    const std::vector<uint8_t> bytes = {0x78, 0x56, 0x34, 0x12, 0xCD, 0xAB, 0x02, 0, 0, 0,
                                        2, 0, 0, 0, 'h', 'i'};
    BinaryReader reader(bytes);
    uint32_t word = 0;
    uint16_t half = 0;
    bool flag = false;
    std::string text;
    ASSERT_TRUE(reader.ReadUInt32(word));
    ASSERT_TRUE(reader.ReadUInt16(half));
    ASSERT_TRUE(reader.ReadBool(flag));  // any non-zero word is true
    ASSERT_TRUE(reader.ReadString(text));
    EXPECT_EQ(word, 0x12345678u);
    EXPECT_EQ(half, 0xABCDu);
    EXPECT_TRUE(flag);
    EXPECT_EQ(text, "hi");
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_FALSE(reader.ReadUInt16(half));
    EXPECT_EQ(half, 0xABCDu);
}

TEST(BinaryReader, RefusesDamagedStringsAndLeavesTheTargetAlone) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char* why;
    };
    const Case cases[] = {
        {{0x01, 0x00, 0x10, 0x00, 'x'}, "length 1048577 is over the limit"},
        {{5, 0, 0, 0, 'a', 'b'}, "five bytes announced, two present"},
        {{5, 0}, "the length itself is cut short"},
    };
    for (const Case& c : cases) {
        BinaryReader reader(c.bytes);
        std::string text = "unchanged";
        EXPECT_FALSE(reader.ReadString(text)) << c.why;
        EXPECT_EQ(text, "unchanged") << c.why;
        // Still 0 even where the length itself could be read, so a refused string is not left half
        // consumed.
        EXPECT_EQ(reader.GetPosition(), 0u) << c.why;
    }
    // Exactly at the limit is still accepted.
    std::vector<uint8_t> big = {0x00, 0x00, 0x10, 0x00};
    // The length bytes spell 0x00100000, which is 1048576, one less than the refused length above.
    big.resize(4 + BinaryReader::kMaxStringLength, 'z');
    BinaryReader reader(big);
    std::string text;
    EXPECT_TRUE(reader.ReadString(text));
    EXPECT_EQ(text.size(), BinaryReader::kMaxStringLength);
}

}  // namespace
}  // namespace GAME::test
