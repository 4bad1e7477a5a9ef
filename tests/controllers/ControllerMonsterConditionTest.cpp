/*
 * Checks the states that take a monster out of its normal behaviour: paralysis, panic, stun,
 * confusion, fear, traps and death. A test creates a monster, starts its controller and brings on
 * the condition, either by setting the state directly or through the call that normally leads to
 * it. It then advances time or sends an event, and reads the result from the controller's state,
 * the character's action or the command queue. The table tests place their rows 40 or 60 apart
 * along z, because all rows of a test share one world.
 */
#include "Game/controllers/ControllerMonsterStatesCondition.h"

#include <gtest/gtest.h>

#include "Game/world/Proxy.h"
#include "tests/controllers/ControllerMonsterTestSupport.h"

namespace GAME::test {
namespace {

using ControllerMonsterConditionTest = ControllerMonsterMoverTest;

// Fills in the enemy alone. The ally and skill ids stay 0, and the position is a default one.
ControllerAIStateData WithEnemy(uint32_t id) { return ControllerAIStateData(id, 0, 0, WorldVec3()); }

// The countdown is (1 - distance x 0.04) x 4000, with the distance cut to a whole number first, so
// 10.9 counts as 10 and gives 2400. At 30 the float result lies just above -800, and cutting it
// towards zero gives -799.
TEST_F(ControllerMonsterConditionTest, ParalysisShortensWithTheEnemysDistance) {
    struct Case {
        float distance;
        int countdown;
        const char* released;
        const char* why;
    } cases[] = {
        {0.0f, 4000, "Idle", "at the enemy's feet; the panic then finds no way to run"},
        {0.5f, 4000, "Panic", "the distance is truncated first"},
        {10.0f, 2400, "Panic", "(1 - 10 x 0.04) x 4000"},
        {10.9f, 2400, "Panic", "the distance is truncated first"},
        {25.0f, 0, "Panic", "no paralysis at 25"},
        {30.0f, -799, "Panic", "farther still goes below 0, truncated towards 0"},
    };
    int n = 0;
    for (const Case& k : cases) {
        // The counter is raised before use, so the first row stands at z = 60 and the monster and
        // foe of one row stay far from those of the next.
        const float z = 60.0f * static_cast<float>(++n);
        Monster* m = Mover(0, z);
        ControllerMonster* c = Started(m);
        Character* foe = Foe(k.distance, z);
        c->SetState("Paralyze", WithEnemy(foe->GetObjectId()));
        auto* state = static_cast<ControllerMonsterStateParalyze*>(c->GetState("Paralyze"));
        ASSERT_TRUE(InState(c, "Paralyze")) << k.why;
        // The countdown is read before any update, which shows that it is worked out on entering
        // the state.
        EXPECT_EQ(state->GetCountdown(), k.countdown) << k.why;
        // Rows with a countdown of 0 or less skip this step, since they would pass a negative
        // time: 0 - 1 = -1.
        if (k.countdown > 0) {
            c->Update(k.countdown - 1);
            EXPECT_TRUE(InState(c, "Paralyze")) << "one millisecond left: " << k.why;
        }
        // Brings the time spent to exactly the countdown: 2399 + 1 = 2400. Paralysis ends when 0
        // is reached, whereas confusion further down still holds at 0.
        c->Update(1);
        EXPECT_TRUE(InState(c, k.released)) << "released into panic at the next update: " << k.why;
    }
}

// Panic runs 24 straight away from a living foe, to a point on the floor the
// monster can reach; without one it idles.
TEST_F(ControllerMonsterConditionTest, PanicRunsTwentyFourAwayFromALivingFoeOrIdles) {
    // Gone passes an id that belongs to no object. OnTheSpot puts the foe at distance 0, where no
    // direction leads away from it. Walled uses an ordinary foe at 3 and blocks the way out
    // instead.
    enum Scarer { Hostile, Friendly, Dead, Gone, OnTheSpot, Walled };
    struct Case {
        Scarer foe;
        bool runs;
        const char* why;
    } cases[] = {
        {Hostile, true, "a living foe"},
        {Friendly, false, "a friend frightens no one"},
        {Dead, false, "nor does the dead"},
        {Gone, false, "nor an id naming nothing"},
        {OnTheSpot, false, "a foe on the very spot gives no way to run"},
        {Walled, false, "no way through the wall"},
    };
    int n = 0;
    for (const Case& k : cases) {
        const float z = 60.0f * static_cast<float>(++n);
        Monster* m = Mover(0, z);
        ControllerMonster* c = Started(m);
        // The friend stands at 3, just as an ordinary foe does, so allegiance is the one thing
        // that differs in that row.
        Character* scarer = k.foe == Friendly ? Friend(3, z) : Foe(k.foe == OnTheSpot ? 0.0f : 3.0f, z);
        if (k.foe == Dead) scarer->SetLifeState(LifeState_Dead);
        if (k.foe == Walled) {
            // The foe is at x = 3, so the monster flees towards negative x. The wall covers x from
            // -3.5 to -2.5 and reaches 5 to each side in z, right across the run from 0 to -24.
            World::PathBlocker wall;
            wall.region = region;
            wall.box.center = Vec3(-3, 0, z);
            wall.box.halfSize = Vec3(0.5f, 5.0f, 5.0f);
            gEngine->GetWorld()->AddPathBlocker(wall);
        }
        c->Panic(k.foe == Gone ? 987654u : scarer->GetObjectId());
        EXPECT_EQ(InState(c, "Panic"), k.runs) << k.why;
        EXPECT_EQ(InState(c, "Idle"), !k.runs) << k.why;
        if (!k.runs) continue;
        EXPECT_EQ(m->GetActionState(), ActionState_Move) << k.why;
        // The target is measured from the monster at x = 0, not from the foe, so it is -24 and not
        // 3 - 24 = -21.
        EXPECT_EQ(m->GetPathTarget().GetRegionPosition(), Vec3(-24, 0, z)) << k.why;
        // Neither reaching the end of the run nor ten more seconds may release the monster.
        c->EndOfPathReached();
        c->Update(10000);
        EXPECT_TRUE(InState(c, "Panic")) << "it stays in panic until told otherwise";
    }
}

// A stun comes and goes through the character: the stunned monster takes the
// stun, and when it ends goes back to what its anger says.
TEST_F(ControllerMonsterConditionTest, AStunnedMonsterRecoversIntoItsFightOrItsRest) {
    struct Case {
        bool angry;
        const char* after;
        const char* why;
    } cases[] = {
        {true, "Pursue", "the foe it hates is pursued again"},
        {false, "Idle", "with no one to fight it rests at home"},
    };
    int n = 0;
    for (const Case& k : cases) {
        const float z = 60.0f * static_cast<float>(++n);
        // With the chance at 0 no emote can come between recovery and pursuit, so the state after
        // the stun is certain.
        Monster* m = Mover(0, z, "EmoteBeforePursuingChance = 0\n");
        ControllerMonster* c = Started(m);
        Character* foe = Foe(8, z);
        if (k.angry) c->SetMostHatedEnemy(foe->GetObjectId());
        // Queues a temporary state so that the stun has something to clear; otherwise the count of
        // 0 below would hold in any case.
        c->AddTemporaryState("UseSkillOnAlly", ControllerAIStateData(0, m->GetObjectId(), 0, WorldVec3()));
        // The effect is started on the character, and the controller has to learn of it from
        // there. The same attribute value must be given again to stop it.
        m->StartInvoluntaryEffect(static_cast<CombatAttributeType>(34));
        EXPECT_TRUE(InState(c, "Stunned")) << k.why;
        EXPECT_EQ(c->GetNumTemporaryStatesQueued(), 0u) << "the stun clears what was queued: " << k.why;
        EXPECT_EQ(m->GetActionState(), ActionState_Stun) << k.why;
        c->Update(5000);
        EXPECT_TRUE(InState(c, "Stunned")) << "only the stun's end ends it: " << k.why;
        m->StopInvoluntaryEffect(static_cast<CombatAttributeType>(34));
        // No update runs in between, so the change of state must happen within
        // StopInvoluntaryEffect itself.
        EXPECT_TRUE(InState(c, k.after)) << k.why;
        if (k.angry) {
            EXPECT_EQ(c->GetCurrentEnemy(), foe->GetObjectId()) << k.why;
        }
    }
}

TEST_F(ControllerMonsterConditionTest, ParalysisWithoutAnEnemyEndsAtOnce) {
    Monster* m = Mover(0, 0);
    ControllerMonster* c = Started(m);
    // The id names no object, so there is no distance to work from. The state is left during
    // SetState, without waiting for an update as a foe at 25 or beyond does.
    c->SetState("Paralyze", WithEnemy(987654));
    EXPECT_TRUE(InState(c, "Idle"));
}

TEST_F(ControllerMonsterConditionTest, ConfusionRunsOutIntoReturnAndStopsItsEffect) {
    Monster* m = Mover(0, 0);
    ControllerMonster* c = Started(m);
    // The commands are counted relative to this value, as the started monster may already have
    // some queued.
    const size_t before = m->GetNumQueuedCommands();
    c->SetConfusedTime(100);
    c->SetState("Confused", ControllerAIStateData());
    ASSERT_TRUE(InState(c, "Confused"));
    EXPECT_EQ(m->GetNumQueuedCommands(), before + 1) << "effect 42 started";
    // 100 - 100 = 0 still counts as confused; the further millisecond brings it to -1 and ends it.
    c->Update(100);
    EXPECT_TRUE(InState(c, "Confused")) << "a confused time of 0 is not over";
    c->Update(1);
    EXPECT_FALSE(InState(c, "Confused")) << "below 0 the monster goes home";
    EXPECT_EQ(m->GetNumQueuedCommands(), before + 2) << "and the effect is stopped";
}

TEST_F(ControllerMonsterConditionTest, AMonsterScaredOfAVanishedEnemyLogsAndHides) {
    Monster* m = Mover(0, 0);
    ControllerMonster* c = Started(m);
    // Clears earlier output, so the message found below must come from ScareMe.
    log.Clear();
    c->ScareMe(987654, 3000.0f);
    ASSERT_TRUE(InState(c, "Scared"));
    EXPECT_TRUE(log.Contains(m->GetObjectName() + " is scared of an invalid enemy."));
    EXPECT_FALSE(m->IsMoving()) << "it hides where it is";
}

TEST_F(ControllerMonsterConditionTest, TheDeadDropTheirTreasureProxyWhereTheyDied) {
    AddRecord("Records/Test/Treasure.dbr", "Class = Proxy\n");
    // The place is deliberately not the origin, so a proxy left at default coordinates would fail
    // the last check.
    Monster* m = Mover(7, 9);
    ControllerMonster* c = Started(m);
    c->SetTreasureProxy("Records/Test/Treasure.dbr", false);
    Proxy* proxy = c->GetTreasureProxy();
    ASSERT_NE(proxy, nullptr);
    // Until the monster dies the proxy exists as an object without being part of the world.
    EXPECT_FALSE(proxy->IsInWorld());
    c->SetState("Dead", ControllerAIStateData());
    EXPECT_TRUE(proxy->IsInWorld());
    EXPECT_TRUE(proxy->GetCoords() == m->GetCoords());
}

TEST_F(ControllerMonsterConditionTest, OnlyTheDyingAndTheDeadIgnoreQuestCommands) {
    struct Case {
        const char* state;
        bool obeys;
    } cases[] = {
        {"Dying", false}, {"Dead", false}, {"Stunned", true}, {"Immobile", true}, {"Panic", true},
    };
    int n = 0;
    for (const Case& k : cases) {
        const float z = 40.0f * static_cast<float>(++n);
        Monster* m = Mover(0, z);
        ControllerMonster* c = Started(m);
        c->SetState(k.state, ControllerAIStateData());
        // The target lies 5 to the monster's side. Obedience shows as the controller moving on to
        // QuestMove, and refusal as any other state.
        c->QuestCommandMove(0, At(5, z), false);
        EXPECT_EQ(InState(c, "QuestMove"), k.obeys) << k.state;
    }
}

TEST_F(ControllerMonsterConditionTest, DeathIsDeafToFearAndConditions) {
    Monster* m = Mover(0, 0);
    Character* foe = Foe(3);
    ControllerMonster* c = Started(m);
    c->SetState("Dead", ControllerAIStateData());
    c->ScareMe(foe->GetObjectId(), 3000.0f);
    // ScareMe goes through the controller, while these two calls go straight to the state. Both
    // routes must leave the dead monster as it is.
    c->GetExecutingState()->BeginStun();
    c->GetExecutingState()->Panic(foe->GetObjectId());
    EXPECT_TRUE(InState(c, "Dead"));
}

TEST_F(ControllerMonsterConditionTest, TheTrappedEndTheirTrapByGoingHome) {
    for (const char* state : {"Trapped", "TrappedAttack"}) {
        Monster* m = Mover(0, 0);
        ControllerMonster* c = Started(m);
        c->SetState(state, ControllerAIStateData());
        c->GetExecutingState()->EndTrap();
        EXPECT_FALSE(InState(c, state)) << state;
        // Matters for the second pass: ending the trap from TrappedAttack must not drop the
        // monster back into plain Trapped.
        EXPECT_FALSE(InState(c, "Trapped")) << state;
    }
}

TEST_F(ControllerMonsterConditionTest, OnlyTheTrappedLookForEnemiesAndOnlyDeathIsDeafToFear) {
    Monster* m = Mover(0, 0);
    ControllerMonster* c = Started(m);
    for (const char* state : {"Panic", "Paralyze", "Confused", "Immobile", "Trapped", "TrappedAttack", "Stunned",
                              "Scared", "Dying", "Dead"}) {
        // The states are looked up by name and questioned without being entered, so the answers do
        // not depend on a running condition.
        ControllerAIState* s = c->GetState(state);
        ASSERT_NE(s, nullptr) << state;
        // Wrapped in std::string to compare the text; comparing the bare pointers would not do
        // that.
        const bool death = std::string(state) == "Dying" || std::string(state) == "Dead";
        EXPECT_EQ(s->ShouldFindEnemy(), std::string(state) == "Trapped") << state;
        EXPECT_FALSE(s->ShouldFindClosestEnemy()) << state;
        EXPECT_EQ(s->RespondsToFear(), !death) << state;
    }
}

}  // namespace
}  // namespace GAME::test
