// Character action packets: their own fields after the engine's pre-move part.
#include <gtest/gtest.h>

#include "tests/network/PacketCatalogue.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

using CharacterActionPackets = EngineTest;

// The engine's part: not moving first, nowhere, no target, skill or value.
const std::vector<uint8_t> kNoPreMove = Concat({{0}, Words({0, 0, 0, 0, 0, 0, 0})});

TEST_F(CharacterActionPackets, ADieActionWithoutHandlersSendsTheEntityAndACountOfZero) {
    DiePacket die;
    die.objectId = 0x10000003;
    // The bytes before the entity are 29: one for the move flag and seven four-byte words. Then
    // come the id and a zero count, which is written even when there are no handlers.
    EXPECT_EQ(Written(die), Concat({kNoPreMove, Words({0x10000003, 0})}));

    die.deathHandlerIds = {5, 6};
    auto read = ReadAs<DiePacket>(Written(die));
    ASSERT_FALSE(read->InboundFailed());
    EXPECT_EQ(read->deathHandlerIds, (std::vector<uint32_t>{5, 6}));
}

TEST_F(CharacterActionPackets, AnAttacksSeedTravelsAsTwoRawBytesAfterTheSkillNumber) {
    AttackPacket attack;
    attack.objectId = 0x10000003;
    attack.defenderId = 0x20000004;
    attack.skillNumber = 0x0201;
    attack.seed = 0x1234;
    const std::vector<uint8_t> bytes = Written(attack);
    // Pre-move part, attacker, defender, location (16 bytes), then the two numbers.
    const size_t at = kNoPreMove.size() + 4 + 4 + 16;
    // Both numbers go low byte first: 0x0201 becomes 1, 2 and 0x1234 becomes 0x34, 0x12.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + at, bytes.begin() + at + 4), (std::vector<uint8_t>{1, 2, 0x34, 0x12}));
    EXPECT_EQ(bytes.size(), at + 4 + 16) << "then the attacker's position";
}

TEST_F(CharacterActionPackets, TheAnimationBlockIsZeroUntilSetAndCarriedByteForByte) {
    PlayAnimationActionPacket play;
    play.objectId = 1;
    play.speedModifier = 1.0f;
    const std::vector<uint8_t> bytes = Written(play);
    // The block follows the pre-move part and two four-byte fields, so it begins at byte 29 + 8 =
    // 37.
    const size_t block = kNoPreMove.size() + 4 + 4;
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + block, bytes.begin() + block + 16), std::vector<uint8_t>(16, 0));
    // 1.0f is 0x3F800000, sent low byte first. Finding it right at block + 16 also proves the
    // block is exactly 16 bytes long.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + block + 16, bytes.begin() + block + 20),
              (std::vector<uint8_t>{0, 0, 0x80, 0x3F}));

    std::vector<uint8_t> marked = bytes;
    // Marking the first and last bytes catches a block that is shifted or cut short at either end.
    marked[block] = 0xAB;
    marked[block + 15] = 0xCD;
    auto read = ReadAs<PlayAnimationActionPacket>(marked);
    EXPECT_EQ(read->animationBlock[0], 0xAB);
    EXPECT_EQ(Written(*read), marked);
}

}  // namespace
}  // namespace GAME::test
