// The terracotta warrior: it waits until an enemy comes close ahead of it,
// marches forward in steps, and fights like any monster once an enemy ahead
// is within its attack range.
#include "Game/controllers/ControllerTerracotta.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/controllers/ControllerMonsterTestSupport.h"

namespace GAME::test {
namespace {

class ControllerTerracottaTest : public ControllerMonsterTest {
protected:
    // A warrior at (x, 0, 0) facing +z, whose "Return" only records that it was set.
    ControllerTerracotta* Warrior(float x, const std::string& keys = "") {
        Monster* m = MakeMonster(x, 0, keys, "", "ControllerTerracotta");
        auto* c = Objects().GetObject<ControllerTerracotta>(m->GetControllerId());
        c->Update(0);
        c->AddState("Return", new ProbeMonsterState(c));
        return c;
    }
    static void Hate(ControllerTerracotta* c, const Character* enemy) {
        c->GetAngerManager().AddAnger(enemy->GetObjectId(), AngerManager::GetMaxAnger());
    }
    static Vec3 WalkingTo(const ControllerTerracotta* c) {
        uint32_t target = 0, skill = 0;
        WorldVec3 point;
        Objects().GetObject<Character>(c->GetParentId())->GetCurrentAttackTarget(target, point, skill);
        return point.GetRegionPosition();
    }
};

TEST_F(ControllerTerracottaTest, OnlyWhatStandsAheadHasAForwardDistance) {
    ControllerTerracotta* c = Warrior(0);
    struct Case {
        float x, z, ahead;
        const char* why;
    } cases[] = {
        {0, 3, 3, "straight ahead"},
        {2, 3, 3, "ahead and aside: along the facing only"},
        {0, -3, 0, "behind"},
        {4, 0, 0, "beside"},
    };
    for (const Case& k : cases) EXPECT_FLOAT_EQ(c->GetForwardDistance(Foe(k.x, k.z)->GetObjectId()), k.ahead) << k.why;
    EXPECT_EQ(c->GetForwardDistance(0), 0.0f) << "no character";
}

TEST_F(ControllerTerracottaTest, AWaitingWarriorMarchesOrFightsByTheForwardDistanceOfItsEnemy) {
    struct Case {
        std::string keys;
        float enemyAhead;  // negative: behind
        const char* after;
        const char* why;
    } cases[] = {
        {"", -3, "Return", "behind counts as 0, below the default attack range of 2"},
        {"AttackRange = 0\n", -3, "Startup", "0 is not below a march range of 0: it never marches"},
        {"MarchRange = 1\n", -3, "AttackMarch", "a march range above 0 starts the march"},
        {"", 5, "Startup", "the default keys react only within 2 ahead"},
        {"", 1.5f, "Return", "within the attack range ahead"},
        {"MarchRange = 8\n", 5, "AttackMarch", "within the march range ahead"},
    };
    float x = 0;
    for (const Case& k : cases) {
        x += 30;
        ControllerTerracotta* c = Warrior(x, k.keys);
        Hate(c, Foe(x, k.enemyAhead));
        c->GetExecutingState()->OnUpdate(100);
        EXPECT_TRUE(InState(c, k.after)) << k.why;
    }
}

TEST_F(ControllerTerracottaTest, AMarchGoesOnInStepsOfFiveUntilAnEnemyAheadIsInReach) {
    // This warrior has no walk, so each step ends as it starts; that end
    // starts no further step (it would recurse for ever).
    ControllerTerracotta* c = Warrior(0);
    c->StartMarch();
    ASSERT_TRUE(InState(c, "AttackMarch"));
    EXPECT_EQ(WalkingTo(c), Vec3(0, 0, 5));
    c->GetExecutingState()->OnUpdate(100);
    c->EndOfPathReached();
    EXPECT_TRUE(InState(c, "AttackMarch")) << "no enemy: the next step";
    EXPECT_EQ(WalkingTo(c), Vec3(0, 0, 5)) << "five on from where it stands";

    Hate(c, Foe(0, 1.0f));
    c->GetExecutingState()->OnUpdate(100);
    EXPECT_TRUE(InState(c, "Return"));
}

}  // namespace
}  // namespace GAME::test
