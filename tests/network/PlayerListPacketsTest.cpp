// Heartbeats and player lists: the compact all-players form with its class
// codes and one-byte counts, and the full-width single-player form.
#include <gtest/gtest.h>

#include "tests/network/PacketCatalogue.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

using PlayerListPackets = EngineTest;

// Writes player packets to bytes with Written, reads them back with ReadAs, and checks both the
// byte layout and the values that return. Heartbeat builds the record the tests start from, with
// fixed life, mana and party values, so they vary just the id, level, class tag and skills. In the
// compact form a flags byte says how wide the level is and whether the class is a code or text, so
// each offset past it holds only for the flags of that test. The single-player form has neither
// flags nor a leading count.
PlayerNetHeartbeatInfo Heartbeat(uint32_t id, uint32_t level, const std::string& classTag,
                                 std::vector<std::string> skills = {}) {
    PlayerNetHeartbeatInfo info;
    info.objectId = id;
    info.life = 10;
    info.maxLife = 20;
    info.mana = 5;
    info.maxMana = 6;
    info.partyId = 7;
    info.level = level;
    info.classTag = classTag;
    info.statusSkills = std::move(skills);
    return info;
}

// A heartbeat list of one record: count, the six values, then what follows them.
constexpr size_t kFlagsAt = 1 + 24;

TEST_F(PlayerListPackets, ClassTagsTravelAsCodesOnlyWhenNothingIsLost) {
    // One tag with the code it must encode to and the text the reader must end up with. Code 255
    // means that there is no code and the tag travels as text; real codes run from 1 to 99, so the
    // two cannot be confused.
    struct Row {
        const char* tag;
        uint8_t code;
        const char* arrives;
        const char* why;
    };
    const std::vector<Row> rows = {
        {"tagCClass03", 3, "tagCClass03", "the prefix and two digits"},
        {"tagCClass99", 99, "tagCClass99", "the highest code"},
        {"tagCClass7", 7, "tagCClass07", "one digit travels as its code and arrives with two"},
        {"tagCClass00", 255, "tagCClass00", "0 is no code"},
        {"tagCClass100", 255, "tagCClass100", "three digits"},
        {"tagCClassX", 255, "tagCClassX", "no digits"},
        {"tagCClass", 255, "tagCClass", "the prefix alone"},
        {"tagCClass05x", 255, "tagCClass05x", "anything after the digits would be lost"},
        {"tagWarrior", 255, "tagWarrior", "no prefix"},
        {"xtagCClass05", 255, "xtagCClass05", "the prefix not at the start"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(EncodeClassTag(row.tag), row.code);
        AllPlayersHeartbeatPacket packet;
        packet.players = {Heartbeat(1, 3, row.tag)};
        const std::vector<uint8_t> bytes = Written(packet);
        // Masks bit 4 alone, because level 3 fits in a byte and sets bit 2 in every row as well.
        EXPECT_EQ((bytes[kFlagsAt] & 4) != 0, row.code != 255);
        auto read = ReadAs<AllPlayersHeartbeatPacket>(bytes);
        ASSERT_EQ(read->players.size(), 1u);
        EXPECT_EQ(read->players[0].classTag, row.arrives);
    }
    std::string decoded;
    // Decoding always writes two digits, so 5 becomes 05. This is why tagCClass7 comes back as
    // tagCClass07.
    DecodeClassTag(5, decoded);
    EXPECT_EQ(decoded, "tagCClass05");
}

TEST_F(PlayerListPackets, CompactRecordsCarryShortLevelsCodesAndTheMaleFlag) {
    AllPlayersHeartbeatPacket empty;
    // An empty list is its count byte and nothing more.
    EXPECT_EQ(Written(empty), (std::vector<uint8_t>{0}));
    EXPECT_TRUE(ReadAs<AllPlayersHeartbeatPacket>({0})->players.empty());

    AllPlayersHeartbeatPacket heartbeat;
    // 255 is the largest level that fits in the one-byte form; 256 below is the first that does
    // not.
    heartbeat.players = {Heartbeat(1, 255, "tagCClass03", {"Records/A.dbr"})};
    // Flags 2 (short level) and 4 (class code), level 255, code 3, position, one skill.
    std::vector<uint8_t> bytes = Written(heartbeat);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + kFlagsAt, bytes.begin() + kFlagsAt + 3),
              (std::vector<uint8_t>{6, 255, 3}));
    // 25 bytes up to the flags, 3 for flags, level and code, 16 of position, 1 for the skill
    // count, then a 2-byte length and the 13 characters of Records/A.dbr: 60 in all.
    EXPECT_EQ(bytes.size(), kFlagsAt + 3 + 16 + 1 + 2 + 13);

    // The short-level bit goes, leaving flags 4, and the level takes four bytes with the lowest
    // first: 0, 1, 0, 0. The class code 3 therefore moves from offset 2 to offset 5 after the
    // flags.
    heartbeat.players[0].level = 256;
    bytes = Written(heartbeat);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + kFlagsAt, bytes.begin() + kFlagsAt + 6),
              (std::vector<uint8_t>{4, 0, 1, 0, 0, 3}));
    EXPECT_EQ(ReadAs<AllPlayersHeartbeatPacket>(bytes)->players[0].level, 256u);

    // Bit 1 is the basic list's is-male flag; a heartbeat never sets it.
    for (bool male : {false, true}) {
        SCOPED_TRACE(male ? "male" : "female");
        AllPlayersBasicInfoPacket basic;
        basic.players.resize(1);
        basic.players[0].info = Heartbeat(1, 3, "tagCClass03");
        basic.players[0].name = u"Ann";
        basic.players[0].isMale = male;
        bytes = Written(basic);
        // The name comes before the flags here and moves them by 8: a 2-byte length and three
        // characters of two bytes each. 7 is 1 + 2 + 4, male with short level and class code; 6 is
        // the same without the male bit.
        EXPECT_EQ(bytes[kFlagsAt + 2 + 6], male ? 7 : 6) << "after the name";
        auto read = ReadAs<AllPlayersBasicInfoPacket>(bytes);
        ASSERT_EQ(read->players.size(), 1u);
        EXPECT_EQ(read->players[0].isMale, male);
        EXPECT_EQ(read->players[0].name, u"Ann");
    }
    EXPECT_EQ(Written(heartbeat)[kFlagsAt] & 1, 0);
}

TEST_F(PlayerListPackets, OneByteCountsAreCutAt255WithOneLogLine) {
    AllPlayersBasicInfoPacket basic;
    basic.players.resize(300);
    // Ids run from 1 to 300, so the last record read having id 255 shows that the first 255 were
    // kept in order and the tail was cut.
    for (size_t i = 0; i < basic.players.size(); ++i) basic.players[i].info = Heartbeat(uint32_t(i + 1), 3, "tagCClass01");
    std::vector<uint8_t> bytes = Written(basic);
    EXPECT_EQ(bytes[0], 255);
    auto read = ReadAs<AllPlayersBasicInfoPacket>(bytes);
    ASSERT_FALSE(read->InboundFailed()) << "exactly 255 records follow";
    EXPECT_EQ(read->players.size(), 255u);
    EXPECT_EQ(read->players.back().info.objectId, 255u);
    // One line covers both kinds of cut, with the number of players sent and the number whose
    // skills were shortened, here 0.
    EXPECT_EQ(log.Texts(1),
              (std::vector<std::string>{"AllPlayersBasicInfoPacket: 255 of 300 players sent, 0 with their status skills "
                                        "cut to 255"}));

    // Cleared so that the count of 1 below belongs to the skill cut alone.
    log.Clear();
    AllPlayersHeartbeatPacket heartbeat;
    heartbeat.players = {Heartbeat(1, 3, "tagCClass01", std::vector<std::string>(300, "Records/S.dbr"))};
    auto back = ReadAs<AllPlayersHeartbeatPacket>(Written(heartbeat));
    ASSERT_FALSE(back->InboundFailed());
    EXPECT_EQ(back->players[0].statusSkills.size(), 255u);
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(PlayerListPackets, CountsThatPromiseMoreThanFollowsMakeThePacketMalformed) {
    AllPlayersHeartbeatPacket heartbeat;
    heartbeat.players = {Heartbeat(1, 3, "tagCClass03", {"Records/A.dbr"}), Heartbeat(2, 4, "tagCClass04")};
    const std::vector<uint8_t> bytes = Written(heartbeat);
    std::vector<uint8_t> moreRecords = bytes;
    // The count says three but two records follow, so the reader runs out of bytes at the third.
    moreRecords[0] = 3;
    EXPECT_TRUE(ReadAs<AllPlayersHeartbeatPacket>(moreRecords)->InboundFailed());
    std::vector<uint8_t> moreSkills = bytes;
    // Level 3 and class code 3 take one byte each, which puts the skill count at 25 + 3 + 16 = 44.
    // It was 1; claiming 200 makes the reader take the second record for skill names and then run
    // out.
    moreSkills[kFlagsAt + 3 + 16] = 200;  // the first record's skill count
    EXPECT_TRUE(ReadAs<AllPlayersHeartbeatPacket>(moreSkills)->InboundFailed());

    SinglePlayerHeartbeatPacket single;
    single.player = Heartbeat(1, 3, "tagCClass03", {"Records/A.dbr"});
    std::vector<uint8_t> huge = Written(single);
    // Counted from the end, since the one skill comes last: 13 characters, their 2-byte length,
    // and before them the 4-byte count.
    const size_t countAt = huge.size() - 2 - 13 - 4;
    // Sets the count to 4294967295, the largest it can hold. The reader must report a failed
    // packet, not try to make room for that many skills.
    std::fill_n(huge.begin() + static_cast<std::ptrdiff_t>(countAt), 4, 0xFF);
    EXPECT_TRUE(ReadAs<SinglePlayerHeartbeatPacket>(huge)->InboundFailed());
}

TEST_F(PlayerListPackets, SinglePlayerFormsUseFourByteLevelsAndCounts) {
    SinglePlayerHeartbeatPacket heartbeat;
    heartbeat.player = Heartbeat(0x10000001, 3, "tagCClass03", {"Records/A.dbr", "Records/B.dbr"});
    const std::vector<uint8_t> bytes = Written(heartbeat);
    // Six values, level 3 in 4 bytes, the tag whole, position, count 2 in 4 bytes, two names.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 24, bytes.begin() + 30), (std::vector<uint8_t>{3, 0, 0, 0, 11, 0}));
    // 30 is 24 bytes of values, 4 of level and 2 of tag length. The 11 characters of the tag and
    // 16 bytes of position follow, so the count lies at 57 to 60.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 30 + 11 + 16, bytes.begin() + 30 + 11 + 20), Words({2}));
    auto read = ReadAs<SinglePlayerHeartbeatPacket>(bytes);
    ASSERT_FALSE(read->InboundFailed());
    EXPECT_EQ(read->player.statusSkills, heartbeat.player.statusSkills);
    EXPECT_EQ(read->player.classTag, "tagCClass03");

    SinglePlayerBasicInfoPacket basic;
    basic.player.info = heartbeat.player;
    basic.player.name = u"Bo";
    basic.player.isMale = true;
    // The basic form adds a name and the male flag to the same heartbeat, and the level and both
    // skills must still come through unchanged.
    auto readBasic = ReadAs<SinglePlayerBasicInfoPacket>(Written(basic));
    ASSERT_FALSE(readBasic->InboundFailed());
    EXPECT_EQ(readBasic->player.name, u"Bo");
    EXPECT_TRUE(readBasic->player.isMale);
    EXPECT_EQ(readBasic->player.info.level, 3u);
    EXPECT_EQ(readBasic->player.info.statusSkills.size(), 2u);
}

}  // namespace
}  // namespace GAME::test
