// The hidden monster: it waits unseen until a foe comes strictly within its
// appear distance, pops out with its spawn animation and pursues that foe.
#include "Game/controllers/ControllerMonsterHidden.h"

#include <gtest/gtest.h>

#include "Engine/Name.h"
#include "tests/characters/AnimationTestSupport.h"
#include "tests/controllers/ControllerMonsterTestSupport.h"

namespace GAME::test {
namespace {

// The base fixture supplies the characters and the log of played animations. This one adds
// graphics and a "spawn" animation, so a pop-out can be seen in three ways: the monster's flag,
// the state's target and the last animation played.
class ControllerMonsterHiddenTest : public ControllerMonsterTest {
protected:
    void SetUp() override {
        ControllerMonsterTest::SetUp();
        InstallGraphics();
        RegisterAnimation("spawn");
    }
    // The monster stands at x = 0 of its lane, so the x of a foe placed on the same z is its
    // distance from the monster.
    Monster* Hidden(float z, float appear = 5.0f) {
        return MakeMonster(0, z, "appearDistance = " + std::to_string(appear) + "\n", "unarmedSpawnAnim = spawn\n",
                           "ControllerMonsterHidden");
    }
    static ControllerMonsterHidden* Brain(const Monster* m) {
        return Objects().GetObject<ControllerMonsterHidden>(m->GetControllerId());
    }
    // The cast is unchecked and relies on this controller registering its hidden state under the
    // name "Startup".
    static ControllerMonsterStateHidden* HiddenState(const ControllerMonsterHidden* c) {
        return static_cast<ControllerMonsterStateHidden*>(c->GetState("Startup"));
    }
};

TEST_F(ControllerMonsterHiddenTest, OnlyAFoeStrictlyWithinTheAppearDistanceMakesItPopOut) {
    struct Case {
        float x;
        bool foe;
        bool popsOut;
        const char* why;
    } cases[] = {
        {5.0f, true, false, "exactly at the appear distance"},
        {4.99f, true, true, "just inside"},
        {1.0f, false, false, "a friend, however close"},
    };
    float z = 0;
    for (const Case& k : cases) {
        // Lanes lie 40 apart, so characters of earlier cases stay far outside the appear distance
        // of 5.
        z += 40;
        Monster* m = Hidden(z);
        Character* other = k.foe ? Foe(k.x, z) : Friend(k.x, z);
        Started(m);
        ControllerMonsterHidden* c = Brain(m);
        c->Update(100);
        EXPECT_EQ(m->GetPoppedOut(), k.popsOut) << k.why;
        // A monster that stays hidden must keep target 0, so the friend at 1.0 may not be recorded
        // either.
        EXPECT_EQ(HiddenState(c)->GetTarget(), k.popsOut ? other->GetObjectId() : 0u) << k.why;
        EXPECT_EQ(LastPlayed(*m), k.popsOut ? "spawn" : "") << k.why;
    }
}

TEST_F(ControllerMonsterHiddenTest, ItWatchesFromWhereItWasPlaced) {
    Monster* m = Hidden(0);
    // The foe at x = 1 is about 30 from the spawn point (the root of 1 + 900), against an appear
    // distance of 5.
    m->SetSpawnPoint(WorldCoords(At(0, -30)));
    Foe(1.0f);
    Started(m)->Update(100);
    EXPECT_FALSE(m->GetPoppedOut()) << "the foe is beside it but far outside the view round its spawn point";
}

TEST_F(ControllerMonsterHiddenTest, TheEndOfTheSpawnAnimationTauntsItAtTheFoeAndPursues) {
    Monster* m = Hidden(0);
    ControllerMonsterHidden* c = Brain(m);
    c->Update(0);
    // The probe stands in for the real pursuit and keeps the data it was entered with, which the
    // checks on enemy and skill read afterwards.
    c->AddState("Pursue", new ProbeMonsterState(c));
    c->HandleEvent(Name("End"));
    EXPECT_TRUE(InState(c, "Startup")) << "an end before the pop-out is ignored";

    Character* foe = Foe(3.0f);
    // 3 is inside the default 5, so this update stores the foe as the target that the later "End"
    // hands to the pursuit.
    c->Update(100);
    ASSERT_EQ(HiddenState(c)->GetTarget(), foe->GetObjectId());
    c->HandleEvent(Name("Walk"));
    EXPECT_TRUE(InState(c, "Startup")) << "other events are ignored";
    c->HandleEvent(Name("End"));
    EXPECT_TRUE(InState(c, "Pursue"));
    EXPECT_EQ(c->GetCurrentEnemy(), foe->GetObjectId());
    // The expected skill is asked of the same controller, so the check needs no fixed skill but
    // does need the choice to be repeatable.
    EXPECT_EQ(c->GetCurrentSkillID(), c->ChooseBestSkill(foe->GetObjectId(), false));
    EXPECT_EQ(c->GetMostHatedEnemy(), foe->GetObjectId());
}

TEST_F(ControllerMonsterHiddenTest, AMonsterRestoredPoppedOutNeverHidesAgain) {
    Monster* m = Hidden(0);
    // The flag must be set before the start, because it decides there whether the monster waits or
    // goes to Idle.
    m->SetPoppedOut(true);
    EXPECT_TRUE(InState(Started(m), "Idle"));
}

TEST_F(ControllerMonsterHiddenTest, ItReadsTheAppearDistanceAndNothingElse) {
    // The two extra keys differ from the defaults expected below, so reading either of them would
    // show.
    Monster* m = MakeMonster(0, 0, "appearDistance = 7.5\nViewDistance = 3\nMaxPursuitDistance = 99\n", "",
                             "ControllerMonsterHidden");
    const ControllerMonsterHidden* c = Brain(m);
    EXPECT_EQ(c->GetAppearDistance(), 7.5f);
    EXPECT_EQ(c->GetViewDistance(), ControllerAI::kDefaultViewDistance);
    EXPECT_EQ(c->GetMaxPursuitDistance(), 20.0f) << "the monster controller's construction default";
}

}  // namespace
}  // namespace GAME::test
