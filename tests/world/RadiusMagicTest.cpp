// The radius attack's ring: its growth, its shader values and its end.
#include <gtest/gtest.h>

#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/world/RadiusMagic.h"
#include "tests/support/PlayerWorld.h"

namespace GAME::test {
namespace {

// Checks a ring that widens with world time and removes itself. The fixture's helper sets the
// effect before the object enters the world, then the tests step the world by chosen milliseconds.
// The expected radii show that the expansion time acts as milliseconds per unit of radius, and
// that the ring ends at twice the radius it was given. Once that limit is passed the object is
// destroyed, so the tests keep its id rather than its pointer.
class RadiusMagicTest : public PlayerWorldTest {
protected:
    RadiusMagic* Place(float radius, float expansionTime) {
        auto* magic = Objects().CreateObject<RadiusMagic>("RadiusMagic");
        magic->SetEffect(radius, expansionTime);
        gEngine->GetWorld()->AddEntity(magic, WorldCoords(At(5, 0, 5)));
        return magic;
    }
    static bool Alive(uint32_t id) { return Objects().GetObject(id) != nullptr; }
};

TEST_F(RadiusMagicTest, GrowsFadesAndGoesOnceTwiceItsRadiusIsPassed) {
    RadiusMagic* magic = Place(5, 100);
    const uint32_t id = magic->GetObjectId();
    EXPECT_EQ(magic->GetFinalRadius(), 10.0f);
    EXPECT_FALSE(magic->CanCollide(nullptr));

    // 500 ms at 100 ms per unit gives 5, half of the final 10.
    gEngine->GetWorld()->Update(500);
    float radius = 0, strength[4] = {};
    ASSERT_TRUE(magic->GetShaderParam(Name("radius"), 0, 0, radius));
    EXPECT_FLOAT_EQ(radius, 5.0f);
    ASSERT_TRUE(magic->GetShaderParamFloat4(Name("strength"), 0, 0, strength));
    EXPECT_FLOAT_EQ(strength[0], 0.0225f);
    EXPECT_EQ(strength[1], 0.0f);
    EXPECT_EQ(strength[2], 0.0f);
    EXPECT_FLOAT_EQ(strength[3], 0.0225f);
    EXPECT_FALSE(magic->GetShaderParam(Name("strength"), 0, 0, radius)) << "each name answers one call";
    EXPECT_FALSE(magic->GetShaderParamFloat4(Name("radius"), 0, 0, strength));

    gEngine->GetWorld()->Update(500);
    ASSERT_TRUE(Alive(id)) << "exactly twice the radius still stands";
    EXPECT_FLOAT_EQ(magic->GetCurrentRadius(), 10.0f);
    magic->GetShaderParamFloat4(Name("strength"), 0, 0, strength);
    EXPECT_FLOAT_EQ(strength[0], 0.0f);

    // One more millisecond makes the radius 1001 / 100 = 10.01, past the limit of 10, and the
    // update destroys the ring.
    gEngine->GetWorld()->Update(1);
    EXPECT_FALSE(Alive(id));
    EXPECT_EQ(gEngine->GetWorld()->GetNumEntities(), 1u) << "only the player is left";
}

TEST_F(RadiusMagicTest, WithoutAnExpansionTimeItGoesAtItsFirstUpdate) {
    // Zero and a negative time give no usable growth rate, and both must end the ring instead of
    // leaving it standing.
    for (float time : {0.0f, -5.0f}) {
        const uint32_t id = Place(5, time)->GetObjectId();
        gEngine->GetWorld()->Update(1);
        EXPECT_FALSE(Alive(id)) << time;
    }
}

TEST_F(RadiusMagicTest, CopiesAWholeEffect) {
    RadiusEffect effect;
    effect.radius = 3;
    effect.expansionTime = 50;
    effect.effectEntity = "Records/Effects/Ring.dbr";
    auto* magic = Objects().CreateObject<RadiusMagic>("RadiusMagic");
    magic->SetEffect(effect);
    EXPECT_EQ(magic->GetFinalRadius(), 6.0f);
    gEngine->GetWorld()->AddEntity(magic, WorldCoords(At(5, 0, 5)));
    // 100 ms / 50 ms per unit = 2, so the time was copied along with the radius.
    gEngine->GetWorld()->Update(100);
    EXPECT_FLOAT_EQ(magic->GetCurrentRadius(), 2.0f);
}

}  // namespace
}  // namespace GAME::test
