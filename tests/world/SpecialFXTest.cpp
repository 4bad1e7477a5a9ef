// The special-effect holder: made stopped and attached, started, stopped,
// and at the end left in the world or destroyed.
#include <gtest/gtest.h>

#include "Engine/Actor.h"
#include "Engine/EffectEntity.h"
#include "Engine/World.h"
#include "Game/world/SpecialFX.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

// Follows an effect through its holder: loaded from a record, attached to an owner, started,
// stopped and released. What release does depends on whether the effect was started: an unstarted
// one is destroyed, a started one is detached and handed to the world at the given coordinates. In
// both cases the holder ends up with no effect. The region and owner made in SetUp are shared by
// the tests.
class SpecialFXTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        region = gEngine->GetWorld()->AddRegion(1, IntVec3(0, 0, 0));
        AddRecord("Records/Fx/Glow.dbr", "Class = EffectEntity\n");
        AddRecord("Records/Fx/NotAnEffect.dbr", "Class = Actor\n");
        owner = Objects().CreateObject<Actor>("Actor");
    }
    Region* region = nullptr;
    Actor* owner = nullptr;
};

TEST_F(SpecialFXTest, AnEmptyHolderDoesNothing) {
    // The second record exists but its class is Actor, so the load must reject it by type; the
    // later calls then have to cope with a null effect.
    for (const char* name : {"", "Records/Fx/NotAnEffect.dbr"}) {
        SpecialFX fx;
        fx.LoadFX(name, owner);
        fx.StartFx();
        fx.StopFx();
        fx.PreLoad(true);
        fx.ReleaseFx(WorldCoords(WorldVec3(region, Vec3(1, 2, 3))));
        EXPECT_EQ(fx.GetEffect(), nullptr) << name;
        EXPECT_FALSE(fx.IsStarted()) << name;
        EXPECT_TRUE(owner->GetAttachedChildren().empty()) << name;
        EXPECT_TRUE(gEngine->GetWorld()->GetAllEntities().empty()) << name;
    }
}

TEST_F(SpecialFXTest, ALoadedEffectIsStoppedAndAttached) {
    SpecialFX fx;
    fx.LoadFX("Records/Fx/Glow.dbr", owner);
    EffectEntity* effect = fx.GetEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_FALSE(effect->IsEmitting());
    EXPECT_EQ(effect->GetAttachParent(), owner);
    fx.PreLoad(false);
    EXPECT_EQ(effect->GetNumPreLoads(), 1);
    fx.StartFx();
    EXPECT_TRUE(effect->IsEmitting());
    fx.StopFx();
    EXPECT_FALSE(effect->IsEmitting());
    // Stopping ends the emission but leaves the started flag set, so the flag can't be used to ask
    // whether the effect is emitting now.
    EXPECT_TRUE(fx.IsStarted());
}

TEST_F(SpecialFXTest, ANeverStartedEffectIsDestroyedOnRelease) {
    SpecialFX fx;
    fx.LoadFX("Records/Fx/Glow.dbr", owner);
    // The id is read first because the release destroys the effect and clears the holder's
    // pointer.
    uint32_t id = fx.GetEffect()->GetObjectId();
    fx.ReleaseFx(WorldCoords(WorldVec3(region, Vec3(1, 2, 3))));
    EXPECT_EQ(Objects().GetObject(id), nullptr);
    EXPECT_EQ(fx.GetEffect(), nullptr);
    EXPECT_TRUE(owner->GetAttachedChildren().empty());
}

TEST_F(SpecialFXTest, AStartedEffectStaysInTheWorldWhereReleased) {
    SpecialFX fx;
    fx.LoadFX("Records/Fx/Glow.dbr", owner);
    // The pointer is kept here because the holder forgets the effect on release.
    EffectEntity* effect = fx.GetEffect();
    fx.StartFx();
    WorldCoords there(WorldVec3(region, Vec3(1, 2, 3)));
    fx.ReleaseFx(there);
    EXPECT_EQ(fx.GetEffect(), nullptr);  // forgotten: it lives on by itself
    ASSERT_EQ(Objects().GetObject<EffectEntity>(effect->GetObjectId()), effect);
    EXPECT_TRUE(effect->IsInWorld());
    EXPECT_EQ(effect->GetCoords(), there);
    EXPECT_EQ(effect->GetAttachParent(), nullptr);
}

}  // namespace
}  // namespace GAME::test
