/*
 * Checks how a creature's anger at its enemies grows, fades and picks a target. Anger is kept by
 * object id, and the characters behind the ids stand in the fixture's world, where their team,
 * life state and place decide what happens to an entry. The order of calls matters: each addition
 * takes a share from the entries already there, and a target chosen by GetNewTarget is remembered
 * and favoured at the next choice. Update needs the owner, self, to measure distances and to tell
 * friends from enemies.
 */
#include "Game/controllers/AngerManager.h"

#include <gtest/gtest.h>

#include "Engine/StatisticGraph.h"
#include "Game/characters/Team.h"
#include "tests/controllers/ControllerWorld.h"

namespace GAME::test {
namespace {

class AngerManagerTest : public ControllerWorldTest {
protected:
    void SetUp() override {
        ControllerWorldTest::SetUp();
        self = Make(0, 0);
        self->SetTeam(TeamManager::DefaultMonsterTeam());
    }
    uint32_t Foe(float x, float z = 0) {
        Character* c = Make(x, z);
        c->SetTeam(TeamManager::DefaultPlayerTeam());
        return c->GetObjectId();
    }
    // GetNewTarget returns null when nobody qualifies; turning that into 0 lets a failed choice
    // show up as a plain mismatch.
    static uint32_t IdOf(const Character* c) { return c ? c->GetObjectId() : 0; }

    Character* self = nullptr;
    AngerManager anger;
};

TEST_F(AngerManagerTest, NewAngerIsCappedAndTakesItsShareFromTheOthers) {
    const uint32_t a = Foe(5), b = Foe(6);
    anger.AddAnger(a, 150.0f);
    EXPECT_FLOAT_EQ(anger.GetAnger(a), 100.0f);  // capped on a fresh entry

    // B first (67.5), then A (50) takes 50 / 2 × 0.7 from B: both 50.
    AngerManager two;
    two.AddAnger(b, 67.5f);
    two.AddAnger(a, 50.0f);
    ASSERT_FLOAT_EQ(two.GetAnger(a), 50.0f);
    ASSERT_FLOAT_EQ(two.GetAnger(b), 50.0f);
    two.AddAnger(a, 30.0f);
    EXPECT_FLOAT_EQ(two.GetAnger(a), 80.0f);
    EXPECT_FLOAT_EQ(two.GetAnger(b), 39.5f);  // 50 − 30 / 2 × 0.7
}

TEST_F(AngerManagerTest, TheAngerMultiplierScalesTheAmountAndItsShare) {
    const uint32_t a = Foe(5);
    // The multiplier belongs to the record of the character the anger is aimed at: 10 × 2 = 20 is
    // stored. The share is reckoned from the scaled 20, so the other entry loses 7 and falls to
    // 43.
    Character* b = Make(6, 0, "angerMultiplier = 2.0\n");
    anger.AddAnger(a, 50.0f);
    anger.AddAnger(b->GetObjectId(), 10.0f);
    EXPECT_FLOAT_EQ(anger.GetAnger(b->GetObjectId()), 20.0f);
    EXPECT_FLOAT_EQ(anger.GetAnger(a), 50.0f - 20.0f / 2.0f * 0.7f);
}

TEST_F(AngerManagerTest, AngerForADeadOrMissingCharacterIsIgnored) {
    Character* dead = Make(5, 0);
    dead->SetLifeState(LifeState_Dead);
    anger.AddAnger(dead->GetObjectId(), 50.0f);
    // An id that no object bears: the lookup fails and no entry may be made.
    anger.AddAnger(987654, 50.0f);
    EXPECT_TRUE(anger.GetEntries().empty());
}

TEST_F(AngerManagerTest, TheTargetMustExceedTheToleranceAndTheCurrentTargetCountsDouble) {
    const uint32_t exact = Foe(5);
    anger.AddAnger(exact, 10.0f);
    EXPECT_EQ(anger.GetNewTarget(10.0f), nullptr) << "exactly the tolerance is not enough";
    EXPECT_EQ(anger.GetCurrentTarget(), 0u);

    // The current target at 6 beats another at 11 (6 × 2 = 12).
    AngerManager list;
    const uint32_t current = Foe(6), other = Foe(7);
    list.AddAnger(current, 9.85f);
    // The tolerance of 0 lets any anger through, which makes this one the current target before
    // the rival is added.
    ASSERT_EQ(IdOf(list.GetNewTarget(0.0f)), current);
    list.AddAnger(other, 11.0f);  // takes 3.85 from the current target
    ASSERT_NEAR(list.GetAnger(current), 6.0f, 1e-5f);
    // Its plain 6 would not reach the tolerance of 10. Counted double it stands at 12, above both
    // the tolerance and the rival's 11.
    EXPECT_EQ(IdOf(list.GetNewTarget(10.0f)), current);
    // The addition costs the current target 2 / 2 × 0.7 = 0.7, so its doubled value is 10.6 and
    // the rival's 13 wins.
    list.AddAnger(other, 2.0f);  // 13 against 2 × 5.3
    EXPECT_EQ(IdOf(list.GetNewTarget(10.0f)), other);
    EXPECT_EQ(list.GetCurrentTarget(), other);
}

TEST_F(AngerManagerTest, TheMostHatedEnemyIsTheTargetWithoutAnyAnger) {
    const uint32_t hated = Foe(5), angry = Foe(6);
    anger.AddAnger(angry, 90.0f);
    // The hated enemy has been given no anger and still goes before one at 90.
    anger.SetMostHatedEnemy(hated);
    EXPECT_EQ(IdOf(anger.GetNewTarget(10.0f)), hated);
    EXPECT_EQ(anger.GetCurrentTarget(), 0u) << "the forced target is not recorded as the current one";
}

TEST_F(AngerManagerTest, UpdateDropsEnemiesByDistanceAndDecay) {
    // The first two rows pass no time, so nothing decays and distance alone decides. The last two
    // stand near, so decay alone does.
    struct Case {
        float x;
        float anger;
        int ms;
        bool stays;
        const char* why;
    } cases[] = {
        {50.0f, 50.0f, 0, true, "exactly 50 away stays"},
        {50.01f, 50.0f, 0, false, "just beyond 50 is dropped"},
        {5.0f, 10.0f, 200, true, "decays to exactly 0.0 and stays"},
        {5.0f, 9.99f, 200, false, "decays below 0.0 and is erased"},
    };
    for (const Case& c : cases) {
        AngerManager list;
        const uint32_t foe = Foe(c.x);
        list.AddAnger(foe, c.anger);
        list.Update(c.ms, 50.0f, self);  // 200 ms at 50 per second forgives 10
        EXPECT_EQ(list.HasEntry(foe), c.stays) << c.why;
    }
}

TEST_F(AngerManagerTest, UpdateDropsFriendsAndTracksTheClosestEnemy) {
    const uint32_t far = Foe(9), near = Foe(0, 3);
    Character* ally = Make(4, 0);
    ally->SetTeam(TeamManager::DefaultMonsterTeam());
    anger.AddAnger(far, 50.0f);
    anger.AddAnger(near, 50.0f);
    anger.AddAnger(ally->GetObjectId(), 50.0f);
    // Zero time and zero decay leave the anger as it is: what changes comes from the team check
    // and the distances.
    anger.Update(0, 0.0f, self);
    EXPECT_FALSE(anger.HasEntry(ally->GetObjectId())) << "a friend is no enemy";
    uint32_t closest = 0;
    float distance = 0.0f;
    // This call is given no position, so the answer rests on what the Update before it measured
    // from self. The nearer foe was added second, which rules out the first entry being returned
    // by default.
    anger.GetClosestEnemy(closest, distance);
    EXPECT_EQ(closest, near);
    EXPECT_FLOAT_EQ(distance, 3.0f);
}

TEST_F(AngerManagerTest, ClearKeepsTheCurrentTargetAndTransferReplacesTheOtherList) {
    const uint32_t a = Foe(5), b = Foe(6);
    anger.AddAnger(a, 50.0f);
    // Chosen before the hated enemy is set, since a forced target is not recorded and the current
    // one would stay 0.
    ASSERT_EQ(IdOf(anger.GetNewTarget(10.0f)), a);
    anger.SetMostHatedEnemy(b);

    AngerManager other;
    // The 70 must be gone after the transfer: the lists are compared whole, so merged anger would
    // show.
    other.AddAnger(b, 70.0f);
    anger.TransferAnger(other);
    EXPECT_EQ(other.GetEntries(), anger.GetEntries());
    EXPECT_EQ(other.GetMostHatedEnemy(), b);

    anger.Clear();
    EXPECT_TRUE(anger.GetEntries().empty());
    EXPECT_EQ(anger.GetMostHatedEnemy(), 0u);
    EXPECT_EQ(anger.GetCurrentTarget(), a);
}

TEST_F(AngerManagerTest, AngerLevelsShowAsColouredGraphsTheMostHatedFirst) {
    Character* hated = Make(5, 0);
    Character* angry = Make(6, 0);
    hated->SetTeam(TeamManager::DefaultPlayerTeam());
    angry->SetTeam(TeamManager::DefaultPlayerTeam());
    anger.AddAnger(angry->GetObjectId(), 25.0f);
    anger.SetMostHatedEnemy(hated->GetObjectId());
    anger.ShowAngerLevels();
    const std::vector<StatisticGraph>& graphs = StatisticGraphs::Get()->GetGraphs();
    // Stops here on a wrong count, as the entries are indexed below.
    ASSERT_EQ(graphs.size(), 2u);
    EXPECT_EQ(graphs[0].name, hated->GetObjectName());
    EXPECT_EQ(graphs[0].value, 100.0f);
    EXPECT_EQ(graphs[0].color, Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(graphs[1].name, angry->GetObjectName());
    // Red is the anger as a part of 100 and green the rest: 25 gives 0.25 and 0.75. The hated
    // enemy was given no anger, yet shows at the full 100 in pure red.
    EXPECT_EQ(graphs[1].color, Color(0.25f, 0.75f, 0.0f, 1.0f));
}

}  // namespace
}  // namespace GAME::test
