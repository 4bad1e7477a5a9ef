/*
 * Checks the description of an item in its three written forms, for the network, for saved state
 * and for property streams, and how two descriptions compare. FullItem() supplies one with each
 * field filled; a test writes it, reads it into another object and compares the two. The forms
 * leave out different fields: the network and state forms omit the base name, so the tests put it
 * back before comparing, and the stream omits the object id. Equality ignores the object id, so
 * where an id is carried it is checked on its own. Damaged or shortened input must be refused
 * without changing the target.
 */
#include "Game/items/ItemReplicaInfo.h"

#include "Engine/BinaryReader.h"
#include "Engine/IOStream.h"
#include "Engine/NetPacketBuffer.h"
#include "Game/core/BinaryWriter.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

using ItemReplicaInfoTest = EngineTest;

// No field is left at its default and no two hold the same value, so a field that is dropped or
// swapped on the way breaks the comparison.
ItemReplicaInfo FullItem() {
    ItemReplicaInfo item;
    item.objectId = 0x10000005;
    item.baseName = "Records/Items/Sword.dbr";
    item.prefixName = "Records/Affix/Sharp.dbr";
    item.suffixName = "Records/Affix/OfFire.dbr";
    item.relicName = "Records/Relics/Ember.dbr";
    item.relicBonus = "Records/Relics/EmberBonus.dbr";
    item.seed = 1234;
    item.var1 = 3;
    return item;
}

TEST_F(ItemReplicaInfoTest, NetworkFormCarriesOnlyFlaggedFields) {
    ItemReplicaInfo empty;
    empty.objectId = 0x01020304;
    empty.baseName = "Records/Items/Sword.dbr";  // the sender writes the base name itself
    NetPacketOutBuffer out;
    empty.WriteReplicationData(out);
    // The id is written low byte first, followed by one byte of flags. Nothing is flagged here,
    // not even the base name that is set, so the form ends after five bytes.
    EXPECT_EQ(out.GetBytes(), (std::vector<uint8_t>{4, 3, 2, 1, 0}));

    empty.seed = 70000;  // only the low 16 bits travel
    NetPacketOutBuffer withSeed;
    empty.WriteReplicationData(withSeed);
    // 70000 is 0x11170. Its low 16 bits are 0x1170, sent as 0x70 then 0x11 and read back as 4464;
    // the 32 before them is the flag for the seed.
    EXPECT_EQ(withSeed.GetBytes(), (std::vector<uint8_t>{4, 3, 2, 1, 32, 0x70, 0x11}));
    NetPacketInBuffer in(withSeed.GetBytes());
    // Starting from a full item shows that reading overwrites: a name or var1 without a flag is
    // reset rather than left with its former value.
    ItemReplicaInfo read = FullItem();
    ASSERT_TRUE(read.ReadReplicationData(in));
    EXPECT_EQ(read.seed, 4464u);
    EXPECT_EQ(read.prefixName, "");  // unflagged fields are cleared
    EXPECT_EQ(read.var1, 0u);
    EXPECT_EQ(read.baseName, "Records/Items/Sword.dbr");  // not part of the form

    NetPacketOutBuffer full;
    FullItem().WriteReplicationData(full);
    // Byte 4 is the flag byte behind the four bytes of the id. Six optional fields are filled and
    // six bits are set, one for each.
    EXPECT_EQ(full.GetBytes()[4], 2 | 4 | 8 | 16 | 32 | 64);
    NetPacketInBuffer fullIn(full.GetBytes());
    ItemReplicaInfo back;
    back.baseName = FullItem().baseName;
    ASSERT_TRUE(back.ReadReplicationData(fullIn));
    EXPECT_EQ(back, FullItem());
    EXPECT_EQ(back.objectId, FullItem().objectId);

    // A cut packet changes nothing.
    NetPacketInBuffer cut(full.GetBytes().data(), full.GetSize() - 1);
    ItemReplicaInfo untouched;
    EXPECT_FALSE(untouched.ReadReplicationData(cut));
    EXPECT_EQ(untouched, ItemReplicaInfo());
}

TEST_F(ItemReplicaInfoTest, StateFormIsFieldByField) {
    ItemReplicaInfo empty;
    BinaryWriter small;
    empty.SaveState(small);
    // Four bytes each for the id, the seed and var1, and a four-byte length for each of the four
    // empty names: 4 + 4 * 4 + 4 + 4 = 28.
    EXPECT_EQ(small.GetSize(), 28u);  // id, four empty names, seed, var1

    ItemReplicaInfo item = FullItem();
    BinaryWriter writer;
    item.SaveState(writer);
    BinaryReader reader(writer.GetBuffer(), writer.GetSize());
    ItemReplicaInfo back;
    ASSERT_TRUE(back.RestoreState(reader));
    EXPECT_EQ(back.baseName, "");  // the owning entity restores it
    back.baseName = item.baseName;
    EXPECT_EQ(back, item);
    EXPECT_EQ(back.objectId, item.objectId);
    // Shows that reading takes exactly as many bytes as writing produced, so whatever follows in a
    // save would start at the right place.
    EXPECT_TRUE(reader.AtEnd());
}

TEST_F(ItemReplicaInfoTest, RestoreStopsAtTheFirstDamagedField) {
    ItemReplicaInfo item = FullItem();
    BinaryWriter writer;
    item.SaveState(writer);
    std::vector<uint8_t> bytes = writer.GetBytes();
    // The prefix's length follows the four bytes of the id. Index 7 is its highest byte, so the
    // length becomes more than two billion.
    bytes[4 + 3] = 0x7F;  // the prefix's length now runs far past the end
    BinaryReader reader(bytes);
    ItemReplicaInfo target = FullItem();
    // The saved seed is 1234, so 99 can remain only if reading stopped before it reached the seed.
    target.seed = 99;
    EXPECT_FALSE(target.RestoreState(reader));
    EXPECT_EQ(target.seed, 99u);  // nothing read from the wrong place
    EXPECT_EQ(target.prefixName, item.prefixName);
    // One message, not one for each later field, shows that reading ends at the first failure.
    EXPECT_EQ(log.Texts(1).size(), 1u);
}

TEST_F(ItemReplicaInfoTest, StreamedForm) {
    ItemReplicaInfo item = FullItem();
    bool attached = true;
    IOStreamWrite writer;
    ASSERT_TRUE(item.StreamPropertiesAttached(&writer, attached));

    IOStreamRead reader(writer.GetBytes(), IOStream::kState);
    ItemReplicaInfo back;
    bool readAttached = false;
    // The same method reads or writes depending on the stream it is given. The flag starts out
    // false, so a true value afterwards must have come from the stream.
    ASSERT_TRUE(back.StreamPropertiesAttached(&reader, readAttached));
    EXPECT_EQ(back, item);
    EXPECT_EQ(back.baseName, item.baseName);
    EXPECT_EQ(back.objectId, 0u);  // the object id is not streamed
    EXPECT_TRUE(readAttached);

    // A stream of something else is refused.
    IOStreamWrite other;
    // The stream begins with a property of another name, which is enough for the item to refuse
    // it.
    uint32_t version = 5;
    other.StreamUInt32("playerVersion", version);
    IOStreamRead wrong(other.GetBytes(), IOStream::kState);
    EXPECT_FALSE(back.StreamProperties(&wrong));
}

// Like the other two forms, a streamed read that fails halfway changes nothing.
TEST_F(ItemReplicaInfoTest, StreamedReadIsAllOrNothing) {
    ItemReplicaInfo item = FullItem();
    bool attached = true;
    IOStreamWrite writer;
    ASSERT_TRUE(item.StreamPropertiesAttached(&writer, attached));
    const std::vector<uint8_t> whole = writer.GetBytes();
    // The cuts fall at different depths. In the first the item's block is complete and only the
    // flag behind it is short, yet the item must remain untouched too.
    struct Case {
        size_t keep;  // bytes of the stream kept
        const char* why;
    } cases[] = {
        {whole.size() - 1, "the attached flag cut short"},
        {whole.size() - 20, "inside the block, after the names"},
        {50, "after the base name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        IOStreamRead reader(std::vector<uint8_t>(whole.begin(), whole.begin() + c.keep), IOStream::kState);
        ItemReplicaInfo target;
        // These values differ from the ones in the stream, so a field stored before the failure
        // would be noticed.
        target.baseName = "Records/Items/Other.dbr";
        target.seed = 99;
        bool targetAttached = false;
        EXPECT_FALSE(target.StreamPropertiesAttached(&reader, targetAttached));
        EXPECT_EQ(target.baseName, "Records/Items/Other.dbr");
        EXPECT_EQ(target.prefixName, "");
        EXPECT_EQ(target.seed, 99u);
        EXPECT_FALSE(targetAttached);
    }
}

TEST_F(ItemReplicaInfoTest, EqualityComparesNamesAsFileNames) {
    struct Case {
        // A plain function pointer is enough, since none of the lambdas captures anything. Each
        // one changes a single field, so a result can be traced to that field.
        void (*change)(ItemReplicaInfo&);
        bool equal;
        const char* why;
    };
    const Case cases[] = {
        {[](ItemReplicaInfo& i) { i.objectId = 77; }, true, "the object id is not compared"},
        {[](ItemReplicaInfo& i) { i.prefixName = "records/affix/SHARP.dbr"; }, true, "letter case"},
        {[](ItemReplicaInfo& i) { i.relicName = "Records\\Relics\\Ember.dbr"; }, true, "slash direction"},
        {[](ItemReplicaInfo& i) { i.baseName = "Records/Items/Axe.dbr"; }, false, "another base"},
        {[](ItemReplicaInfo& i) { i.relicBonus = ""; }, false, "a missing relic bonus"},
        {[](ItemReplicaInfo& i) { i.seed = 1235; }, false, "another seed"},
        {[](ItemReplicaInfo& i) { i.var1 = 0; }, false, "another var1"},
    };
    for (const Case& c : cases) {
        // The item is made anew for each case, so changes do not pile up from one case to the
        // next.
        ItemReplicaInfo changed = FullItem();
        c.change(changed);
        EXPECT_EQ(changed == FullItem(), c.equal) << c.why;
    }
}

}  // namespace
}  // namespace GAME::test
