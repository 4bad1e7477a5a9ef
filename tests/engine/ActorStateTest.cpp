// The engine's part of an actor's saved state and replica: coordinates and visibility.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "Engine/Actor.h"
#include "Engine/BinaryReader.h"
#include "Engine/BinaryWriter.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/World.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Each test starts with region 7 in the active world, so an id 7 read from bytes resolves to the
// very pointer kept in region.
class ActorStateTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        region = gEngine->GetWorld()->AddRegion(7, {100, 0, 0});
    }
    // Turned a quarter about y and standing at (1, 2, 3) of region 7.
    WorldCoords Placed() const {
        // Only the x and z axes are set. A turn about y leaves the y axis alone, so the (0, 1, 0)
        // in the expected bytes comes from the default of Coords.
        Coords c;
        c.xAxis = {0, 0, -1};
        c.zAxis = {1, 0, 0};
        c.origin = {1, 2, 3};
        return WorldCoords(region, c);
    }
    static Bytes Saved(Actor& actor) {
        BinaryWriter writer;
        actor.SaveState(writer);
        return writer.GetBytes();
    }
    Region* region = nullptr;
};

// Region id, the x, y and z axes and the origin (floats, little-endian), then
// the visibility as four bytes.
const Bytes kPlacedHidden = {
    0x07, 0x00, 0x00, 0x00,                                                  // region 7
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0xBF,  // x axis (0, 0, -1)
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00,  // y axis (0, 1, 0)
    0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // z axis (1, 0, 0)
    0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40,  // origin (1, 2, 3)
    0x00, 0x00, 0x00, 0x00,                                                  // hidden
};

// Saving and restoring are both held against the same literal bytes, so a mistake made alike in
// writer and reader cannot cancel itself out.
TEST_F(ActorStateTest, SavedStateHoldsTheCoordinatesThenTheVisibility) {
    Actor actor;
    actor.SetCoords(Placed());
    actor.SetVisibility(false);
    EXPECT_EQ(Saved(actor), kPlacedHidden);

    Actor restored;
    BinaryReader reader(kPlacedHidden);
    ASSERT_TRUE(restored.RestoreState(reader));
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(restored.GetRegion(), region);
    EXPECT_EQ(restored.GetCoords().GetRegionCoords(), Placed().GetRegionCoords());
    // A new actor is visible, so a hidden one here can only come from the bytes.
    EXPECT_FALSE(restored.IsVisible());
}

// A restore that fails must leave region, origin and visibility as they were. An unknown region is
// no failure: the actor ends up in no region and the rest is still taken.
TEST_F(ActorStateTest, ADamagedSavedStateChangesNothing) {
    Bytes notANumber = kPlacedHidden;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Offset 40 is the region id (4 bytes) plus three axes of 12 bytes each.
    std::memcpy(&notANumber[40], &nan, 4);  // origin x
    Bytes unknownRegion = kPlacedHidden;
    // The id is little-endian, so its first byte alone turns 7 into 9, which was never added to
    // the world.
    unknownRegion[0] = 9;
    // The first case loses its last byte after whole coordinates, which catches a restore that
    // stores them before the visibility is known. The second ends after the id (4), the x axis
    // (12) and one float of the y axis.
    const struct {
        Bytes bytes;
        bool restores;
        const char* why;
    } cases[] = {
        {Bytes(kPlacedHidden.begin(), kPlacedHidden.end() - 1), false, "the visibility is cut short"},
        {Bytes(kPlacedHidden.begin(), kPlacedHidden.begin() + 20), false, "the axes are cut short"},
        {notANumber, false, "a coordinate that is not a number"},
        {unknownRegion, true, "a region the world does not know: no region, logged"},
    };
    for (const auto& c : cases) {
        Actor actor;
        // The origin and the default visibility both differ from those in the bytes, so a partial
        // restore shows. The region is the same 7 and would not show it alone.
        actor.SetCoords(WorldCoords(region, Coords::Translation({5, 5, 5})));
        BinaryReader reader(c.bytes);
        EXPECT_EQ(actor.RestoreState(reader), c.restores) << c.why;
        if (c.restores) {
            EXPECT_EQ(actor.GetRegion(), nullptr) << c.why;
            EXPECT_FALSE(actor.IsVisible()) << c.why;
        } else {
            EXPECT_EQ(actor.GetRegion(), region) << c.why;
            EXPECT_EQ(actor.GetCoords().GetRegionCoords().origin, Vec3(5, 5, 5)) << c.why;
            EXPECT_TRUE(actor.IsVisible()) << c.why;
        }
    }
    EXPECT_TRUE(log.Contains("Entity::RestoreState: unknown region 9"));
}

// Reading a replica only holds its values back; applying it is the separate step that moves and
// hides the receiver.
TEST_F(ActorStateTest, ReplicaCarriesTheCoordinatesAndVisibilityUntilApplied) {
    Actor sender;
    sender.SetCoords(Placed());
    sender.SetVisibility(false);
    NetPacketOutBuffer out;
    sender.WriteReplicationData(out);
    // The packet form of the coordinates, then the visibility as one byte.
    Bytes expected(kPlacedHidden.begin(), kPlacedHidden.end() - 4);
    // 52 bytes of coordinates and this one make 53, against 56 in the saved state.
    expected.push_back(0);
    EXPECT_EQ(out.GetBytes(), expected);

    Actor receiver;
    NetPacketInBuffer in(out.GetBytes());
    ASSERT_TRUE(receiver.ReadReplicationData(in));
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_TRUE(receiver.IsVisible()) << "nothing changes before the replica is applied";
    EXPECT_EQ(receiver.GetRegion(), nullptr);
    receiver.ApplyReplicationData();
    EXPECT_EQ(receiver.GetRegion(), region);
    EXPECT_EQ(receiver.GetCoords().GetRegionCoords(), Placed().GetRegionCoords());
    EXPECT_FALSE(receiver.IsVisible());

    // Applied once: a later move stays.
    receiver.SetCoords(WorldCoords());
    // Were the replica still pending, this call would pull the receiver back into region 7.
    receiver.ApplyReplicationData();
    EXPECT_EQ(receiver.GetRegion(), nullptr);
}

TEST_F(ActorStateTest, ADamagedReplicaIsNeverApplied) {
    Actor sender;
    sender.SetCoords(Placed());
    NetPacketOutBuffer out;
    sender.WriteReplicationData(out);
    Bytes cut = out.GetBytes();
    cut.pop_back();  // the visibility byte
    Bytes infinite = out.GetBytes();
    const float inf = std::numeric_limits<float>::infinity();
    // Offset 4 is the first float after the region id, so this damages an axis and not the origin.
    std::memcpy(&infinite[4], &inf, 4);
    for (const Bytes& bytes : {cut, infinite}) {
        Actor receiver;
        // The sender is visible, so a visibility taken from the intact last byte of the infinite
        // packet would show on this hidden receiver.
        receiver.SetVisibility(false);
        NetPacketInBuffer in(bytes);
        EXPECT_FALSE(receiver.ReadReplicationData(in));
        // Applied in spite of the failed read, to show that the read left nothing pending.
        receiver.ApplyReplicationData();
        EXPECT_EQ(receiver.GetRegion(), nullptr);
        EXPECT_FALSE(receiver.IsVisible());
    }
}

}  // namespace
}  // namespace GAME::test
