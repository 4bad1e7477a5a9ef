/*
 * These tests check the default reactions that monster states share: to orders, enemies found,
 * attacks, low life, allies in need and skills used. A ProbeMonsterState built on a monster's
 * controller gives direct access to the reactions; it is called by hand and the results are read
 * from the controller, such as its state, current enemy, anger, temporary states and countdowns.
 * Buffs and heals show up as queued temporary states, while attacks show up as a change to Pursue.
 * Timed behaviour starts with SkillUsed and is moved on by Update. Cases within a test stand in
 * separate lanes along z so that they do not meet.
 */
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
    // AddState under a name already in use puts the probe in place of the real pursuit, so it has
    // to follow the start of the controller.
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
    // This probe is not registered with the controller. It just carries the reactions, whose
    // effects land on the controller it was given.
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
    // The three requests go to one monster, so the obeyed one has to come last: once in Pursue, a
    // later refusal could not be told apart.
    for (const Case& k : cases) {
        state.DefaultRequestAttackResponse(k.requester, foe->GetObjectId());
        EXPECT_EQ(InState(c, "Pursue"), k.obeyed) << k.why;
        EXPECT_EQ(c->GetAngerManager().GetMostHatedEnemy(), k.obeyed ? foe->GetObjectId() : 0u) << k.why;
    }

    // Without a leader the stored leader id is 0, the same as the requester's, so comparing the
    // two ids alone would accept the order.
    Monster* leaderless = MakeMonster(0, 20);
    ControllerMonster* free = KeepPursuit(Started(leaderless));
    ProbeMonsterState other(free);
    other.DefaultRequestAttackResponse(0, Foe(5, 20)->GetObjectId());
    EXPECT_FALSE(InState(free, "Pursue")) << "no leader is no licence for requester 0";
}

TEST_F(ControllerMonsterStateTest, TheCurrentEnemyFoundAgainChangesNothingNotEvenADraw) {
    // At chance 100 a roll would surely succeed, so a wrongly played alert would also use up the
    // flag checked at the end.
    Monster* m = MakeMonster(0, 0, "", "alertSoundChance = 100\n");
    Character* foe = Foe(5);
    ControllerMonster* c = Started(m);
    ProbeMonsterState state(c);
    // Entering Idle with the foe in its data makes it the current enemy before it is found again.
    c->SetState("Idle", ControllerAIStateData(foe->GetObjectId(), 0, 0, WorldVec3()));
    // The first value for seed 5 is noted and the seed set again. Had the reaction drawn once, the
    // next value would be the second of the sequence instead.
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
    // A different enemy replaces the first as the target of the pursuit, but the alert flag does
    // not come back with it.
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
        // The skill is assigned by hand, so whether it is queued depends on the behaviour key
        // alone.
        c->SetBuffSelfSkill(SkillOf(m, "Howl"));
        ProbeMonsterState state(c);
        state.DefaultEnemyFoundResponse(foe->GetObjectId());
        EXPECT_EQ(c->GetNumTemporaryStatesQueued(), k.onSight ? 1u : 0u) << k.behaviour << " on sight";
        // The buff queued on sight is removed, so the next count shows what the attack alone adds.
        c->ClearTemporaryStates();
        // The attacker at 6 is not the enemy already pursued at 5, so the last check can tell
        // whether the attack changed the current enemy.
        state.DefaultAttackedResponse(Foe(6, z)->GetObjectId());
        EXPECT_EQ(c->GetNumTemporaryStatesQueued(), k.onAttack ? 1u : 0u) << k.behaviour << " when attacked";
        c->ClearTemporaryStates();
        EXPECT_EQ(c->GetCurrentEnemy(), foe->GetObjectId()) << "being attacked starts no pursuit by itself";
    }
}

TEST_F(ControllerMonsterStateTest, BuffingAnAllyOnSightFollowsTheBehaviour) {
    struct Case {
        const char* behaviour;
        bool onSight;
    } cases[] = {{"NeverUseSkill", false}, {"WhenIdle", false}, {"WhenEnemyIsSeen", true}};
    int n = 0;
    for (const Case& k : cases) {
        const float z = 20.0f * static_cast<float>(++n);
        // The view distance of 10 takes in the friend at 2, who is the one to be buffed.
        Monster* m = MakeMonster(0, z, std::string("BuffAllyBehavior = ") + k.behaviour + "\nViewDistance = 10\n");
        Character* ally = Friend(2, z);
        ControllerMonster* c = KeepPursuit(Started(m));
        c->SetBuffOtherSkill(SkillOf(m, "Howl"));
        ProbeMonsterState state(c);
        state.DefaultEnemyFoundResponse(Foe(5, z)->GetObjectId());
        ASSERT_EQ(c->GetNumTemporaryStatesQueued(), k.onSight ? 1u : 0u) << k.behaviour;
        if (k.onSight) {
            // While a temporary state is queued, the current data is that state's, so it names the
            // ally and not the enemy being pursued.
            EXPECT_EQ(c->GetCurrentStateData().GetAllyID(), ally->GetObjectId());
        }
    }
}

// A monster low on life that does not flee turns to its berserk skill against
// its enemy; with no enemy there is nobody to pursue.
TEST_F(ControllerMonsterStateTest, LowLifeTurnsToTheBerserkSkillOnlyAgainstAnEnemy) {
    Monster* m = MakeMonster(0, 0);
    ControllerMonster* c = KeepPursuit(Started(m));
    // The skill is set before the first call, so the missing enemy is the one reason nothing
    // happens there.
    c->SetBerserkSkill(SkillOf(m, "Roar"));
    ProbeMonsterState state(c);
    state.DefaultLowHealthResponse();
    EXPECT_FALSE(InState(c, "Pursue")) << "no enemy";
    Character* foe = Foe(5);
    // Idle carries the foe as its enemy, which the low life reaction then takes over into the
    // pursuit.
    c->SetState("Idle", ControllerAIStateData(foe->GetObjectId(), 0, 0, WorldVec3()));
    state.DefaultLowHealthResponse();
    EXPECT_TRUE(InState(c, "Pursue"));
    EXPECT_EQ(c->GetCurrentEnemy(), foe->GetObjectId());
    EXPECT_EQ(c->GetCurrentSkillID(), SkillOf(m, "Roar"));
}

TEST_F(ControllerMonsterStateTest, NoPeriodicHealSearchUntilTheHealSkillWasUsedOnce) {
    Monster* m = MakeMonster(0, 0, "healAllyHealthPercentage = 90\n");
    // The friends are left with 50, 20 and 60 of their life, all below the 90 percent threshold.
    // The one at 3 is neither the nearest nor the first made, so picking it shows a choice by
    // life.
    Friend(2)->GetCharacterBio().SubtractLife(50.0f);
    Character* ally = Friend(3);  // the weakest of those below 90 percent
    ally->GetCharacterBio().SubtractLife(80.0f);
    Friend(4)->GetCharacterBio().SubtractLife(40.0f);
    ControllerMonster* c = Started(m);
    const uint32_t heal = SkillOf(m, "Heal");
    c->SetHealSkill(heal, 1000);
    // Five times the delay passes without a search: a countdown resting at 0 has not run out, it
    // has not been started.
    c->Update(5000);
    EXPECT_EQ(c->GetNumTemporaryStatesQueued(), 0u) << "the countdown starts at 0";

    ProbeMonsterState state(c);
    // Using the heal is what starts the countdown, at the full delay of 1000.
    state.SkillUsed(heal);
    EXPECT_EQ(c->GetHealCountdown(), 1000);
    // This leaves 1 on the countdown, so the next update lands exactly on 0 and must trigger the
    // search.
    c->Update(999);
    EXPECT_EQ(c->GetNumTemporaryStatesQueued(), 0u);
    c->Update(1);  // mended: a countdown run out exactly on a frame searched no more
    ASSERT_EQ(c->GetNumTemporaryStatesQueued(), 1u);
    EXPECT_EQ(c->GetCurrentStateData().GetAllyID(), ally->GetObjectId());
    EXPECT_EQ(c->GetCurrentStateData().GetSkillID(), heal);
}

// A leader calls the friends within its leader distance, when it is hurt or
// sees an enemy as its record says, but never more of them than its
// "MaxFollowers" (4 without the key).
TEST_F(ControllerMonsterStateTest, ALeaderGathersNoMoreFollowersThanItsMaximum) {
    // The number of friends who join is capped both by the maximum and by how many stand within
    // the leader distance; with 3 allowed but one near and two far, 1 joins.
    struct Case {
        const char* behaviour;
        int max;  // -1: no key
        int near, far;  // friends within the leader distance of 3, and past it in sight
        int joined;
        const char* why;
    } cases[] = {
        {"LeadOnDamage", 2, 3, 0, 2, "the third friend, one past the maximum, stays free"},
        {"LeadOnDamage", 3, 3, 0, 3, "at the maximum every friend follows"},
        {"LeadOnDamage", 0, 1, 0, 0, "a leader of none"},
        {"LeadOnDamage", -1, 5, 0, 4, "a record without the key leads 4"},
        {"LeadOnDamage", 3, 1, 2, 1, "friends in sight past the leader distance stay free"},
        {"LeadWhenEnemyIsSeen", 2, 3, 0, 2, "called on sight"},
        {"NeverLead", 2, 3, 0, 0, "a monster that never leads calls nobody"},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        const float z = 50.0f * static_cast<float>(++n);
        std::string keys = std::string("LeaderBehavior = ") + k.behaviour + "\nLeaderDistance = 3\n";
        // A value of 0 is written to the record as a real maximum; just -1 leaves the key out and
        // so brings in the default of 4.
        if (k.max >= 0) keys += "MaxFollowers = " + std::to_string(k.max) + "\n";
        Monster* leader = MakeMonster(0, z, keys);
        std::vector<Monster*> friends;
        // Near friends stand 0.5 apart, so even five of them reach no farther than 2.5, inside the
        // distance of 3.
        for (int i = 1; i <= k.near; ++i) friends.push_back(MakeMonster(0.5f * float(i), z));
        // Far friends stand on the other side at -4 and -5, past the leader distance.
        for (int i = 1; i <= k.far; ++i) friends.push_back(MakeMonster(-3.0f - float(i), z));
        ControllerMonster* c = KeepPursuit(Started(leader));
        ProbeMonsterState state(c);
        const bool onSight = std::string(k.behaviour) == "LeadWhenEnemyIsSeen";
        // The behaviour picks the reaction to call: the sight of a foe for "LeadWhenEnemyIsSeen",
        // an attack for the rest, the monster that never leads included.
        auto provoke = [&](float x) {
            const uint32_t foe = Foe(x, z)->GetObjectId();
            if (onSight) state.DefaultEnemyFoundResponse(foe);
            else state.DefaultAttackedResponse(foe);
        };
        provoke(6);
        int following = 0;
        // Each comparison adds 1 or 0, so this counts the friends who really took the leader and
        // is checked against the leader's own count.
        for (const Monster* f : friends) following += f->GetLeader() == leader->GetObjectId();
        EXPECT_EQ(following, k.joined);
        EXPECT_EQ(c->GetFollowersJoined(), uint32_t(k.joined));
        // Calling again tells something just where the maximum was reached. With room left, as in
        // the case of one friend near and 3 allowed, the second call is left out.
        if (k.joined != (k.max < 0 ? 4 : k.max)) continue;
        // A new foe is used because a current enemy found again causes no reaction, and the call
        // on sight would then prove nothing.
        provoke(7);
        EXPECT_EQ(c->GetFollowersJoined(), uint32_t(k.joined)) << "called again: the count stays at the maximum";
    }
}

// An ally under attack is healed when its life is below the threshold of its
// kind: the heal-leader percentage for the monster's leader, the heal-ally
// percentage for any other friend; so is the weakest friend in view when the
// heal's delay runs out.
TEST_F(ControllerMonsterStateTest, AHealerHealsItsLeaderAndOtherAlliesBelowTheirOwnThresholds) {
    // The thresholds are 70 for the leader and 25 for others, and life must be strictly below
    // them. A life of 40 tells them apart: it is healed in the leader and not in another ally.
    struct Case {
        bool leader;
        float life;  // of 100
        bool healed;
        const char* why;
        bool waiting = false;  // the heal was used a moment ago
    } cases[] = {
        {true, 69, true, "the leader just below its 70"},
        {true, 70, false, "the leader at its 70"},
        {true, 40, true, "the leader above the allies' 25 still is"},
        {false, 40, false, "another ally below the leader's 70 is not"},
        {false, 24, true, "another ally just below its 25"},
        {false, 25, false, "another ally at its 25"},
        {true, 10, false, "the heal's delay has not run out", true},
    };
    int n = 0;
    // The cases run twice, once for each way to a heal, and the lane number keeps counting so that
    // the second round gets fresh ground.
    for (const bool attacked : {true, false})
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.why) + (attacked ? ", when attacked" : ", when the heal's delay ran out"));
            const float z = 30.0f * static_cast<float>(++n);
            Monster* m = MakeMonster(
                0, z, "healLeaderHealthPercentage = 70\nhealAllyHealthPercentage = 25\nViewDistance = 10\n");
            Character* ally = Friend(3, z);
            if (k.leader) m->SetLeader(ally->GetObjectId());
            // The life wanted is reached by taking away the rest: for 69 of 100, 31 is subtracted.
            ally->GetCharacterBio().SubtractLife(100.0f - k.life);
            ControllerMonster* c = Started(m);
            const uint32_t heal = SkillOf(m, "Heal");
            c->SetHealSkill(heal, 1000);
            ProbeMonsterState state(c);
            // Using the heal starts its delay of 1000, so the attack that follows at once finds
            // the heal not yet available.
            if (k.waiting) state.SkillUsed(heal);
            if (attacked) {
                // An attacker of 0 leaves nobody to pursue, so the heal is the one answer under
                // test.
                state.DefaultAllyAttackedResponse(ally->GetObjectId(), 0);
            } else {
                state.SkillUsed(heal);
                // 1000 runs the countdown to exactly 0 and starts the search, while 999 leaves 1
                // on it and nothing is searched.
                c->Update(k.waiting ? 999 : 1000);
            }
            ASSERT_EQ(c->GetNumTemporaryStatesQueued(), k.healed ? 1u : 0u);
            if (!k.healed) continue;
            EXPECT_EQ(c->GetCurrentStateData().GetAllyID(), ally->GetObjectId());
            EXPECT_EQ(c->GetCurrentStateData().GetSkillID(), heal);
        }
}

// An ally's attacker is pursued as often as "ChanceToRespondToDistressCall" says.
TEST_F(ControllerMonsterStateTest, AnAllysAttackerIsPursuedAtTheChanceToRespond) {
    struct Case {
        const char* chance;
        // Chances of 100 and 0 make the outcome certain, so no seed is needed.
        bool pursues;
    } cases[] = {{"100", true}, {"0", false}};
    int n = 0;
    for (const Case& k : cases) {
        const float z = 30.0f * static_cast<float>(++n);
        Monster* m = MakeMonster(0, z, std::string("ChanceToRespondToDistressCall = ") + k.chance + "\n");
        Character* ally = Friend(2, z);
        Character* foe = Foe(5, z);
        ControllerMonster* c = KeepPursuit(Started(m));
        ProbeMonsterState state(c);
        state.DefaultAllyAttackedResponse(ally->GetObjectId(), foe->GetObjectId());
        EXPECT_EQ(InState(c, "Pursue"), k.pursues) << "chance " << k.chance;
        // Refusing the call must also leave the current enemy at 0, so the attacker is not
        // remembered as a target.
        EXPECT_EQ(c->GetCurrentEnemy(), k.pursues ? foe->GetObjectId() : 0u) << "chance " << k.chance;
    }
}

TEST_F(ControllerMonsterStateTest, UsingASpecialAttackRestartsItsDelay) {
    Monster* m = MakeMonster(0, 0);
    ControllerMonster* c = Started(m);
    // The third special attack is read back below at index 2, since the array counts from 0. Its
    // delay is 1500.
    c->SetSpecialAttack3Skill(SkillOf(m, "Roar"), 0, 1500, 100, SkillUseRange_Any);
    ProbeMonsterState state(c);
    // A skill id of 0 matches no special attack, so the countdown stays at 0.
    state.SkillUsed(0);
    EXPECT_EQ(c->GetSpecialAttack(2).delayCountdown, 0);
    state.SkillUsed(SkillOf(m, "Roar"));
    EXPECT_EQ(c->GetSpecialAttack(2).delayCountdown, 1500);
    // The monster has no enemy here, and the delay still falls from 1500 to 1000.
    c->Update(500);
    EXPECT_EQ(c->GetSpecialAttack(2).delayCountdown, 1000) << "delays run whether engaged or not";
}

}  // namespace
}  // namespace GAME::test
