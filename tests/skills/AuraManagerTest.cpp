/*
 * Checks how an actor's auras are attached, timed and taken away again. AddAura returns the id of
 * the effect entity it made, or 0, and the tests follow that id both in the object manager and in
 * the actor's list of children. Time passes only through the update calls a test makes, in
 * milliseconds, while the duration given to AddAura is in seconds. RemoveAura merely marks an aura
 * for the next update, whereas Clear takes effect at once.
 */
#include "Game/skills/AuraManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Engine/Actor.h"
#include "Engine/EffectEntity.h"
#include "Game/world/FixedItem.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

class AuraManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AddRecord("Records/Effects/Auras/Glow.dbr", "Class = EffectEntity\n");
        AddRecord("Records/Effects/Auras/Ring.dbr", "Class = EffectEntity\n");
        actor = Objects().CreateObject<Actor>("Actor");
    }
    // An id whose object is gone looks up as null, which is not among the children, so this gives
    // false for a destroyed aura as well.
    bool Attached(uint32_t id) const {
        const auto& children = actor->GetAttachedChildren();
        return std::find(children.begin(), children.end(), Objects().GetObject(id)) != children.end();
    }
    static bool Exists(uint32_t id) { return Objects().GetObject(id) != nullptr; }

    Actor* actor = nullptr;
    AuraManager auras;
};

TEST_F(AuraManagerTest, ATimedAuraGoesWhenItsTimeRunsOut) {
    uint32_t instant = auras.AddAura(*actor, "Records/Effects/Auras/Glow.dbr", false, 0);
    uint32_t timed = auras.AddAura(*actor, "Records/Effects/Auras/Ring.dbr", false, 1);
    ASSERT_NE(instant, 0u);
    EXPECT_TRUE(Attached(instant)) << "attached even with no time";
    auras.Update(*actor, 1);
    EXPECT_FALSE(Exists(instant)) << "a 0 s aura is gone after the next update";

    // With the 1 ms from before this makes 999 of 1000, so the aura must still be there; the next
    // single millisecond ends it.
    auras.Update(*actor, 998);
    EXPECT_TRUE(Attached(timed)) << "1 ms of 1000 left";
    auras.Update(*actor, 1);
    EXPECT_FALSE(Exists(timed));
    EXPECT_TRUE(auras.GetAuras().empty());
    EXPECT_TRUE(actor->GetAttachedChildren().empty());
}

TEST_F(AuraManagerTest, AnAuraWith1500MsLeftSurvives1499Ms) {
    // 2 s are stored as 2000 ms: 500 leaves 1500, 1499 leaves 1, and the last 1 brings it to 0,
    // where the aura goes.
    uint32_t id = auras.AddAura(*actor, "Records/Effects/Auras/Ring.dbr", false, 2);
    auras.Update(*actor, 500);
    ASSERT_EQ(auras.GetAuras()[0].timeLeft, 1500);
    auras.Update(*actor, 1499);
    EXPECT_TRUE(Exists(id));
    auras.Update(*actor, 1);
    EXPECT_FALSE(Exists(id));
}

TEST_F(AuraManagerTest, RemovalWaitsForTheNextUpdate) {
    uint32_t permanent = auras.AddAura(*actor, "Records/Effects/Auras/Glow.dbr", true, 0);
    auras.Update(*actor, 100000);
    EXPECT_TRUE(Attached(permanent)) << "a permanent aura has no timer";
    auras.RemoveAura(permanent);
    EXPECT_TRUE(Attached(permanent)) << "not during the call";
    // An update of 0 ms is enough to carry out a removal, which keeps it apart from any timer
    // running out.
    auras.Update(*actor, 0);
    EXPECT_FALSE(Exists(permanent));

    uint32_t first = auras.AddAura(*actor, "Records/Effects/Auras/Ring.dbr", true, 0);
    // Its 60 s cannot run out in updates of 0 ms, so its end below is due to the removal by
    // record.
    uint32_t second = auras.AddAura(*actor, "Records/Effects/Auras/Ring.dbr", false, 60);
    uint32_t other = auras.AddAura(*actor, "Records/Effects/Auras/Glow.dbr", true, 0);
    auras.RemoveAura(std::string("records/effects/auras/ring.dbr"));
    auras.Update(*actor, 0);
    EXPECT_TRUE(Exists(first)) << "names are compared byte for byte";
    auras.RemoveAura(std::string("Records/Effects/Auras/Ring.dbr"));
    auras.Update(*actor, 0);
    EXPECT_FALSE(Exists(first));
    EXPECT_FALSE(Exists(second)) << "both auras of the record go";
    EXPECT_TRUE(Attached(other));
}

TEST_F(AuraManagerTest, ARecordThatIsNoEntityGivesNoAura) {
    AddRecord("Records/Sounds/Hum.dbr", "Class = SoundPak\n");
    // The count is taken after the record is added but before the sound object is made, so an
    // object left over from the failed attempt would show.
    size_t objects = Objects().GetNumObjects();
    EXPECT_EQ(auras.AddAura(*actor, "Records/Sounds/Hum.dbr", false, 5), 0u);
    EXPECT_TRUE(log.Contains("Aura was not an Entity (Records/Sounds/Hum.dbr)"));
    EXPECT_EQ(Objects().GetNumObjects(), objects) << "the object made is destroyed again";
    EXPECT_EQ(auras.AddAura(*actor, "", false, 5), 0u);
    EXPECT_TRUE(auras.GetAuras().empty());
    EXPECT_TRUE(actor->GetAttachedChildren().empty());
}

TEST_F(AuraManagerTest, ClearDetachesAndDestroysEveryAura) {
    uint32_t a = auras.AddAura(*actor, "Records/Effects/Auras/Glow.dbr", true, 0);
    uint32_t b = auras.AddAura(*actor, "Records/Effects/Auras/Ring.dbr", false, 30);
    // Leaves the manager holding an id without an object. The destruction has to be completed
    // before Clear, or Clear would still find the entity.
    Objects().DestroyObjectEx(Objects().GetObject(b), "test", 0);  // gone elsewhere: simply dropped
    Objects().DestroyPendingObjects();
    auras.Clear(*actor);
    EXPECT_FALSE(Exists(a));
    EXPECT_TRUE(auras.GetAuras().empty());
    EXPECT_TRUE(actor->GetAttachedChildren().empty());
}

TEST_F(AuraManagerTest, AFixedItemCountsItsAurasDownInItsUpdate) {
    auto* shrine = Objects().CreateObject<FixedItem>("FixedItem");
    // The item's own manager is used here, so its UpdateSelf has to pass the time on: 999 ms leave
    // 1 of the 1000.
    uint32_t id = shrine->GetAuraManager().AddAura(*shrine, "Records/Effects/Auras/Glow.dbr", false, 1);
    shrine->UpdateSelf(999);
    EXPECT_TRUE(Exists(id));
    shrine->UpdateSelf(1);
    EXPECT_FALSE(Exists(id));
}

}  // namespace
}  // namespace GAME::test
