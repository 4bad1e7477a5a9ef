/*
 * Checks the byte format of packets by writing fields to an out buffer and taking them back from
 * an in buffer in the same order, since the bytes carry no field names or types. Malformed input
 * must fail without changing the caller's variable, and a buffer bound to a header reports there
 * how the read ended. Further tests cover the text descriptions of packets and the smart ids,
 * which register with their packet so that one check can cover them together.
 */
#include <memory>

#include "Engine/NetPacketBuffer.h"

#include "Engine/NetPacketDescriber.h"
#include "Engine/ObjectInteractionPacket.h"
#include "Engine/World.h"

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
    // Only the start of the output is compared. The file name is preceded by its length, 23, as
    // two bytes with the low one first; the wide string is checked just by reading it back.
    const std::vector<uint8_t> head = {0xAB, 0x34, 0x12, 0xEF, 0xBE, 0xAD, 0xDE, 1, 23, 0, 'R'};
    EXPECT_TRUE(std::equal(head.begin(), head.end(), out.GetBytes().begin()));

    NetPacketInBuffer in(out.GetBytes());
    uint8_t b = 0;
    uint16_t h = 0;
    uint32_t w = 0;
    bool flag = false;
    std::string name;
    std::u16string wide;
    // The reads are chained in the order of the writes, and && stops at the first failure.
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
    // The length says 9 but 3 bytes are left. The failed read moves to the end, so a later read
    // cannot take the leftover bytes for a field.
    const std::vector<uint8_t> bytes = {9, 0, 'a', 'b', 0x11};  // a string of 9 announced
    NetPacketInBuffer in(bytes);
    std::string text = "kept";
    EXPECT_FALSE(in.Remove(text));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(in.GetPosition(), bytes.size());
    uint8_t b = 7;
    EXPECT_FALSE(in.Remove8Bit(b));  // nothing is read from the middle afterwards
    EXPECT_EQ(b, 7);

    // Only three of the five bytes are offered, one fewer than a 32-bit value needs.
    NetPacketInBuffer shortWord(bytes.data(), 3);
    uint32_t w = 5;
    EXPECT_FALSE(shortWord.Remove32Bit(w));
    EXPECT_EQ(w, 5u);
    EXPECT_EQ(shortWord.Remaining(), 0u);
}

TEST_F(NetPacketBufferTest, AStringTooLongForItsLengthIsSentEmpty) {
    NetPacketOutBuffer out;
    // The length field has 16 bits, so 65535 is its limit. Cut to 16 bits, 70000 would announce
    // 4464 characters and shift each later field; an empty string keeps the 42 readable, and one
    // line is logged.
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

TEST_F(NetPacketBufferTest, PlainValuesTravelAsTheirLittleEndianBytes) {
    NetPacketOutBuffer out;
    float one = 1.0f;
    out.AddBytes<4>(&one);
    out.Write<unsigned short>(0x1234);
    out.Add<IdVector>({});
    // 1.0f is 0x3F800000, so its bytes run 00 00 80 3F. The empty list still takes four bytes for
    // its count.
    EXPECT_EQ(out.GetBytes(), (std::vector<uint8_t>{0x00, 0x00, 0x80, 0x3F, 0x34, 0x12, 0, 0, 0, 0}));

    NetPacketInBuffer in(out.GetBytes());
    float f = 0;
    unsigned short seed = 0;
    // Starts with an element so that the read of an empty list shows whether it clears the target.
    IdVector ids = {9};
    EXPECT_TRUE(in.RemoveBytes<4>(&f) && in.Remove<unsigned short>(seed) && in.Remove<IdVector>(ids));
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(seed, 0x1234);
    EXPECT_EQ(ids, IdVector{9}) << "a list read appends";
}

TEST_F(NetPacketBufferTest, ListsAndCoordinatesReadBackWhole) {
    Region* region = gEngine->GetWorld()->AddRegion(4, IntVec3(0, 0, 0));
    Coords c = Coords::RotationAxis(Vec3(0, 1, 0), 0.5f);
    c.origin = Vec3(1, 2, 3);
    // The second entry is a default WorldCoords, so a place without a region of its own has to
    // survive the trip too.
    const WorldCoordsList places = {WorldCoords(region, c), WorldCoords()};
    const WorldVec3List points = {WorldVec3(region, Vec3(4, 5, 6))};
    NetPacketOutBuffer out;
    out.Add<WorldCoordsList>(places);
    out.Add<WorldVec3List>(points);
    // Each list starts with a 4-byte count; a WorldCoords takes 52 bytes and a WorldVec3 16, which
    // makes 4 + 104 + 4 + 16 = 128.
    EXPECT_EQ(out.GetSize(), 4 + 2 * 52 + 4 + 16u);
    NetPacketInBuffer in(out.GetBytes());
    WorldCoordsList placesBack;
    WorldVec3List pointsBack;
    EXPECT_TRUE(in.Remove<WorldCoordsList>(placesBack) && in.Remove<WorldVec3List>(pointsBack));
    EXPECT_EQ(placesBack, places);
    EXPECT_EQ(pointsBack, points);
}

// A count is refused before anything is reserved when its elements cannot
// fit in what is left; a bound buffer tells its packet's header.
TEST_F(NetPacketBufferTest, ACountThatCannotFitFailsTheRead) {
    struct Case {
        const char* why;
        std::vector<uint8_t> bytes;
    };
    // The second case announces 2 ids, which need 8 bytes, and has 7 after the count. Not even the
    // first id, which is complete, may reach the list.
    for (const Case& c : {Case{"a huge count", {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4}},
                          Case{"one element short", {2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0}}}) {
        SCOPED_TRACE(c.why);
        NetPacketHeader header;
        IdVector ids;
        {
            // The inner scope ends the buffer's life before the header is looked at, so what the
            // buffer reports on destruction is included.
            NetPacketInBuffer in(&header, c.bytes.data(), static_cast<int>(c.bytes.size()));
            EXPECT_FALSE(in.Remove<IdVector>(ids));
        }
        EXPECT_TRUE(ids.empty());
        EXPECT_TRUE(header.readFailed);
    }
    NetPacketHeader header;
    // A count of 0 followed by one spare byte: leftover bytes are counted in the header but do not
    // make the read a failure.
    const std::vector<uint8_t> bytes = {0, 0, 0, 0, 7};
    {
        NetPacketInBuffer in(&header, bytes.data(), static_cast<int>(bytes.size()));
        IdVector ids;
        EXPECT_TRUE(in.Remove<IdVector>(ids));
    }
    EXPECT_FALSE(header.readFailed);
    EXPECT_EQ(header.unread, 1u) << "the byte the reader left";
}

TEST_F(NetPacketBufferTest, DescriptionsListOneLinePerElementWithItsIndex) {
    NetPacketDescriber describer(nullptr, false);
    describer.Describe("Parent ID: ", 7u);
    describer.Heading("Target IDs:");
    const IdVector targets = {11, 12, 13};
    // The last argument is the depth of indentation; one level puts two spaces before the label.
    for (unsigned int i = 0; i < targets.size(); ++i)
        describer.Describe(("Target " + std::to_string(i) + ": ").c_str(), targets[i], 1);
    describer.Describe("Use weapon flag: ", true);
    describer.Describe("Origin: ", WorldCoords());
    EXPECT_EQ(describer.GetDescription(),
              "Parent ID: 7\nTarget IDs:\n  Target 0: 11\n  Target 1: 12\n  Target 2: 13\n"
              "Use weapon flag: true\nOrigin: region 0 (0, 0, 0) axes (1, 0, 0) (0, 1, 0) (0, 0, 1)\n");
}

// A test packet with one id of each kind.
class Named : public ObjectInteractionPacket {
public:
    Named() : ObjectInteractionPacket(250) {}
    unsigned int PrepareOutBuffer() override { return 0; }
    void CopyInbound(const unsigned char*, int) override {}
    std::string GetPacketDescription(bool) override { return {}; }
    // Each smart id is given the packet it belongs to, which is how CheckObjects reaches members
    // that only the derived class knows.
    SmartObjectIdNullable target{this};
    SmartObjectIdList group{this};
    SmartObjectIdListNullable maybe{this};
};

TEST_F(NetPacketBufferTest, SmartIdsMustNameLiveObjectsUnlessNullable) {
    Object* parent = Objects().CreateObject<Object>("Object");
    Object* member = Objects().CreateObject<Object>("Object");
    Named packet;
    packet.objectId = parent->GetObjectId();
    // No object has this id or the one added to maybe below, so the check passes only because both
    // members are nullable.
    packet.target = 0x0FFFFFFF;
    packet.group.AddId(member->GetObjectId());
    packet.maybe.AddId(0x0FFFFFFE);
    EXPECT_TRUE(packet.CheckObjects(1)) << "nullable ids may name nothing";
    packet.FinishObjectProcessing();
    EXPECT_EQ(packet.objectId.GetObject(), parent);
    EXPECT_EQ(packet.target.GetObject(), nullptr);

    // A copy checks its own members.
    Named copy = packet;
    // The bad id goes into the copy alone. If the copied members were still tied to the first
    // packet, the copy would pass or the original would fail.
    copy.group.AddId(0x0FFFFFFD);
    EXPECT_FALSE(copy.CheckObjects(1));
    EXPECT_TRUE(packet.CheckObjects(1));
    packet.objectId = 0;
    EXPECT_FALSE(packet.CheckObjects(1)) << "a packet's own object must exist";
}

}  // namespace
}  // namespace GAME::test

namespace GAME::test {
namespace {

TEST_F(NetPacketBufferTest, AnInBufferCopiedFromAnOutBufferReadsWhatItHeldThen) {
    // Held by pointer so that the source can be destroyed before the first read. It is also
    // refilled with other bytes first, which would show up in the value if the two shared storage.
    auto out = std::make_unique<NetPacketOutBuffer>();
    out->Add32Bit(0x01020304);
    out->AddString("kept");
    NetPacketInBuffer in(*out);
    out->Clear();
    out->Add32Bit(0xFFFFFFFF);
    out.reset();  // the copy outlives its source
    uint32_t value = 0;
    std::string text;
    EXPECT_TRUE(in.Remove32Bit(value) && in.Remove(text));
    EXPECT_EQ(value, 0x01020304u);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_FALSE(in.Remove32Bit(value)) << "and no further";
}

}  // namespace
}  // namespace GAME::test
