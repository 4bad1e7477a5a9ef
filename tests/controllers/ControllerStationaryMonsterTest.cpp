// The stationary monster: it attacks what it can reach from where it stands
// and otherwise idles; every state that would move it ends in idle.
#include "Game/controllers/ControllerStationaryMonster.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/characters/AnimationTestSupport.h"
#include "tests/controllers/ControllerMonsterTestSupport.h"

namespace GAME::test {
namespace {

// Checks a monster controller that fights only from its own spot. Tests build a monster with that
// controller, start it, push it into a state with SetState and read back which state it settled in
// and whether its position changed. The pursuit decision and the fallbacks to Idle are complete
// when SetState returns, so no further update is run. Which states are registered matters as well,
// since a request for an absent one is logged and leaves the current state alone.
class ControllerStationaryMonsterTest : public ControllerMonsterTest {
protected:
    void SetUp() override {
        ControllerMonsterTest::SetUp();
        InstallGraphics();
        // Stationary's records refer to these two names. With them registered, a monster that
        // refuses to move does so because of its controller and not for want of animations.
        for (const char* name : {"walk", "run"}) RegisterAnimation(name);
    }
    Monster* Stationary(float z) {
        return MakeMonster(0, z, "MaxPursuitDistance = 50\n", "unarmedWalkAnim = walk\nunarmedRunAnim = run\n",
                           "ControllerStationaryMonster");
    }
    static ControllerAIStateData Data(uint32_t enemy, uint32_t skill) {
        return ControllerAIStateData(enemy, 0, skill, WorldVec3());
    }
};

// A name in neither list would go unnoticed, so a state added to or removed from the controller
// needs its name moved here too.
TEST_F(ControllerStationaryMonsterTest, ItRegistersExactlyItsFourteenStates) {
    ControllerMonster* c = Started(Stationary(0));
    EXPECT_FALSE(c->CanMove()) << "even with a walk and a run";
    for (const char* name : {"Startup", "Idle", "Pursue", "Attack", "Flee", "Return", "Dying", "Dead", "Stunned",
                             "FollowLeader", "DefendLeader", "Move", "Paralyze", "Confused"})
        EXPECT_NE(c->GetState(name), nullptr) << name;
    for (const char* name : {"EmoteBeforePursue", "RepositionForAttack", "Roam", "Wander", "WanderPause",
                             "NavigateObstacle", "DodgeAttack", "Panic", "Immobile", "Trapped", "TrappedAttack",
                             "Scared", "Patrol", "WaitToAttack", "QuestMove", "QuestWalk", "QuestPlayAnimation",
                             "QuestUseSkill"})
        EXPECT_EQ(c->GetState(name), nullptr) << name;
    EXPECT_NE(c->GetState("Flee"), c->GetState("Return")) << "each row is an object of its own";
}

TEST_F(ControllerStationaryMonsterTest, PursuitAttacksFromWhereItStandsOrFallsBackToIdle) {
    AddRecord("Records/Test/Skills/Spit.dbr", "Class = SkillActivated\nskillMaxLevel = 1\ndistanceProfile = Short\n");
    struct Case {
        // Measured from the full limit, tolerance included. If the skill's target distance is D,
        // -1 puts the enemy at D - 0.5, well inside, and 0.01 puts it at D + 0.51, just outside.
        // The dead and vanished rows use -1 so that distance cannot be the cause of their Idle.
        float beyondReach;  // how far past the skill's reach plus the 0.5 tolerance the enemy stands
        bool kill;
        bool vanish;
        const char* after;
        const char* why;
    } cases[] = {
        {-1.0f, false, false, "Attack", "within reach of the skill"},
        {0.01f, false, false, "Idle", "just out of reach: idle in the same update, without moving"},
        {-1.0f, true, false, "Idle", "a dead enemy"},
        {-1.0f, false, true, "Idle", "a vanished enemy"},
    };
    float z = 0;
    for (const Case& k : cases) {
        // Each row gets its own strip of ground, at z 30, 60, 90 and 120, because monsters from
        // earlier rows are not removed.
        z += 30;
        Monster* m = MakeMonster(0, z, "", "skillName6 = Records/Test/Skills/Spit.dbr\nskillLevel6 = 1\n",
                                 "ControllerStationaryMonster");
        Character* foe = Foe(0, z);
        const uint32_t spit = SkillOf(m, "Spit");
        ASSERT_NE(spit, 0u);
        // The distance is asked for by both ids, so the foe has to exist before it can be placed.
        // The monster stands at x 0, which makes the foe's x the gap between them.
        const float reach = Character::GetTargetDistance(m->GetObjectId(), foe->GetObjectId(), spit) + 0.5f;
        foe->SetPathPosition(At(reach + k.beyondReach, z));
        ControllerMonster* c = Started(m);
        // Replaces the real Attack state, which could act and move on to another state before the
        // check.
        c->AddState("Attack", new ProbeMonsterState(c));  // only the choice is watched
        // Copied now because the vanish case destroys the foe, after which its pointer must not be
        // used. The stale id is exactly what the pursuit is then given.
        const uint32_t enemy = foe->GetObjectId();
        if (k.kill) foe->SetLifeState(LifeState_Dead);
        if (k.vanish) {
            Objects().DestroyObjectEx(foe, __FILE__, __LINE__);
            Objects().DestroyPendingObjects();
        }
        c->SetState("Pursue", Data(enemy, spit));
        EXPECT_TRUE(InState(c, k.after)) << k.why;
        EXPECT_FALSE(m->IsMoving()) << k.why;
        EXPECT_EQ(m->GetPathPosition(), At(0, z)) << k.why;
    }
}

TEST_F(ControllerStationaryMonsterTest, EveryStateThatWouldMoveItEndsInIdleOnTheSpot) {
    Monster* m = Stationary(0);
    ControllerMonster* c = Started(m);
    // Every pass also starts from Idle, since the one before it had to end there.
    for (const char* name : {"Flee", "Return", "FollowLeader", "DefendLeader", "Move"}) {
        c->SetState(name, ControllerAIStateData());
        EXPECT_TRUE(InState(c, "Idle")) << name;
    }
    LogRecorder log;
    log.Clear();
    // No QuestMove state is registered, so the request only produces the log line. The final
    // position check covers this order to go to x 6 as well as the five states above.
    c->QuestCommandMove(0, At(6, 0), false);
    EXPECT_TRUE(log.Contains("State QuestMove is trying to be set, but not found.")) << "the quest states are missing";
    EXPECT_TRUE(InState(c, "Idle"));
    EXPECT_EQ(m->GetPathPosition(), At(0, 0));
}

}  // namespace
}  // namespace GAME::test
