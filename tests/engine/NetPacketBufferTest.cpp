#include "Engine/NetPacketBuffer.h"

#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

using NetPacketBufferTest = EngineTest;

TEST_F(NetPacketBufferTest, WritesLittleEndianFieldsAndReadsThemBack) {
    NetPacketOutBuffer out;
    out.Add8Bit(0xAB);
    out.Add16Bit(0x1234);
    out.Add32Bit(0xDEADBEEF);
    out.Add(true);
    out.AddFileName("Records/Items/Sword.dbr");
    out.AddWString(u"\u00e9");
    const std::vector<uint8_t> head = {0xAB, 0x34, 0x12, 0xEF, 0xBE, 0xAD, 0xDE, 1, 23, 0, 'R'};
    EXPECT_TRUE(std::equal(head.begin(), head.end(), out.GetBytes().begin()));

    NetPacketInBuffer in(out.GetBytes());
    uint8_t b = 0;
    uint16_t h = 0;
    uint32_t w = 0;
    bool flag = false;
    std::string name;
    std::u16string wide;
    ASSERT_TRUE(in.Remove8Bit(b) && in.Remove16Bit(h) && in.Remove32Bit(w) && in.Remove(flag) &&
                in.Remove(name) && in.Remove(wide));
    EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(h, 0x1234);
    EXPECT_EQ(w, 0xDEADBEEFu);
    EXPECT_TRUE(flag);
    EXPECT_EQ(name, "Records/Items/Sword.dbr");
    EXPECT_EQ(wide, u"\u00e9");
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST_F(NetPacketBufferTest, ARemovePastTheEndFailsAndStaysAtTheEnd) {
    const std::vector<uint8_t> bytes = {9, 0, 'a', 'b', 0x11};  // a string of 9 announced
    NetPacketInBuffer in(bytes);
    std::string text = "kept";
    EXPECT_FALSE(in.Remove(text));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(in.GetPosition(), bytes.size());
    uint8_t b = 7;
    EXPECT_FALSE(in.Remove8Bit(b));  // nothing is read from the middle afterwards
    EXPECT_EQ(b, 7);

    NetPacketInBuffer shortWord(bytes.data(), 3);
    uint32_t w = 5;
    EXPECT_FALSE(shortWord.Remove32Bit(w));
    EXPECT_EQ(w, 5u);
    EXPECT_EQ(shortWord.Remaining(), 0u);
}

TEST_F(NetPacketBufferTest, AStringTooLongForItsLengthIsSentEmpty) {
    NetPacketOutBuffer out;
    out.AddString(std::string(70000, 'x'));
    out.Add8Bit(42);
    NetPacketInBuffer in(out.GetBytes());
    std::string text = "x";
    uint8_t next = 0;
    EXPECT_TRUE(in.Remove(text) && in.Remove8Bit(next));
    EXPECT_EQ(text, "");
    EXPECT_EQ(next, 42);  // the following fields stay in place
    EXPECT_EQ(log.Texts(1).size(), 1u);
}

}  // namespace
}  // namespace GAME::test
