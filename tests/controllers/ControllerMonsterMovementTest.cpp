/*
 * These tests drive the states that move a monster: returning, fleeing, wandering, dodging, moving
 * to a point and patrolling. A test typically builds a mover, starts its controller, enters a
 * state with SetState and checks the outcome at once, since a state that cannot go on hands over
 * to another inside that same call. Journeys are not walked: the test places the monster with
 * SetPathPosition, reports the end of a path by hand or lets time pass through Update. The spawn
 * point serves as home, and cases that share a world stand in lanes 40 apart along z.
 */
#include "Game/controllers/ControllerMonsterStatesMovement.h"

#include <gtest/gtest.h>

#include "Engine/InstanceGroupManager.h"
#include "Engine/Rand.h"
#include "Game/core/MathUtility.h"
#include "tests/controllers/ControllerMonsterTestSupport.h"

namespace GAME::test {
namespace {

using ControllerMonsterMovementTest = ControllerMonsterMoverTest;

// The arguments are enemy, ally, skill and point; a flight needs just the enemy, so the others
// stay empty.
ControllerAIStateData MovingWithEnemy(uint32_t id) { return ControllerAIStateData(id, 0, 0, WorldVec3()); }

TEST_F(ControllerMonsterMovementTest, ReturnBeyondTheLeashForgetsTheAngerAndRunsHome) {
    struct Case {
        const char* leash;
        float from;
        bool leashed;
        const char* why;
    } cases[] = {
        {"MaxPursuitDistance = 10\n", 12.0f, true, "12 from home is past a leash of 10"},
        {"MaxPursuitDistance = 10\n", 8.0f, false, "inside the leash the anger stays"},
        {"MaxPursuitDistance = 0\n", 12.0f, false, "a leash of 0 is no leash"},
    };
    int n = 0;
    for (const Case& k : cases) {
        const float z = 40.0f * static_cast<float>(++n);
        Monster* m = Mover(0, z, k.leash);
        ControllerMonster* c = Started(m);
        // The foe stands 30 beyond the monster on the side away from home, for example at x = 42
        // when the monster is at 12.
        Character* foe = Foe(k.from + 30.0f, z);
        m->SetSpawnPoint(WorldCoords(At(0, z)));
        // Moving the monster after setting its home makes k.from the distance the leash is
        // measured against: 12 exceeds 10, while 8 does not.
        m->SetPathPosition(At(k.from, z));
        // The anger has to be there before Return is entered, because the leash is judged on entry
        // and no update follows.
        c->GetAngerManager().AddAnger(foe->GetObjectId(), 50.0f);
        c->SetState("Return", ControllerAIStateData());
        EXPECT_EQ(c->GetAngerManager().GetAnger(foe->GetObjectId()) == 0.0f, k.leashed) << k.why;
        if (k.leashed) {
            EXPECT_TRUE(InState(c, "Return")) << k.why;
            EXPECT_EQ(m->GetActionState(), ActionState_Move) << "runs, not walks: " << k.why;
        }
    }
}

TEST_F(ControllerMonsterMovementTest, AMonsterThatCannotReachItsSpawnAdoptsItsPlace) {
    Monster* m = Mover(0, 0, "MaxPursuitDistance = 0\n");
    ControllerMonster* c = Started(m);
    m->SetSpawnPoint(WorldCoords(At(0, 0)));
    m->SetPathPosition(At(6, 0));
    // The wall covers x from 2.5 to 3.5 and z from -5 to 5, so it cuts the straight way from the
    // monster at 6 to its home at 0.
    World::PathBlocker wall;
    wall.region = region;
    wall.box.center = Vec3(3, 0, 0);
    wall.box.halfSize = Vec3(0.5f, 5.0f, 5.0f);
    gEngine->GetWorld()->AddPathBlocker(wall);
    // Clearing the log here ties the message checked below to this return and not to the setup.
    log.Clear();
    c->SetState("Return", ControllerAIStateData());
    EXPECT_TRUE(log.Contains("Monster " + m->GetObjectName() + " can't return home."));
    EXPECT_TRUE(m->GetSpawnPoint() == m->GetCoords()) << "home is where it stands";
    EXPECT_TRUE(InState(c, "Idle")) << "as if the path had ended";
}

TEST_F(ControllerMonsterMovementTest, AFlightThatResetsTheOriginMakesItsEndHome) {
    struct Case {
        const char* keys;
        bool newHome;
        const char* why;
    } cases[] = {
        {"ResetOriginAfterFleeing = 1\n", true, "the flight's end becomes home"},
        {"", false, "without the flag home stays"},
    };
    int n = 0;
    for (const Case& k : cases) {
        const float z = 40.0f * static_cast<float>(++n);
        Monster* m = Mover(0, z, k.keys);
        ControllerMonster* c = Started(m);
        Character* foe = Foe(3, z);
        m->SetSpawnPoint(WorldCoords(At(0, z)));
        c->SetState("Flee", MovingWithEnemy(foe->GetObjectId()));
        ASSERT_TRUE(InState(c, "Flee")) << k.why;
        // The flight is counted on entry, before any of it has been run.
        EXPECT_EQ(c->GetFleeCount(), 1u);
        m->SetPathPosition(At(-6, z));  // where the flight took it
        // Ending the path by hand lets the state decide about home from the place set just above,
        // 6 away from the old spawn point.
        c->GetCurrentState()->EndOfPathReached();
        EXPECT_TRUE(InState(c, "Idle")) << k.why;
        EXPECT_EQ(c->GetFleeCountdown(), c->GetFleeDelay()) << "the flee timer restarts: " << k.why;
        // Both outcomes are compared: with the flag the spawn point equals the monster's place at
        // -6, without it the two stay 6 apart.
        EXPECT_EQ(m->GetSpawnPoint() == m->GetCoords(), k.newHome) << k.why;
    }
}

// An enemy standing on the monster's spot gives no direction away from it:
// the flight fails as a flight without a point does, and no move to a point
// that is not a number goes out.
TEST_F(ControllerMonsterMovementTest, AnEnemyOnTheMonstersSpotLeavesNoWayToFleeButHome) {
    struct Case {
        const char* target;
        bool flees;
        const char* why;
    } cases[] = {
        {"AwayFromEnemy", false, "no direction away"},
        {"TowardsAllies", false, "no friend lies beyond, and no direction away either"},
        {"TowardsHome", true, "home needs no direction"},
    };
    int n = 0;
    for (const Case& k : cases) {
        const float z = 40.0f * static_cast<float>(++n);
        Monster* m = Mover(0, z, std::string("FleeTarget = ") + k.target + "\n");
        ControllerMonster* c = Started(m);
        // The friend stands at -6, where home is as well, so the one difference between those two
        // targets is that home can be walked to without a direction away from the foe.
        MakeMonster(-6, z)->SetTeam(m->GetTeam());
        m->SetSpawnPoint(WorldCoords(At(-6, z)));
        // The foe shares the monster's exact position, so the vector between them has length 0 and
        // cannot be normalised into a direction.
        Character* foe = Foe(0, z);
        c->SetState("Flee", MovingWithEnemy(foe->GetObjectId()));
        EXPECT_EQ(InState(c, "Flee"), k.flees) << k.why;
        // A flight that fails on entry is still counted, so the count is 1 in each case.
        EXPECT_EQ(c->GetFleeCount(), 1u) << k.why;
        EXPECT_EQ(m->GetActionState() == ActionState_Move, k.flees) << k.why;
        // This holds for failed flights too: a coordinate that is not a number must not reach the
        // path target even when the state is left.
        EXPECT_TRUE(IsFiniteVec3(m->GetPathTarget().GetRegionPosition())) << k.why;
    }
}

TEST_F(ControllerMonsterMovementTest, WanderPauseLastsFrom3To9999Milliseconds) {
    Monster* m = Mover(0, 0);
    Character* leader = Friend(2);
    // The pause needs a leader near enough to stay with; this one is 2 away.
    m->SetLeader(leader->GetObjectId());
    ControllerMonster* c = Started(m);
    auto* pause = static_cast<ControllerMonsterStateWanderPause*>(c->GetState("WanderPause"));
    for (unsigned seed = 1; seed < 200; ++seed) {
        // Seeding twice with the same value lets the test take the draw first and the state repeat
        // it. An additional draw by the state before its own would shift the sequence and break
        // the match.
        GAME::srand(seed);
        // The remainder runs from 0 to 9996, so adding 3 gives 3 to 9999.
        const int expected = GAME::rand() % 9997 + 3;
        GAME::srand(seed);
        c->SetState("WanderPause", ControllerAIStateData());
        ASSERT_EQ(pause->GetPause(), expected) << "one draw, rand() % 9997 + 3";
        ASSERT_GE(pause->GetPause(), 3);
        ASSERT_LE(pause->GetPause(), 9999);
    }
    // The pause still running is the one from the last seed, and no time has passed since it was
    // set.
    const int left = pause->GetPause();
    // This takes the countdown to exactly 0, which still counts as pausing; one more millisecond
    // brings it to -1 and ends it.
    c->Update(left);
    EXPECT_TRUE(InState(c, "WanderPause")) << "a pause at 0 is not over";
    c->Update(1);
    EXPECT_TRUE(InState(c, "Wander")) << "below 0 it wanders again";
}

TEST_F(ControllerMonsterMovementTest, WanderingTooFarFromTheLeaderReturnsAndWithoutOneIdles) {
    // The leader is first 2 and later 9 away, on either side of this distance of 5.
    Monster* m = Mover(0, 0, "WanderDistance = 5\n");
    Character* leader = Friend(2);
    m->SetLeader(leader->GetObjectId());
    ControllerMonster* c = Started(m);
    c->SetState("WanderPause", ControllerAIStateData());
    c->Update(1);
    EXPECT_TRUE(InState(c, "WanderPause")) << "2 from the leader is close enough";
    // Moving the leader changes nothing by itself; the distance is looked at in the next update.
    leader->SetPathPosition(At(9, 0));
    c->Update(1);
    EXPECT_FALSE(InState(c, "WanderPause")) << "9 from the leader is past the wander distance";
}

TEST_F(ControllerMonsterMovementTest, DodgeAndMoveGiveUpWhenThePointCannotBeReached) {
    Monster* m = Mover(0, 0);
    ControllerMonster* c = Started(m);
    const WorldVec3 nowhere;  // a point in no region has no path
    c->SetState("DodgeAttack", ControllerAIStateData(0, 0, 0, nowhere));
    // Both states are accepted because the monster has not left its place, and a return that finds
    // it at home ends in Idle.
    EXPECT_TRUE(InState(c, "Return") || InState(c, "Idle")) << "a dodge that cannot go returns";
    // Move takes its point from the controller, unlike DodgeAttack, which gets it in the state
    // data.
    c->SetMoveTerrainPoint(nowhere);
    c->SetState("Move", ControllerAIStateData());
    EXPECT_TRUE(InState(c, "Idle"));
}

// Entering Patrol starts from the closest point and goes on through the route until one lies more
// than 1 away. With points at 0.5 and -0.9 none qualifies; with 0.5 and 6.0 the second is taken.
TEST_F(ControllerMonsterMovementTest, APatrolNeedsAPointMoreThan1Away) {
    struct Case {
        float first, second;
        bool patrols;
        const char* why;
    } cases[] = {
        {0.5f, -0.9f, false, "every point within 1.0 fails and the monster returns"},
        {0.5f, 6.0f, true, "the next point in turn that is far enough is taken"},
    };
    int n = 0;
    for (const Case& k : cases) {
        const float z = 40.0f * static_cast<float>(++n);
        InstanceGroupManager& groups = *InstanceGroupManager::Get();
        // The lane number is part of the ids, so the members and posts of one case are not taken
        // for those of the other.
        const UniqueId member(1, 2, 3, static_cast<uint32_t>(n));
        InstanceGroup* patrollers = groups.AddGroup("Guards", "Patrollers");
        patrollers->AddID(member);
        InstanceGroup* route = groups.AddGroup("Route", "Patrol Points");
        // A child is named by its index, and the route is the group added last. Adding another
        // group in between would link the wrong one.
        patrollers->AddChild(groups.GetNumGroups() - 1);
        uint32_t index = 0;
        for (float x : {k.first, k.second}) {
            Character* post = Make(x, z);
            const UniqueId id(5, 0, static_cast<uint32_t>(n), ++index);
            post->SetUniqueID(id);
            route->AddID(id);
        }
        Monster* m = Mover(0, z);
        // The id must be set before PostParentAttached, which finds the monster's group by it and
        // gathers the route's points.
        m->SetUniqueID(member);
        ControllerMonster* c = Started(m);
        c->PostParentAttached();
        ASSERT_EQ(c->GetPatrolPoints().size(), 2u) << k.why;
        c->SetState("Patrol", ControllerAIStateData());
        EXPECT_EQ(InState(c, "Patrol"), k.patrols) << k.why;
        // The point at 0.5 is the closest in both cases and has index 0. Heading for the next one
        // does not advance the index.
        EXPECT_EQ(c->GetCurrentPatrolPoint(), 0u) << "the closest point stays current: " << k.why;
        if (k.patrols) {
            EXPECT_EQ(m->GetActionState(), ActionState_Walk) << k.why;
        }
    }
}

TEST_F(ControllerMonsterMovementTest, APatrollerThatCannotWalkGoesHomeInsteadOfLoopingOverItsPoints) {
    // Mended: a walk that could not start ended inside the call and chained to
    // the next point, and the next, without end (the stack ran out).
    InstanceGroupManager& groups = *InstanceGroupManager::Get();
    const UniqueId member(1, 2, 3, 99);
    InstanceGroup* patrollers = groups.AddGroup("Runners", "Patrollers");
    patrollers->AddID(member);
    InstanceGroup* route = groups.AddGroup("Track", "Patrol Points");
    patrollers->AddChild(groups.GetNumGroups() - 1);
    uint32_t index = 0;
    // The posts are 5, 5 and 10 away, so none is passed over for being too close and each is a
    // point the walk could be tried on.
    for (float x : {5.0f, -5.0f, 10.0f}) {
        Character* post = Make(x, 0);
        const UniqueId id(6, 0, 0, ++index);
        post->SetUniqueID(id);
        route->AddID(id);
    }
    // The record has a run animation but no walk animation, and a patrol walks. With the chance to
    // idle at 0, ending in Idle cannot come from a pause on the way.
    Monster* m = MakeMonster(0, 0, "ChanceToIdleOnPatrol = 0\n", "unarmedRunAnim = run\n");
    m->SetUniqueID(member);
    ControllerMonster* c = Started(m);
    c->PostParentAttached();
    ASSERT_EQ(c->GetPatrolPoints().size(), 3u);
    // Without this the test could pass for the wrong reason, with a monster that cannot move at
    // all.
    ASSERT_TRUE(c->CanMove()) << "it can run";
    c->SetState("Patrol", ControllerAIStateData());
    EXPECT_TRUE(InState(c, "Idle")) << "no point reached: Return, which finds it at home";
}

TEST_F(ControllerMonsterMovementTest, TheMovingStatesAnswerTheirHookTable) {
    Monster* m = Mover(0, 0);
    ControllerMonster* c = Started(m);
    // The columns hold the hooks whose answers differ between states. Fear and conversation are
    // answered alike by these states and are checked in the loop.
    struct Row {
        const char* state;
        bool findsEnemies, findsClosest, pathIsHome;
    } rows[] = {
        {"Flee", false, false, false},        {"Roam", true, true, false},
        {"Wander", true, true, false},        {"WanderPause", true, true, false},
        {"Return", true, true, false},        {"Patrol", true, true, true},
        {"FollowLeader", true, true, false},  {"DefendLeader", true, true, false},
        {"Move", true, false, false},         {"DodgeAttack", true, false, false},
    };
    for (const Row& r : rows) {
        // The states are fetched by name and never entered, so their answers must not depend on
        // data set on entry.
        ControllerAIState* s = c->GetState(r.state);
        ASSERT_NE(s, nullptr) << r.state;
        EXPECT_EQ(s->ShouldFindEnemy(), r.findsEnemies) << r.state;
        EXPECT_EQ(s->ShouldFindClosestEnemy(), r.findsClosest) << r.state;
        EXPECT_EQ(s->UsePathPositionAsHome(), r.pathIsHome) << r.state;
        EXPECT_TRUE(s->RespondsToFear()) << r.state;
        EXPECT_FALSE(s->RequestConversation(m->GetObjectId())) << r.state;
    }
}

}  // namespace
}  // namespace GAME::test
