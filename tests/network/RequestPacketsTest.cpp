// The request packets whose fields are records: items travel whole or in
// their network form, markets with their sold indexes; and the gold and
// bonus packets' words.
#include <gtest/gtest.h>

#include "tests/network/PacketCatalogue.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

using RequestPackets = EngineTest;

// Builds the bytes expected for a string: its length as 16 bits, low byte first, then the
// characters with no terminator. "Records/Base.dbr" has 16 characters, so it gives 0x10 0x00 and
// 16 more bytes; an empty string still takes two bytes, both zero.
std::vector<uint8_t> Text(const std::string& s) {
    std::vector<uint8_t> out = {uint8_t(s.size()), uint8_t(s.size() >> 8)};
    out.insert(out.end(), s.begin(), s.end());
    return out;
}

TEST_F(RequestPackets, GiveGoldIsThePlayerThenTheSignedAmount) {
    GiveGoldPacket gold;
    gold.playerId = 0x10000005;
    gold.goldAmount = -50;
    // -50 as a 32-bit two's complement word is 0xFFFFFFCE, so low byte first it reads CE FF FF FF.
    EXPECT_EQ(Written(gold), (std::vector<uint8_t>{0x05, 0x00, 0x00, 0x10, 0xCE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(gold.GetAddressee(), 0x10000005u);
}

TEST_F(RequestPackets, CreateItemCarriesTheWholeDescriptionFieldByField) {
    CreateItemPacket create;
    create.characterId = 0x10000002;
    // Filled by position, so the order of the record's members matters here. The seed is above
    // 65535 on purpose of the check below: cut to 16 bits, 70000 would come back as 4464.
    create.replica = {0x10000009, "Records/Base.dbr", "Records/Pre.dbr", "", "Records/Relic.dbr", "Records/Bonus.dbr",
                      70000, 3};
    // The byte comparison starts at 56, past the id's 4 bytes and the coordinates' 52, so the
    // character id is checked only by reading the packet back.
    const std::vector<uint8_t> bytes = Written(create);
    // Character, coordinates (52 bytes), then the ten fields' rest in order.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 56, bytes.end()),
              Concat({Words({0x10000009}), Text("Records/Base.dbr"), Text("Records/Pre.dbr"), Text(""),
                      Text("Records/Relic.dbr"), Text("Records/Bonus.dbr"), Words({70000, 3})}));
    auto read = ReadAs<CreateItemPacket>(bytes);
    ASSERT_FALSE(read->InboundFailed());
    EXPECT_EQ(read->characterId, 0x10000002u);
    EXPECT_EQ(read->replica.objectId, 0x10000009u);
    EXPECT_EQ(read->replica.baseName, "Records/Base.dbr");
    EXPECT_EQ(read->replica.prefixName, "Records/Pre.dbr");
    EXPECT_EQ(read->replica.relicName, "Records/Relic.dbr");
    EXPECT_EQ(read->replica.relicBonus, "Records/Bonus.dbr");
    EXPECT_EQ(read->replica.seed, 70000u) << "the whole seed, not its network form's 16 bits";
    EXPECT_EQ(read->replica.var1, 3u);
}

TEST_F(RequestPackets, TradeAddItemSendsTheBaseNameThenTheNetworkForm) {
    TradeAddItemPacket add;
    add.senderId = 0x10000001;
    add.receiverId = 0x20000001;
    add.position = Vec2(1.0f, 2.0f);
    add.replica.objectId = 0x10000007;
    add.replica.baseName = "Records/Sword.dbr";
    const std::vector<uint8_t> bytes = Written(add);
    // 1.0f and 2.0f appear as their IEEE bit patterns, 0x3F800000 and 0x40000000. With only the id
    // and base name set, the item's network form is the id's word and a single zero byte.
    EXPECT_EQ(bytes, Concat({Words({0x10000001, 0x20000001, 0x3F800000, 0x40000000}), Text("Records/Sword.dbr"),
                             Words({0x10000007}), {0}}));
    auto read = ReadAs<TradeAddItemPacket>(bytes);
    ASSERT_FALSE(read->InboundFailed());
    EXPECT_EQ(read->replica, add.replica);
    // The id is checked by itself, so the test does not depend on whether the record's comparison
    // covers it.
    EXPECT_EQ(read->replica.objectId, 0x10000007u);
    EXPECT_EQ(read->position, add.position);
    EXPECT_EQ(read->GetAddressee(), 0x20000001u);
}

TEST_F(RequestPackets, AMarketUpdateWithoutSoldIndexesEndsWithACountOfZero) {
    MarketS2CUpdatePacket update;
    update.marketId = 9;
    update.marketName = "Records/Market.dbr";
    update.level = 2;
    update.seed = 77;
    const std::vector<uint8_t> bytes = Written(update);
    // After the name come the level 2, the seed 77 and the count, which takes a full word even
    // when no index follows.
    EXPECT_EQ(bytes, Concat({Words({9}), Text("Records/Market.dbr"), Words({2, 77, 0})}));
    EXPECT_TRUE(ReadAs<MarketS2CUpdatePacket>(bytes)->soldIndexes.empty());
}

TEST_F(RequestPackets, DestroyItemTeleportKeepsItsCoordinatesToItself) {
    DestroyItemTeleportPacket destroy;
    destroy.objectId = 4;
    Coords place;
    place.origin = Vec3(1, 2, 3);
    // A place other than the default, so that coordinates leaking into the bytes or the packet
    // read back would show.
    destroy.coords = WorldCoords(nullptr, place);
    EXPECT_EQ(Written(destroy), Words({4}));
    EXPECT_EQ(ReadAs<DestroyItemTeleportPacket>(destroy.GetOutBytes())->coords, WorldCoords());
}

TEST_F(RequestPackets, BonusPacketsCarryTheBonusButItsEffectName) {
    Bonus bonus;
    bonus.leadingWord = 0x10000002;
    bonus.lifePoints = 1.0f;
    bonus.goldPoints = 7;
    bonus.experiencePoints = 9;
    bonus.effectName = "Records/Effect.dbr";
    bonus.trailingWord = 0x30;
    // The first word is 1.0f for the life points, the fifth the gold, the eighth the experience
    // and the last the trailing word; the zeros are fields left unset. The leading word is absent,
    // since each direction treats it differently.
    const std::vector<uint8_t> fields = Words({0x3F800000, 0, 0, 0, 7, 0, 0, 9, 0x30});

    BonusToClientPacket toClient;
    toClient.bonus = bonus;
    // With a name surely set in the packet, the empty one read back below shows that it does not
    // travel.
    toClient.bonus.effectName = bonus.effectName;
    EXPECT_EQ(Written(toClient), Concat({fields, Words({0x10000002})})) << "ends with the receiving player";
    EXPECT_EQ(toClient.GetAddressee(), 0x10000002u);
    auto client = ReadAs<BonusToClientPacket>(toClient.GetOutBytes());
    // The player's id written last comes back as the leading word, which is also the addressee.
    EXPECT_EQ(client->bonus.leadingWord, 0x10000002u);
    EXPECT_EQ(client->bonus.trailingWord, 0x30u);
    EXPECT_TRUE(client->bonus.effectName.empty());

    BonusToServerPacket toServer;
    toServer.bonus = bonus;
    toServer.activePlayerId = 0x10000004;
    // The four zero words are the position, left unset here.
    EXPECT_EQ(Written(toServer), Concat({fields, Words({0, 0, 0, 0, 0x10000004})}))
        << "ends with the position and the active player";
    // Towards the server the leading word 0x10000002 is not sent, and the active player's id does
    // not take its place on reading.
    EXPECT_EQ(ReadAs<BonusToServerPacket>(toServer.GetOutBytes())->bonus.leadingWord, 0u);
}

}  // namespace
}  // namespace GAME::test
