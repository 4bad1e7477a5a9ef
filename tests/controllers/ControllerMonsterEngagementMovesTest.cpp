// The fighting states that move a monster without attacking: waiting for an
// unreachable enemy, stepping aside between attacks, going round an obstacle.
#include <gtest/gtest.h>

#include "Engine/Entity.h"
#include "Engine/World.h"
#include "Game/characters/Team.h"
#include "Game/controllers/ControllerMonsterStatesEngagement.h"
#include "tests/controllers/ControllerMonsterTestSupport.h"

namespace GAME::test {

// A static entity that a straight path cannot cross.
class Boulder : public Entity {
    // Registers the class with the engine's own type system, so that BoulderAt can create it by
    // name.
    GAME_DECLARE_CLASS()
public:
    bool OccludesPathing() const override { return true; }
    bool IsStatic() const override { return true; }
};
GAME_DEFINE_CLASS(Boulder, Entity)

namespace {

// Builds the three obstacles to a fight that the tests need: a foe out of reach behind a wall, a
// foe of the wrong team, and a boulder in the way.
class ControllerMonsterEngagementMovesTest : public ControllerMonsterMoverTest {
protected:
    // The caller's keys are added after the pursuit distance that all the fighters share.
    Monster* Fighter(float z, const std::string& keys = "") { return Mover(0, z, "MaxPursuitDistance = 50\n" + keys); }
    static ControllerAIStateData Data(uint32_t enemy, uint32_t skill) {
        return ControllerAIStateData(enemy, 0, skill, WorldVec3());
    }
    // A wall all round the point with no way through: no slot near it can be reached.
    void WallIn(float x, float z) {
        // The box reaches 8 to each side of the point. Round a foe at x = 20 it covers x from 12
        // to 28, so the monster at x = 0 stays outside it.
        World::PathBlocker wall;
        wall.region = region;
        wall.box.center = Vec3(x, 0, z);
        wall.box.halfSize = Vec3(8, 1, 8);
        gEngine->GetWorld()->AddPathBlocker(wall);
    }
    // The radius must be set for the boulder to have a width that a path can run into.
    Boulder* BoulderAt(float x, float z) {
        auto* boulder = Objects().CreateObject<Boulder>("Boulder");
        boulder->SetBoundingRadius(1.0f);
        gEngine->GetWorld()->AddEntity(boulder, WorldCoords(At(x, z)));
        return boulder;
    }
};

// Both rows begin with an unreachable foe and differ only in the emote keys. These decide whether
// the monster walks about or stands idle while it waits.
TEST_F(ControllerMonsterEngagementMovesTest, WaitingRoamsOrIdlesAndLooksAgainAfter333Ms) {
    struct Case {
        const char* keys;
        bool roams;
        const char* why;
    } cases[] = {
        {"EmoteWhenWaitingChance = 0\n", true, "no roll is below 0: it roams round itself at half the distance"},
        {"EmoteWhenWaitingChance = 100\nMinEmoteTime = 500\nMaxEmoteTime = 600\n", false,
         "the enemy at its side fails the facing test: it idles for the emote time"},
    };
    float z = 0;
    for (const Case& k : cases) {
        z += 60;
        Monster* m = Fighter(z, k.keys);
        Character* foe = Foe(20, z);
        WallIn(20, z);
        ControllerMonster* c = Started(m);
        const uint32_t bite = SkillOf(m, "Bite");
        // Guards the premise: a point without a region means that no place near the foe can be
        // reached. If one could, there would be nothing to wait for.
        ASSERT_EQ(m->GetMoveToPoint(foe->GetObjectId(), bite, foe->GetPathPosition()).GetRegion(), nullptr);
        c->SetState("WaitToAttack", Data(foe->GetObjectId(), bite));
        ASSERT_TRUE(InState(c, "WaitToAttack")) << k.why;
        auto* wait = static_cast<ControllerMonsterStateWaitToAttack*>(c->GetState("WaitToAttack"));
        // IsWaiting reports the idle variant alone, so it is false while the monster roams,
        // although the state is WaitToAttack in both rows.
        EXPECT_EQ(wait->IsWaiting(), !k.roams) << k.why;
        if (k.roams) {
            EXPECT_EQ(m->GetActionState(), ActionState_Walk) << k.why;
        } else {
            EXPECT_GE(wait->GetEmoteCountdown(), 500) << k.why;
            EXPECT_LE(wait->GetEmoteCountdown(), 600) << k.why;
        }
        foe->SetPathPosition(At(-20, z));  // out of the walled place
        // 333 - 333 = 0 does not trigger the new look; the next millisecond brings it to -1 and
        // does. The calls go straight to the executing state, so the controller's own update plays
        // no part in the timing.
        c->GetExecutingState()->OnUpdate(333);
        EXPECT_TRUE(InState(c, "WaitToAttack")) << "the look again comes below 0: " << k.why;
        c->GetExecutingState()->OnUpdate(1);
        EXPECT_TRUE(InState(c, "Pursue")) << "reachable again: " << k.why;
    }
}

TEST_F(ControllerMonsterEngagementMovesTest, WaitingForAnEnemyNoLongerValidGoesHome) {
    Monster* m = Fighter(0, "EmoteWhenWaitingChance = 0\n");
    Character* foe = Foe(20);
    WallIn(20, 0);
    ControllerMonster* c = Started(m);
    c->SetState("WaitToAttack", Data(foe->GetObjectId(), SkillOf(m, "Bite")));
    ASSERT_TRUE(InState(c, "WaitToAttack"));
    // The foe still exists but now belongs to the monsters' own team, which makes it no valid
    // target.
    foe->SetTeam(TeamManager::DefaultMonsterTeam());
    // One step of 334 passes the 333 limit at once, so the state looks again within this call.
    c->GetExecutingState()->OnUpdate(334);
    EXPECT_FALSE(InState(c, "WaitToAttack"));
    EXPECT_FALSE(InState(c, "Pursue"));
}

TEST_F(ControllerMonsterEngagementMovesTest, RepositioningStepsAsideThenAttacksOrReturns) {
    struct Case {
        bool enemyValid;
        // The foe starts at x = 1 in each row; this value says where it stands when the step has
        // ended.
        float afterwards;  // the enemy's x once the step ends
        const char* end;
        const char* why;
    } cases[] = {
        {false, 1.0f, "Return", "no valid enemy: no step, home"},
        {true, 1.0f, "Attack", "the step ends at its slot by the enemy with a clear path: attack"},
        {true, 40.0f, "Return", "the enemy left reach meanwhile: home, which lies behind it"},
    };
    float z = 0;
    for (const Case& k : cases) {
        z += 60;
        Monster* m = Fighter(z);
        // Home is put 10 behind the monster, so that Return has a way to go and does not end on
        // the spot.
        m->SetSpawnPoint(WorldCoords(At(-10, z)));
        Character* foe = Foe(1, z);
        if (!k.enemyValid) foe->SetTeam(TeamManager::DefaultMonsterTeam());
        ControllerMonster* c = Started(m);
        c->SetState("RepositionForAttack", Data(foe->GetObjectId(), SkillOf(m, "Bite")));
        if (!k.enemyValid) {
            EXPECT_FALSE(InState(c, "RepositionForAttack")) << k.why;
            continue;
        }
        ASSERT_TRUE(InState(c, "RepositionForAttack")) << k.why;
        EXPECT_EQ(m->GetActionState(), ActionState_Move) << "it runs: " << k.why;
        // The foe is moved after the step has begun, so the state has to judge reach by where the
        // foe is now.
        foe->SetPathPosition(At(k.afterwards, z));
        // The step ended where a bite reaches the enemy.
        m->SetPathPosition(m->GetMoveToPoint(foe->GetObjectId(), SkillOf(m, "Bite"), At(1, z)));
        // The end of the path is announced by hand. The monster stands at a biting place for a foe
        // at x = 1, so the foe there is attacked, while one at 40 is out of reach and sends the
        // monster home.
        c->GetExecutingState()->EndOfPathReached();
        EXPECT_TRUE(InState(c, k.end)) << k.why;
    }
}

TEST_F(ControllerMonsterEngagementMovesTest, NavigatingAnObstacleGoesRoundItUntilThePathIsClear) {
    Monster* m = Fighter(0);
    Character* foe = Foe(1.5f);
    ControllerMonster* c = Started(m);
    const uint32_t bite = SkillOf(m, "Bite");
    c->SetState("NavigateObstacle", Data(foe->GetObjectId(), bite));
    ASSERT_TRUE(InState(c, "NavigateObstacle"));
    EXPECT_EQ(m->GetActionState(), ActionState_Move) << "runs to the enemy's place";

    // Halfway between the monster at 0 and the foe at 1.5. With a radius of 1 it covers x from
    // -0.25 to 1.75, so the straight path must cross it.
    Boulder* boulder = BoulderAt(0.75f, 0);
    c->GetExecutingState()->OnUpdate(33);
    EXPECT_TRUE(InState(c, "NavigateObstacle")) << "blocked: it keeps going round";
    Objects().DestroyObjectEx(boulder, __FILE__, __LINE__);
    // Carries out the destruction before the next update; until then the boulder could still block
    // the path.
    Objects().DestroyPendingObjects(-1);
    m->SetPathPosition(m->GetMoveToPoint(foe->GetObjectId(), bite, foe->GetPathPosition()));  // round it, at its slot
    c->GetExecutingState()->OnUpdate(33);
    EXPECT_TRUE(InState(c, "Attack")) << "clear and close enough";

    c->SetState("NavigateObstacle", Data(foe->GetObjectId(), bite));
    // The boulder is gone, so the path is clear and distance alone decides. A foe at 30 is beyond
    // a bite, which leads to Pursue and not Attack.
    foe->SetPathPosition(At(30, 0));
    c->GetExecutingState()->OnUpdate(33);
    EXPECT_TRUE(InState(c, "Pursue")) << "clear but out of reach";

    // The id names no object, so the state is left on entry, with no update needed. Idle and
    // Return are both accepted as going home.
    c->SetState("NavigateObstacle", Data(987654, bite));
    EXPECT_TRUE(InState(c, "Idle") || InState(c, "Return")) << "an enemy gone: home";
    EXPECT_FALSE(InState(c, "NavigateObstacle"));
}

}  // namespace
}  // namespace GAME::test
