#include "Game/controllers/ControllerMonsterState.h"

#include <gtest/gtest.h>

#include "Engine/Rand.h"
#include "tests/controllers/ControllerMonsterTestSupport.h"

namespace GAME::test {
namespace {

using ControllerMonsterStateTest = ControllerMonsterTest;

// The default reactions are watched on a "Pursue" that keeps its data: the
// real one sends these monsters, which cannot move, straight back to Idle.
ControllerMonster* KeepPursuit(ControllerMonster* c) {
    c->AddState("Pursue", new ProbeMonsterState(c));
    return c;
}

TEST_F(ControllerMonsterStateTest, OnlyTheLeaderMayOrderAnAttack) {
    Monster* m = MakeMonster(0, 0);
    Character* leader = Friend(2);
    Character* stranger = Friend(3);
    Character* foe = Foe(5);
    m->SetLeader(leader->GetObjectId());
    ControllerMonster* c = KeepPursuit(Started(m));
    ProbeMonsterState state(c);
    struct Case {
        uint32_t requester;
        bool obeyed;
        const char* why;
    } cases[] = {
        {stranger->GetObjectId(), false, "anyone but the leader is ignored"},
        {0, false, "so is a request from nobody"},
        {leader->GetObjectId(), true, "the leader is obeyed"},
    };
    for (const Case& k : cases) {
        state.DefaultRequestAttackResponse(k.requester, foe->GetObjectId());
        EXPECT_EQ(InState(c, "Pursue"), k.obeyed) << k.why;
        EXPECT_EQ(c->GetAngerManager().GetMostHatedEnemy(), k.obeyed ? foe->GetObjectId() : 0u) << k.why;
    }

    Monster* leaderless = MakeMonster(0, 20);
    ControllerMonster* free = KeepPursuit(Started(leaderless));
    ProbeMonsterState other(free);
    other.DefaultRequestAttackResponse(0, Foe(5, 20)->GetObjectId());
    EXPECT_FALSE(InState(free, "Pursue")) << "no leader is no licence for requester 0";
}

TEST_F(ControllerMonsterStateTest, TheCurrentEnemyFoundAgainChangesNothingNotEvenADraw) {
    Monster* m = MakeMonster(0, 0, "", "alertSoundChance = 100\n");
    Character* foe = Foe(5);
    ControllerMonster* c = Started(m);
    ProbeMonsterState state(c);
    c->SetState("Idle", ControllerAIStateData(foe->GetObjectId(), 0, 0, WorldVec3()));
    GAME::srand(5);
    const int first = GAME::rand();
    GAME::srand(5);
    state.DefaultEnemyFoundResponse(foe->GetObjectId());
    EXPECT_TRUE(InState(c, "Idle"));
    EXPECT_EQ(GAME::rand(), first) << "no roll for the alert sound";
    EXPECT_TRUE(c->ShouldPlayRallyOrAlert()) << "the alert is still to come";
}

TEST_F(ControllerMonsterStateTest, TheAlertPlaysOnlyForTheFirstEnemyEvenAtChance100) {
    Monster* m = MakeMonster(0, 0, "", "alertSoundChance = 100\n");
    Character* first = Foe(5);
    Character* second = Foe(6);
    ControllerMonster* c = KeepPursuit(Started(m));
    ProbeMonsterState state(c);
    state.DefaultEnemyFoundResponse(first->GetObjectId());
    EXPECT_TRUE(InState(c, "Pursue"));
    EXPECT_EQ(c->GetCurrentEnemy(), first->GetObjectId());
    state.DefaultEnemyFoundResponse(second->GetObjectId());
    EXPECT_EQ(c->GetCurrentEnemy(), second->GetObjectId());
    EXPECT_FALSE(c->ShouldPlayRallyOrAlert()) << "used up by the first enemy";
}

TEST_F(ControllerMonsterStateTest, BuffingSelfOnSightAndOnAttackFollowsTheBehaviour) {
    struct Case {
        const char* behaviour;
        bool onSight;
        bool onAttack;
    } cases[] = {
        {"NeverUseSkill", false, false},
        {"WhenIdle", true, false},
        {"WhenEnemyIsSeen", true, true},
    };
    int n = 0;
    for (const Case& k : cases) {
        const float z = 20.0f * static_cast<float>(++n);
        Monster* m = MakeMonster(0, z, std::string("BuffSelfBehavior = ") + k.behaviour + "\n");
        Character* foe = Foe(5, z);
        ControllerMonster* c = KeepPursuit(Started(m));
        c->SetBuffSelfSkill(SkillOf(m, "Howl"));
        ProbeMonsterState state(c);
        state.DefaultEnemyFoundResponse(foe->GetObjectId());
        EXPECT_EQ(c->GetNumTemporaryStatesQueued(), k.onSight ? 1u : 0u) << k.behaviour << " on sight";
        c->ClearTemporaryStates();
        state.DefaultAttackedResponse(Foe(6, z)->GetObjectId());
        EXPECT_EQ(c->GetNumTemporaryStatesQueued(), k.onAttack ? 1u : 0u) << k.behaviour << " when attacked";
        c->ClearTemporaryStates();
        EXPECT_EQ(c->GetCurrentEnemy(), foe->GetObjectId()) << "being attacked starts no pursuit by itself";
    }
}

TEST_F(ControllerMonsterStateTest, NoPeriodicHealSearchUntilTheHealSkillWasUsedOnce) {
    Monster* m = MakeMonster(0, 0, "healAllyHealthPercentage = 90\n");
    Character* ally = Friend(3);
    ally->GetCharacterBio().SubtractLife(50.0f);
    ControllerMonster* c = Started(m);
    const uint32_t heal = SkillOf(m, "Heal");
    c->SetHealSkill(heal, 1000);
    c->Update(5000);
    EXPECT_EQ(c->GetNumTemporaryStatesQueued(), 0u) << "the countdown starts at 0";

    ProbeMonsterState state(c);
    state.SkillUsed(heal);
    EXPECT_EQ(c->GetHealCountdown(), 1000);
    c->Update(999);
    EXPECT_EQ(c->GetNumTemporaryStatesQueued(), 0u);
    c->Update(1);  // mended: a countdown run out exactly on a frame searched no more
    ASSERT_EQ(c->GetNumTemporaryStatesQueued(), 1u);
    EXPECT_EQ(c->GetCurrentStateData().GetAllyID(), ally->GetObjectId());
    EXPECT_EQ(c->GetCurrentStateData().GetSkillID(), heal);
}

TEST_F(ControllerMonsterStateTest, UsingASpecialAttackRestartsItsDelay) {
    Monster* m = MakeMonster(0, 0);
    ControllerMonster* c = Started(m);
    c->SetSpecialAttack3Skill(SkillOf(m, "Roar"), 0, 1500, 100, SkillUseRange_Any);
    ProbeMonsterState state(c);
    state.SkillUsed(0);
    EXPECT_EQ(c->GetSpecialAttack(2).delayCountdown, 0);
    state.SkillUsed(SkillOf(m, "Roar"));
    EXPECT_EQ(c->GetSpecialAttack(2).delayCountdown, 1500);
    c->Update(500);
    EXPECT_EQ(c->GetSpecialAttack(2).delayCountdown, 1000) << "delays run whether engaged or not";
}

}  // namespace
}  // namespace GAME::test
