// The states that start a monster, hold it idle and bring it into a fight.
#include "Game/controllers/ControllerMonsterStatesEngagement.h"

#include <gtest/gtest.h>

#include "Engine/Engine.h"
#include "tests/characters/AnimationTestSupport.h"
#include "tests/controllers/ControllerMonsterTestSupport.h"

namespace GAME::test {
namespace {

// Sets up a level in which monsters can really move. The tests then drive the start, pursuit,
// attack and idle states by sending updates and events straight to the executing state.
class ControllerMonsterEngagementTest : public ControllerMonsterTest {
protected:
    void SetUp() override {
        ControllerMonsterTest::SetUp();
        InstallGraphics();
        // These are the names the monster records refer to, such as walk in unarmedWalkAnim and
        // spawn in the startup test.
        for (const char* name : {"walk", "run", "spawn", "idle"}) RegisterAnimation(name);
        LoadLevel();
    }
    // A monster that can walk and run, unless told otherwise.
    Monster* Mover(float x, float z, const std::string& controllerKeys = "", const std::string& monsterKeys = "",
                   const std::string& controllerClass = "ControllerMonster") {
        // The walk and run animations are what make this monster able to move; the test that needs
        // one unable to move calls MakeMonster directly and leaves them out. The caller's keys
        // follow the defaults in both records.
        return MakeMonster(x, z, "MaxPursuitDistance = 50\n" + controllerKeys,
                           "unarmedWalkAnim = walk\nunarmedRunAnim = run\n" + monsterKeys, controllerClass);
    }
    static ControllerAIStateData Data(uint32_t enemy, uint32_t skill) {
        return ControllerAIStateData(enemy, 0, skill, WorldVec3());
    }
    // Passes the time to the state without the controller's own update. The executing state is
    // fetched on each call, so after a change of state the time goes to the new one.
    static void Update(ControllerMonster* c, int milliseconds) { c->GetExecutingState()->OnUpdate(milliseconds); }
};

TEST_F(ControllerMonsterEngagementTest, AMonsterThatCannotMoveGoesFromPursueStraightBackToIdle) {
    Monster* m = MakeMonster(0, 0, "MaxPursuitDistance = 50\n");
    Character* foe = Foe(10);
    ControllerMonster* c = Started(m);
    // Guards the premise. If the monster could move, Idle would not be the expected outcome.
    ASSERT_FALSE(c->CanMove());
    // The foe at 10 is well within the pursuit distance of 50, so being unable to move is what
    // ends the pursuit, and it does so during SetState.
    c->SetState("Pursue", Data(foe->GetObjectId(), SkillOf(m, "Bite")));
    EXPECT_TRUE(InState(c, "Idle"));
}

// With a pursuit time of 10000, a hundred steps of 100 bring the countdown to exactly 0 and the
// pursuit goes on; the next step makes it -100 and ends it. With 0 the monster is still pursuing
// after 1200 steps.
TEST_F(ControllerMonsterEngagementTest, APursuitTimeOfZeroNeverTimesOut) {
    struct Case {
        int pursuitTime;
        int waited;  // ms spent in Pursue in 100 ms steps
        const char* after;
        const char* why;
    } cases[] = {
        {10000, 10000, "Pursue", "the countdown at exactly 0 has not run out"},
        {10000, 10100, "Return", "below 0 the pursuit gives up and goes home"},
        {0, 120000, "Pursue", "0 pursues for ever"},
    };
    float z = 0;
    for (const Case& k : cases) {
        z += 30;
        Monster* m = Mover(0, z, "PursuitTime = " + std::to_string(k.pursuitTime) + "\n");
        // Home lies behind it, so that "Return" has a way to run.
        m->SetSpawnPoint(WorldCoords(At(-8, z)));
        Character* foe = Foe(12, z);
        ControllerMonster* c = Started(m);
        const uint32_t skill = c->ChooseBestSkill(foe->GetObjectId(), false);
        c->SetState("Pursue", Data(foe->GetObjectId(), skill));
        ASSERT_TRUE(InState(c, "Pursue")) << k.why;
        // Stops as soon as the pursuit is over. Further updates would go to the following state,
        // which might then move on from the one expected.
        for (int t = 0; t < k.waited && InState(c, "Pursue"); t += 100) Update(c, 100);
        EXPECT_TRUE(InState(c, k.after)) << k.why;
    }
}

TEST_F(ControllerMonsterEngagementTest, TheLeadersOrderToAttackTheEnemyAlreadyFoughtDoesNotRestartThePursuit) {
    Character* leader = Friend(0, 2);
    Monster* m = Mover(0, 0);
    m->SetLeader(leader->GetObjectId());
    Character* foe = Foe(12);
    // Stands as far away as the first foe but on the other side, so distance does not favour
    // either of them.
    Character* other = Foe(-12);
    ControllerMonster* c = Started(m);
    const uint32_t skill = c->ChooseBestSkill(foe->GetObjectId(), false);
    c->SetState("Pursue", Data(foe->GetObjectId(), skill));
    ASSERT_TRUE(InState(c, "Pursue"));
    auto* pursue = static_cast<ControllerMonsterStatePursue*>(c->GetState("Pursue"));
    // Uses up part of the countdown. A restarted pursuit would then show a larger value than the
    // one kept in left.
    Update(c, 150);
    const int left = pursue->GetPursuitCountdown();

    c->GetExecutingState()->RequestAttack(leader->GetObjectId(), foe->GetObjectId());
    EXPECT_EQ(pursue->GetPursuitCountdown(), left) << "the same enemy: ignored";
    // The most hated enemy is still 0 here because setting the Pursue state by hand records no
    // anger. Any other value would have to come from the leader's order.
    EXPECT_EQ(c->GetAngerManager().GetMostHatedEnemy(), 0u) << "not even made most hated";

    // The same call from the same leader, but naming another foe, so the difference in outcome
    // comes from the enemy's id alone.
    c->GetExecutingState()->RequestAttack(leader->GetObjectId(), other->GetObjectId());
    EXPECT_EQ(c->GetCurrentEnemy(), other->GetObjectId()) << "another enemy: the default reaction";
    EXPECT_EQ(c->GetAngerManager().GetMostHatedEnemy(), other->GetObjectId());
}

// Checks two results of one event: the attack gives way to Return, and the buff is queued as a
// temporary state beside it.
TEST_F(ControllerMonsterEngagementTest, AfterEachAttackAnUnusedSelfBuffIsCastAndTheMonsterReturns) {
    Monster* m = Mover(0, 0, "BuffSelfBehavior = WhenIdle\n");
    Character* foe = Foe(1);
    ControllerMonster* c = Started(m);
    const uint32_t howl = SkillOf(m, "Howl");
    c->SetBuffSelfSkill(howl);
    c->SetState("Attack", Data(foe->GetObjectId(), SkillOf(m, "Bite")));
    ASSERT_TRUE(InState(c, "Attack"));
    // The event is sent by hand, so the test does not depend on how long an attack animation
    // lasts.
    c->GetExecutingState()->HandleEvent(Name("End"));
    EXPECT_TRUE(InState(c, "Return"));
    ASSERT_EQ(c->GetNumTemporaryStatesQueued(), 1u);
    // While a temporary state is queued, the current data is that state's and not that of Return.
    // This is why the ally and skill seen here are the buff's.
    EXPECT_EQ(c->GetCurrentStateData().GetAllyID(), m->GetObjectId()) << "the buff goes on itself";
    EXPECT_EQ(c->GetCurrentStateData().GetSkillID(), howl);
}

// Each row attacks with Bite and then sends the attack's end. In each the next skill must be Claw;
// what changes is whether it is a fresh attack or a temporary state, and on whom it is cast.
TEST_F(ControllerMonsterEngagementTest, ASkillChainGoesOnByItsBehaviour) {
    struct Case {
        ChainedSkillBehavior behaviour;
        bool temporary;
        bool onLeader;
        const char* why;
    } cases[] = {
        {ChainedSkillBehavior_None, false, false, "plain: attack the enemy with the next skill"},
        {ChainedSkillBehavior_UseOnLeader, true, true, "UseOnLeader: cast on the leader"},
        {ChainedSkillBehavior_UseOnSelf, true, false, "UseOnSelf: cast on itself"},
    };
    float z = 0;
    for (const Case& k : cases) {
        z += 30;
        // The leader is present in each row, so the choice of target comes from the behaviour and
        // not from whether a leader exists.
        Character* leader = Friend(-3, z);
        Monster* m = Mover(0, z);
        m->SetLeader(leader->GetObjectId());
        Character* foe = Foe(1, z);
        ControllerMonster* c = Started(m);
        const uint32_t bite = SkillOf(m, "Bite");
        const uint32_t claw = SkillOf(m, "Claw");
        // The first skill of the chain must be the one the attack below uses, so that the end of
        // that attack leads on to Claw.
        c->SetChainInitialSkill(bite);
        c->SetChainNextSkill(claw);
        c->SetChainBehavior(k.behaviour);
        c->SetState("Attack", Data(foe->GetObjectId(), bite));
        ASSERT_TRUE(InState(c, "Attack")) << k.why;
        c->GetExecutingState()->HandleEvent(Name("End"));
        // A plain chain queues nothing and goes on as another attack; the other two behaviours
        // queue one temporary state.
        EXPECT_EQ(c->GetNumTemporaryStatesQueued(), k.temporary ? 1u : 0u) << k.why;
        EXPECT_EQ(c->GetCurrentStateData().GetSkillID(), claw) << k.why;
        if (k.temporary)
            EXPECT_EQ(c->GetCurrentStateData().GetAllyID(), k.onLeader ? leader->GetObjectId() : m->GetObjectId())
                << k.why;
        else
            EXPECT_TRUE(InState(c, "Attack")) << k.why;
    }
}

// Both rows must end with the initial skill queued once on the monster itself. The spawn animation
// only changes when that happens: in the first update, or after the "End" event.
TEST_F(ControllerMonsterEngagementTest, StartupPlaysTheSpawnOnceAndThenUsesTheInitialSkill) {
    struct Case {
        const char* keys;
        bool waitsForSpawn;
    } cases[] = {
        {"", false},
        {"unarmedSpawnAnim = spawn\n", true},
    };
    float z = 0;
    for (const Case& k : cases) {
        z += 30;
        Monster* m = Mover(0, z, "", k.keys);
        ControllerMonster* c = Brain(m);
        // Must come before the first update. Without a spawn animation that update passes right
        // through Startup and uses the skill at once.
        c->SetInitialSkill(SkillOf(m, "Howl"));
        c->Update(0);
        EXPECT_EQ(InState(c, "Startup"), k.waitsForSpawn) << k.keys;
        if (k.waitsForSpawn) {
            EXPECT_EQ(c->GetNumTemporaryStatesQueued(), 0u) << "the skill waits for the spawn's end";
            // Stands in for the end of the spawn animation, which is what Startup is waiting for.
            c->GetExecutingState()->HandleEvent(Name("End"));
        }
        EXPECT_FALSE(InState(c, "Startup")) << k.keys;
        ASSERT_EQ(c->GetNumTemporaryStatesQueued(), 1u) << k.keys;
        EXPECT_EQ(c->GetCurrentStateData().GetAllyID(), m->GetObjectId());
        EXPECT_EQ(c->GetCurrentStateData().GetSkillID(), SkillOf(m, "Howl"));
    }
}

// Both rows give Idle the same time and differ in their roaming keys, so a monster that may not
// roam has to stay idle through the same update.
TEST_F(ControllerMonsterEngagementTest, IdleRoamsAfterItsCountdownOnlyWhenItMayRoam) {
    struct Case {
        const char* keys;
        bool roams;
        const char* why;
    } cases[] = {
        {"RoamBehavior = NeverRoam\n", false, "never roams"},
        {"RoamBehavior = Roam\nMinTimeBeforeRoam = 100\nMaxTimeBeforeRoam = 200\n", true, "roams without patrol points"},
    };
    float z = 0;
    for (const Case& k : cases) {
        z += 30;
        Monster* m = Mover(0, z, k.keys);
        ControllerMonster* c = Started(m);
        c->SetState("Idle", ControllerAIStateData());
        auto* idle = static_cast<ControllerMonsterStateIdle*>(c->GetState("Idle"));
        if (k.roams) {
            // The countdown is drawn between the record's two limits, so the test checks a range
            // and not one value.
            EXPECT_GE(idle->GetRoamCountdown(), 100) << k.why;
            EXPECT_LE(idle->GetRoamCountdown(), 200) << k.why;
        }
        // One more than the largest possible countdown: 200 - 201 = -1, so any drawn value has run
        // out in this one step.
        Update(c, 201);
        EXPECT_EQ(InState(c, "Roam"), k.roams) << k.why;
    }
}

// The states are looked up by name and questioned directly, without entering them. Startup and
// EmoteBeforePursue are the two that must not look for enemies.
TEST_F(ControllerMonsterEngagementTest, TheFightingStatesAnswerTheirHookTable) {
    Monster* m = Mover(0, 0);
    ControllerMonster* c = Started(m);
    struct Row {
        const char* state;
        bool findsEnemies;
    } rows[] = {
        {"Startup", false}, {"Idle", true},   {"Pursue", true},       {"EmoteBeforePursue", false},
        {"NavigateObstacle", true}, {"Attack", true}, {"RepositionForAttack", true}, {"WaitToAttack", true},
    };
    for (const Row& r : rows) {
        ControllerAIState* s = c->GetState(r.state);
        ASSERT_NE(s, nullptr) << r.state;
        EXPECT_EQ(s->ShouldFindEnemy(), r.findsEnemies) << r.state;
        // In these states both search hooks give the same answer, so one column of the table
        // serves for the two.
        EXPECT_EQ(s->ShouldFindClosestEnemy(), r.findsEnemies) << r.state;
        EXPECT_TRUE(s->RespondsToFear()) << r.state;
        EXPECT_FALSE(s->UsePathPositionAsHome()) << r.state;
    }
}

}  // namespace
}  // namespace GAME::test
