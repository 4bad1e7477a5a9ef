/*
 * Exercises a monster's AI controller through its public calls: record loading, anger, enemy
 * search, skill choice, reactions to projectiles, patrol points and timers. Most tests build a
 * monster from record text, take its controller through Started or Brain, place foes at chosen
 * distances and read getters after Update calls. The frame lengths, in milliseconds, are picked to
 * land just before, on or just past a countdown's limit. Order counts: a foe has to exist before
 * the Update that should notice it, and life state, spawn point and unique id are set before the
 * call that reads them. Records switch sight anger and forgiveness off where they would blur the
 * number under test.
 */
#include "Game/controllers/ControllerMonster.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Engine/InstanceGroupManager.h"
#include "Engine/Rand.h"
#include "Engine/StatisticGraph.h"
#include "Game/core/MathUtility.h"
#include "Game/world/FixedItem.h"
#include "Game/world/Projectile.h"
#include "tests/controllers/ControllerMonsterTestSupport.h"

namespace GAME::test {
namespace {

// --- Record ---

TEST_F(ControllerMonsterTest, KeywordsMapByPositionAndMissingKeysHaveTheirOwnDefaults) {
    // Buff behaviour has two different fallbacks: an absent key gives NeverUseSkill, while an
    // unknown word leaves the constructor's WhenEnemyIsSeen. Distress behaviour has one,
    // RespondToAll, so the lower-case "respondtoall" row passes through the fallback and not
    // through a match.
    struct Case {
        const char* record;
        SkillUseBehavior buffSelf;
        DistressResponseBehavior distress;
        SkillUseBehavior debuff;
        const char* why;
    } cases[] = {
        {"", SkillUseBehavior_NeverUseSkill, DistressResponseBehavior_RespondToAll, SkillUseBehavior_NeverUseSkill,
         "missing keys: the key tables' defaults"},
        {"BuffSelfBehavior = Sometimes\n", SkillUseBehavior_WhenEnemyIsSeen, DistressResponseBehavior_RespondToAll,
         SkillUseBehavior_NeverUseSkill, "an unknown word keeps the constructor's value"},
        {"BuffSelfBehavior = whenidle\n", SkillUseBehavior_WhenEnemyIsSeen, DistressResponseBehavior_RespondToAll,
         SkillUseBehavior_NeverUseSkill, "keywords compare with case"},
        {"BuffSelfBehavior = WhenIdle\nDebuffEnemyBehavior = WhenEnemyIsSeen\n", SkillUseBehavior_WhenIdle,
         DistressResponseBehavior_RespondToAll, SkillUseBehavior_WhenEnemyIsSeen, "known words by position"},
        {"DistressResponseBehavior = respondtoall\n", SkillUseBehavior_NeverUseSkill,
         DistressResponseBehavior_RespondToAll, SkillUseBehavior_NeverUseSkill, "any other text responds to all"},
        {"DistressResponseBehavior = RespondToSameGroup\n", SkillUseBehavior_NeverUseSkill,
         DistressResponseBehavior_RespondToSameGroup, SkillUseBehavior_NeverUseSkill, "the second keyword"},
        {"DistressResponseBehavior = RespondToSameType\n", SkillUseBehavior_NeverUseSkill,
         DistressResponseBehavior_RespondToSameType, SkillUseBehavior_NeverUseSkill, "the first keyword"},
    };
    for (const Case& c : cases) {
        LoadTable table;
        table.Parse(c.record);
        // Each row needs its own controller, because an unknown word keeps what the field held
        // before Load; a reused one would show the previous row's value.
        ControllerMonster& controller = Fresh();
        controller.Load(table);
        EXPECT_EQ(controller.GetBuffSelfBehavior(), c.buffSelf) << c.why;
        EXPECT_EQ(controller.GetDistressResponseBehavior(), c.distress) << c.why;
        EXPECT_EQ(controller.GetDebuffEnemyBehavior(), c.debuff) << c.why;
    }
}

TEST_F(ControllerMonsterTest, MissingKeyDefaultsDifferFromTheConstructorsValues) {
    // Both objects have to be separate: fresh is read after loaded has been loaded, and a shared
    // one would give 20 instead of 50 for the first value.
    const ControllerMonster& fresh = Fresh();
    ControllerMonster& loaded = Fresh();
    // Loading an empty table still writes the fields, so a record without a key does not keep the
    // constructor's number.
    loaded.Load(LoadTable());
    // (constructor, missing key)
    EXPECT_EQ(fresh.GetInnerSightAngerRate(), 50.0f);
    EXPECT_EQ(loaded.GetInnerSightAngerRate(), 20.0f);
    EXPECT_EQ(fresh.GetMaxPursuitDistance(), 20.0f);
    // A pursuit distance of 0 switches the range check off instead of shrinking the range to
    // nothing, so a record without the key gives a monster that pursues without limit.
    EXPECT_EQ(loaded.GetMaxPursuitDistance(), 0.0f) << "no limit";
    EXPECT_EQ(fresh.GetLeaderDistance(), 2.0f);
    EXPECT_EQ(loaded.GetLeaderDistance(), 5.0f);
    EXPECT_EQ(fresh.GetTeleportToLeaderDistance(), 15.0f);
    EXPECT_EQ(loaded.GetTeleportToLeaderDistance(), 20.0f);
    EXPECT_EQ(fresh.GetMinWanderDistance(), 5.0f);
    EXPECT_EQ(loaded.GetMinWanderDistance(), 2.0f);
    EXPECT_EQ(fresh.GetMinDodgeDistance(), 2.0f);
    EXPECT_EQ(loaded.GetMinDodgeDistance(), 0.0f);
    EXPECT_EQ(fresh.GetEmoteWhenWaitingChance(), 0u);
    EXPECT_EQ(loaded.GetEmoteWhenWaitingChance(), 50u);
    EXPECT_EQ(fresh.GetDodgeDelay(), 0);
    EXPECT_EQ(loaded.GetDodgeDelay(), 5000);
    EXPECT_EQ(fresh.GetBuffSelfBehavior(), SkillUseBehavior_WhenEnemyIsSeen);
    EXPECT_EQ(loaded.GetBuffSelfBehavior(), SkillUseBehavior_NeverUseSkill);
    EXPECT_EQ(loaded.GetMaxFleeCount(), 3u) << "three flights without maxFleeCount";
}

TEST_F(ControllerMonsterTest, LeadChanceGivesOneValuePerDifficulty) {
    struct Case {
        const char* record;
        float chances[3];
        const char* why;
    } cases[] = {
        {"LeadChance = 10;20;30\n", {0.1f, 0.2f, 0.3f}, "one per difficulty"},
        {"LeadChance = 10;20;30;40\n", {0.1f, 0.2f, 0.3f}, "the first three only"},
        {"LeadChance = 10\n", {0.1f, 0.1f, 0.1f}, "one value serves every difficulty"},
        {"LeadChance = 10;20\n", {0.1f, 0.2f, 0.2f}, "the missing difficulty takes the last value"},
        {"", {0.0f, 0.0f, 0.0f}, "none"},
    };
    for (const Case& c : cases) {
        LoadTable table;
        table.Parse(c.record);
        ControllerMonster& controller = Fresh();
        controller.Load(table);
        // The record holds percentages and the getter gives fractions, so 10 reads back as 0.1.
        // With "10;20", difficulty 2 has no entry of its own and repeats the last one, 0.2; an
        // empty list gives 0 for all three.
        for (int d = 0; d < 3; ++d) EXPECT_FLOAT_EQ(controller.GetLeadChance(d), c.chances[d]) << c.why << " " << d;
    }
}

TEST_F(ControllerMonsterTest, TheControllerRegistersEveryStateAndStartsLivingOrDead) {
    Monster* m = MakeMonster(0, 0);
    ControllerMonster* c = Started(m);
    for (const char* name : {"Startup", "Idle", "Pursue", "EmoteBeforePursue", "Attack", "RepositionForAttack", "Flee",
                             "Roam", "Wander", "WanderPause", "Return", "Dying", "Dead", "FollowLeader", "DefendLeader",
                             "NavigateObstacle", "Move", "DodgeAttack", "Panic", "Paralyze", "Confused", "Immobile",
                             "Trapped", "TrappedAttack", "Stunned", "Scared", "Patrol", "WaitToAttack", "QuestMove",
                             "QuestWalk", "QuestPlayAnimation", "QuestUseSkill"})
        EXPECT_NE(c->GetState(name), nullptr) << name;
    EXPECT_TRUE(InState(c, "Idle")) << "started, and with no spawn animation idle at once";
    // Nothing calls Update between the two additions, so both stay queued, and the count reaches 2
    // only if both names were accepted.
    c->AddTemporaryState("UseSkillOnAlly", ControllerAIStateData());
    c->AddTemporaryState("UseSkillOnPoint", ControllerAIStateData());
    EXPECT_EQ(c->GetNumTemporaryStatesQueued(), 2u) << "both temporary states are registered";

    Monster* dead = MakeMonster(5, 0);
    // The life state has to be set before Started, since starting is what chooses between Idle and
    // Dead.
    dead->SetLifeState(LifeState_Dead);
    EXPECT_TRUE(InState(Started(dead), "Dead"));
}

// --- Anger from sight ---

TEST_F(ControllerMonsterTest, SightAngerFallsWithDistanceAndUsesTheInnerRateUpClose) {
    Monster* m = MakeMonster(0, 0,
                             "ViewDistance = 20\nSightAngerRate = 20\nInnerViewDistance = 5\nInnerSightAngerRate = 30\n"
                             "MaxPursuitDistance = 20\n");
    ControllerMonster* c = Brain(m);
    // At distance 10 the rate is (1 − 0.5 × 0.1) × 20 = 19 per second, and 200 ms of that is 3.8.
    // Even at the edge of the view distance the falloff takes away only a tenth.
    EXPECT_FLOAT_EQ(c->ProcessAngerTarget(*Foe(10), 200), 3.8f) << "(1 − 10 / 20 × 0.1) × 20 per second";
    // Distance 4 lies inside the inner view distance of 5, so the rate is a flat 30 per second: 30
    // × 0.2 = 6. With the falloff applied it would be 5.88.
    EXPECT_FLOAT_EQ(c->ProcessAngerTarget(*Foe(4), 200), 6.0f) << "the inner rate";
    EXPECT_FLOAT_EQ(c->ProcessAngerTarget(*Foe(0, 25), 200), 0.0f) << "beyond the pursuit range from home";
}

TEST_F(ControllerMonsterTest, OneLongFrameCountsEveryAngerPeriodThatPassed) {
    // Forgiveness is off so that the total is made of sight anger alone.
    Monster* m = MakeMonster(0, 0, "ViewDistance = 20\nSightAngerRate = 20\nForgiveRate = 0\n");
    Character* foe = Foe(10);
    ControllerMonster* c = Started(m);
    // The countdown starts at 0 and goes to −650; each period adds 200 back, giving −450, −250,
    // −50 and 150. That is four periods of 3.8 anger, and the 150 left over shows that the
    // overshoot is carried into the next frame.
    c->Update(650);
    EXPECT_NEAR(c->GetAngerManager().GetAnger(foe->GetObjectId()), 4 * 3.8f, 1e-4f) << "four 200 ms periods";
    EXPECT_EQ(c->GetAngerUpdateCountdown(), 150.0f);
}

TEST_F(ControllerMonsterTest, AngerLevelsAreDrawnOnlyWhenTheCharacterAsks) {
    Monster* m = MakeMonster(0, 0, "ForgiveRate = 0\n");
    ControllerMonster* c = Started(m);
    // Anger is added by hand so that there is a level to draw; otherwise the empty graph list
    // below could simply mean that nobody had angered the monster.
    c->GetAngerManager().AddAnger(Foe(5)->GetObjectId(), 30.0f);
    c->Update(10);
    EXPECT_TRUE(StatisticGraphs::Get()->GetGraphs().empty());
    m->SetShowAngerLevels(true);
    c->Update(10);
    EXPECT_EQ(StatisticGraphs::Get()->GetGraphs().size(), 1u);
}

// --- Random anger ---

TEST_F(ControllerMonsterTest, RandomAngerFiresOnceAndOnlyWithoutACurrentEnemy) {
    // A chance of 100 makes the roll certain, and with both sight rates at 0 any anger on the foe
    // can only come from the random roll.
    Monster* m = MakeMonster(0, 0,
                             "RandomAngerChance = 100\nRandomAngerEvaluationTime = 100\nSightAngerRate = 0\n"
                             "InnerSightAngerRate = 0\nForgiveRate = 0\n");
    Character* foe = Foe(5);
    ControllerMonster* c = Started(m);
    // The foe's id in the state data makes it the current enemy, which is the condition that
    // blocks random anger.
    c->SetState("Idle", ControllerAIStateData(foe->GetObjectId(), 0, 0, WorldVec3()));
    c->Update(3001);
    EXPECT_EQ(c->GetAngerManager().GetAnger(foe->GetObjectId()), 0.0f) << "a current enemy holds it back";
    // The countdown restarts at the full evaluation time even though the enemy blocked the roll,
    // so the next chance comes one period later.
    EXPECT_EQ(c->GetRandomAngerCountdown(), 100);

    c->SetState("Idle", ControllerAIStateData());
    // 101 ms takes the countdown of 100 just below 0, so exactly one evaluation falls due, now
    // with no enemy to block it.
    c->Update(101);
    EXPECT_FLOAT_EQ(c->GetAngerManager().GetAnger(foe->GetObjectId()), 100.0f);
    EXPECT_TRUE(c->GetRandomAngerDone());

    c->ClearAnger();
    // Each frame passes another evaluation at a chance of 100, so only the done flag can keep the
    // anger at 0. ClearAnger empties the anger but leaves that flag set.
    for (int i = 0; i < 5; ++i) c->Update(101);
    EXPECT_EQ(c->GetAngerManager().GetAnger(foe->GetObjectId()), 0.0f) << "at most once per controller";
}

// --- Skill choice ---

TEST_F(ControllerMonsterTest, ASpecialAttackWaitsForItsTimeoutAfterTheFirstEnemyWasFound) {
    // The foe stands only 2 away, so sight anger has to be off or the monster would engage it
    // during the first long Update and start the timeout too early.
    Monster* m = MakeMonster(0, 0, "SightAngerRate = 0\nInnerSightAngerRate = 0\nForgiveRate = 0\n");
    Character* foe = Foe(2);
    ControllerMonster* c = Started(m);
    const uint32_t special = SkillOf(m, "Roar"), basic = SkillOf(m, "Bite");
    c->SetDefaultAttackSkill(basic);
    // The numbers are timeout, delay and chance. With no delay and a chance of 100, the timeout
    // alone decides when this skill can be chosen.
    c->SetSpecialAttackSkill(special, 5000, 0, 100, SkillUseRange_Any);

    c->Update(6000);
    EXPECT_EQ(c->ChooseBestSkill(foe->GetObjectId(), false), basic) << "the timeout does not run before an enemy";
    c->GetAngerManager().AddAnger(foe->GetObjectId(), 50.0f);
    // The timeout runs only while the controller is engaged, and FindEnemy engages it by picking
    // the foe that was just given anger. The 6000 ms that passed before do not count towards the
    // 5000.
    c->FindEnemy();
    ASSERT_TRUE(c->IsEngaged());
    c->Update(4999);
    EXPECT_EQ(c->ChooseBestSkill(foe->GetObjectId(), false), basic) << "1 ms before the timeout";
    // 4999 + 1 brings the timeout to exactly 0, which is already enough; it need not fall below 0.
    c->Update(1);
    EXPECT_EQ(c->ChooseBestSkill(foe->GetObjectId(), false), special);
}

TEST_F(ControllerMonsterTest, SpecialAttacksEachRollTheirOwnChance) {
    Monster* m = MakeMonster(0, 0);
    Character* foe = Foe(2);
    ControllerMonster* c = Started(m);
    c->SetDefaultAttackSkill(SkillOf(m, "Bite"));
    // Timeout and delay are both 0, so the two special attacks are ready at once and only their 50
    // percent rolls decide.
    c->SetSpecialAttackSkill(SkillOf(m, "Roar"), 0, 0, 50, SkillUseRange_Any);
    c->SetSpecialAttack2Skill(SkillOf(m, "Howl"), 0, 0, 50, SkillUseRange_Any);
    for (int seed = 1; seed < 40; ++seed) {
        GAME::srand(static_cast<unsigned>(seed));
        // The expected skill is predicted by drawing the same numbers in advance. The first roll
        // belongs to Roar and the second to Howl, so 60 then 30 gives Howl and 60 then 70 falls
        // back to Bite. If Roar wins, the second number is irrelevant.
        const int first = GAME::rand() % 100, second = GAME::rand() % 100;
        const uint32_t expected = first < 50 ? SkillOf(m, "Roar") : second < 50 ? SkillOf(m, "Howl") : SkillOf(m, "Bite");
        // Seeding again makes ChooseBestSkill see the same sequence. This holds only while its
        // special attack rolls are the first numbers it draws, in slot order, so an extra draw
        // before them would break the prediction.
        GAME::srand(static_cast<unsigned>(seed));
        EXPECT_EQ(c->ChooseBestSkill(foe->GetObjectId(), false), expected) << seed;
    }
}

TEST_F(ControllerMonsterTest, SkillRangesHaveStrictBoundsOnTheGapBetweenTheTwo) {
    // Ranges are measured between the bodies and not the centres. A foe at x = 1 + 4 = 5 therefore
    // has a gap of exactly 4, the short maximum, which is out of range because the bounds are
    // exclusive.
    const float sizes = 0.5f + 0.5f;  // a plain character and the monster are 0.5 wide
    struct Case {
        float gap;
        SkillUseRange range;
        bool inRange;
        const char* why;
    } cases[] = {
        {0.0f, SkillUseRange_Short, false, "the short minimum itself"},
        {2.0f, SkillUseRange_Short, true, "inside the short range"},
        {4.0f, SkillUseRange_Short, false, "the short maximum itself"},
        {6.0f, SkillUseRange_Medium, true, "inside the medium range"},
        {12.0f, SkillUseRange_Long, true, "inside the long range"},
        {40.0f, SkillUseRange_Any, true, "any range"},
    };
    int n = 0;
    for (const Case& k : cases) {
        const float z = 10.0f * static_cast<float>(++n);
        Monster* m = MakeMonster(0, z);
        // The gaps are worked out from a width of 0.5, so a different default size would move
        // every case off its boundary; this stops the test before it gives misleading results.
        ASSERT_EQ(m->GetExtents(), 0.5f);
        Character* foe = Foe(sizes + k.gap, z);
        ControllerMonster* c = Started(m);
        EXPECT_EQ(c->IsSkillInProperRange(foe->GetObjectId(), k.range), k.inRange) << k.why;
        EXPECT_FALSE(c->IsSkillInProperRange(987654, SkillUseRange_Short)) << "a missing enemy is never in range";
    }
}

TEST_F(ControllerMonsterTest, NothingChoosableIsLoggedOnlyWithoutTheRangeCheck) {
    Monster* m = MakeMonster(0, 0);
    Character* foe = Foe(2);
    ControllerMonster* c = Started(m);
    // Skill 0 stands for no skill, so with no special attack set there is nothing left to choose.
    c->SetDefaultAttackSkill(0);
    log.Clear();
    EXPECT_EQ(c->ChooseBestSkill(foe->GetObjectId(), false), 0u);
    EXPECT_TRUE(log.Contains("ControllerMonster::ChooseBestSkill picked an invalid skill for " + m->GetObjectName()));
    log.Clear();
    // Finding nothing is an ordinary result once ranges are checked, since skills may just be out
    // of reach, so 0 comes back without the log line. The log is cleared first to drop the message
    // from the call above.
    EXPECT_EQ(c->ChooseBestSkill(foe->GetObjectId(), true), 0u);
    EXPECT_FALSE(log.Contains("ChooseBestSkill picked an invalid skill"));
}

// --- Projectiles ---

TEST_F(ControllerMonsterTest, AProjectileWhileTheDodgeCountdownRunsOnlyRestartsIt) {
    Monster* m = MakeMonster(0, 0, "DodgeDelay = 1000\nProjectileAnger = 20\nForgiveRate = 0\nSightAngerRate = 0\n"
                                   "InnerSightAngerRate = 0\n");
    Character* launcher = Foe(15);
    ControllerMonster* c = Started(m);
    auto* projectile = Objects().CreateObject<ProjectileBase>("ProjectileBase");
    // The anger goes to the projectile's owner, so the launcher's id has to be stored before the
    // notification is sent.
    projectile->GetInfo().ownerId = launcher->GetObjectId();

    c->ProjectileNotification(projectile->GetObjectId());
    EXPECT_FLOAT_EQ(c->GetAngerManager().GetAnger(launcher->GetObjectId()), 20.0f);
    EXPECT_EQ(c->GetDodgeCountdown(), 1000);
    c->Update(400);
    ASSERT_EQ(c->GetDodgeCountdown(), 600);
    // The countdown stands at 600 here. A second notification sets it back to the full 1000 but
    // skips the anger, so a stream of shots angers the monster once and keeps holding the
    // countdown up.
    c->ProjectileNotification(projectile->GetObjectId());
    EXPECT_EQ(c->GetDodgeCountdown(), 1000) << "restarted";
    EXPECT_FLOAT_EQ(c->GetAngerManager().GetAnger(launcher->GetObjectId()), 20.0f) << "no more anger";

    // This lets the countdown run out, so that a restart caused by the unknown id below would show
    // as 1000 instead of 0.
    c->Update(1000);
    c->ProjectileNotification(987654);
    EXPECT_EQ(c->GetDodgeCountdown(), 0) << "a vanished projectile leaves the countdown";
}

TEST_F(ControllerMonsterTest, DodgingNeedsTheChanceAndAProjectileStillOutOfReach) {
    LoadLevel();
    // The dodge lasts while the monster runs; one that cannot run ends it at once and goes home.
    InstallGraphics();
    for (const char* name : {"walk", "run"}) RegisterAnimation(name);
    struct Case {
        const char* chance;
        float distance;
        bool dodges;
        const char* why;
    } cases[] = {
        {"0", 10.0f, false, "dodge chance 0 never dodges"},
        {"100", 2.4f, false, "nearer than extents 0.5 + min dodge distance 2"},
        {"100", 10.0f, true, "far enough"},
    };
    int n = 0;
    for (const Case& k : cases) {
        // Rows are 20 apart so that the monsters of earlier rows stay well away from the current
        // one.
        const float z = 20.0f * static_cast<float>(++n);
        Monster* m = MakeMonster(0, z, std::string("DodgeChance = ") + k.chance + "\nMinDodgeDistance = 2\n",
                                 "unarmedWalkAnim = walk\nunarmedRunAnim = run\n");
        ControllerMonster* c = Started(m);
        auto* projectile = Objects().CreateObject<ProjectileBase>("ProjectileBase");
        // The limit is 0.5 + 2 = 2.5 from the monster, so a projectile at 2.4 is too close to
        // dodge even at a chance of 100.
        projectile->GetInfo().coords = WorldCoords(At(k.distance, z));
        ProbeMonsterState state(c);
        state.DefaultProjectileNotificationResponse(projectile->GetObjectId());
        EXPECT_EQ(InState(c, "DodgeAttack"), k.dodges) << k.why;
    }
}

TEST_F(ControllerMonsterTest, PickingAPointFailsFiveTimesWithoutALoadedLevelAndKeepsTheLastCandidate) {
    Monster* m = MakeMonster(0, 0);
    const WorldVec3 centre = At(10, 10);
    // The loop replays the numbers the picker will draw: radius first, then angle, for each of
    // five tries. Only the last pair is kept, because that is the candidate left in the output.
    GAME::srand(77);
    float radius = 0.0f, angle = 0.0f;
    for (int i = 0; i < 5; ++i) {
        radius = RandomFloatRange(2.0f, 3.0f);
        angle = RandomFloatRange(0.0f, 6.28318530718f);
    }
    // The same seed again gives the call the sequence replayed above; a change in the number of
    // tries or the order of draws would make the expected point wrong.
    GAME::srand(77);
    log.Clear();
    WorldVec3 out;
    EXPECT_FALSE(ProbeMonsterState::PickRandomPointInVicinity(out, *m, centre, 2.0f, 3.0f, 0.0f, 0.0f));
    EXPECT_TRUE(log.Contains("Monster failed to PickRandomPointInVicinity"));
    EXPECT_EQ(log.Lines().back().severity, 2);
    // The angle is measured from the z axis, so x takes the sine and z the cosine: radius 2.5 at
    // angle 0 would give (10, 12.5). The output is written even though the call returns false, so
    // callers have to check the result.
    EXPECT_NEAR(out.GetRegionPosition().x, 10.0f + std::sin(angle) * radius, 1e-4f);
    EXPECT_NEAR(out.GetRegionPosition().z, 10.0f + std::cos(angle) * radius, 1e-4f);
    EXPECT_EQ(out.GetRegionPosition().y, 0.0f) << "on the floor";
}

// --- Timers ---

TEST_F(ControllerMonsterTest, ALifetimeThatRunsOutExactlyOnAFrameEndsTheMonster) {
    struct Case {
        int lifetime;
        int frame;
        bool dies;
        const char* why;
    } cases[] = {
        {1000, 999, false, "still 1 ms to live"},
        {1000, 1000, true, "exactly run out (mended: counted below 0 only, it lived on)"},
        {1000, 1001, true, "run out"},
        {0, 100000, false, "0 is unlimited"},
    };
    int n = 0;
    for (const Case& k : cases) {
        Monster* m = MakeMonster(0, 5.0f * static_cast<float>(++n));
        ControllerMonster* c = Started(m);
        c->SetLifetime(k.lifetime);
        c->Update(k.frame);
        // A monster at the end of its lifetime may still be in the Dying state, so both dying and
        // no longer alive count as ended.
        EXPECT_EQ(m->GetLifeState() == LifeState_Dying || !m->IsAlive(), k.dies) << k.why;
    }
}

}  // namespace
}  // namespace GAME::test

namespace GAME::test {
namespace {

// --- Targeting ---

TEST_F(ControllerMonsterTest, DistressCallsAreAnsweredByTheResponseBehaviour) {
    // Two races are given so that sharing just one of them, Undead, is shown to be enough.
    Monster* m = MakeMonster(0, 0, "", "characterRacialProfile = Beast;Undead\n");
    m->SetDistressCallGroup("wolves");
    ControllerMonster* c = Brain(m);
    Character* sameGroup = Make(3, 0);
    sameGroup->SetDistressCallGroup("wolves");
    Character* sameRace = Make(4, 0, "characterRacialProfile = Undead\n");
    Character* stranger = Make(5, 0, "characterRacialProfile = Human\n");
    auto* fixedItem = Objects().CreateObject<FixedItem>("FixedItem");
    // The behaviour names do not say what is compared: RespondToSameType looks at the distress
    // call group, while RespondToSameGroup looks for a race in common. A fixed item passes without
    // matching a group, and an id with no object fails even under RespondToAll.
    struct Case {
        const char* behaviour;
        uint32_t ally;
        bool cares;
        const char* why;
    } cases[] = {
        {"RespondToSameType", sameGroup->GetObjectId(), true, "the same distress group"},
        {"RespondToSameType", sameRace->GetObjectId(), false, "another group"},
        {"RespondToSameGroup", sameRace->GetObjectId(), true, "a race in common"},
        {"RespondToSameGroup", stranger->GetObjectId(), false, "no race in common"},
        {"RespondToAll", stranger->GetObjectId(), true, "anyone"},
        {"RespondToSameType", fixedItem->GetObjectId(), true, "a fixed item always counts"},
        {"RespondToAll", 987654, false, "nothing at all"},
    };
    for (const Case& k : cases) {
        LoadTable table;
        table.Parse(std::string("DistressResponseBehavior = ") + k.behaviour + "\n");
        c->Load(table);
        EXPECT_EQ(c->ShouldCareAboutDistressCall(k.ally), k.cares) << k.why;
    }
}

TEST_F(ControllerMonsterTest, PursuitRangeIsMeasuredFromHomeWithStrictBounds) {
    Monster* m = MakeMonster(0, 0, "MaxPursuitDistance = 10\nMaxYViewDistance = 2\n");
    // Home is pinned to the origin before the controller starts, so the distances in the cases can
    // be read straight from the foes' positions.
    m->SetSpawnPoint(WorldCoords(At(0, 0)));
    ControllerMonster* c = Started(m);
    Character* high = Foe(3);
    // At a distance of 3 this foe is well inside the range of 10; only its height of 2.5, above
    // the limit of 2, rules it out.
    high->SetPathPosition(WorldVec3(region, Vec3(3, 2.5f, 0)));
    struct Case {
        uint32_t target;
        bool inRange;
        const char* why;
    } cases[] = {
        {Foe(9.99f)->GetObjectId(), true, "inside the distance"},
        {Foe(10)->GetObjectId(), false, "the distance itself is out"},
        {high->GetObjectId(), false, "too far above"},
        {987654, false, "nobody"},
    };
    for (const Case& k : cases) EXPECT_EQ(c->InPursuitRange(k.target), k.inRange) << k.why;

    ControllerMonster& unlimited = Fresh();
    unlimited.Load(LoadTable());  // no "MaxPursuitDistance": no limit
    EXPECT_TRUE(unlimited.InPursuitRange(987654)) << "no limit answers at once, even for nobody";
}

TEST_F(ControllerMonsterTest, AttacksAndTauntsAngerOnlyWithinPursuitRange) {
    Monster* m = MakeMonster(0, 0, "MaxPursuitDistance = 10\nAttackedAnger = 60\nAllyAttackedAnger = 25\n"
                                   "SightAngerRate = 0\nInnerSightAngerRate = 0\n");
    m->SetSpawnPoint(WorldCoords(At(0, 0)));
    ControllerMonster* c = Started(m);
    Character* near = Foe(5);
    Character* far = Foe(15);
    Character* ally = Friend(2);
    c->UnderAttack(far->GetObjectId());
    c->TauntMe(30.0f, far->GetObjectId());
    // The list itself has to be empty: a foe beyond the pursuit distance gets no entry at all, not
    // one with 0 anger.
    EXPECT_TRUE(c->GetAngerManager().GetEntries().empty());
    c->UnderAttack(near->GetObjectId());
    EXPECT_FLOAT_EQ(c->GetAngerManager().GetAnger(near->GetObjectId()), 60.0f);
    AngerManager& anger = c->GetAngerManager();
    // Without this the 25 for the attacked ally could add to the 60 already held and read as 85.
    anger.Clear();
    c->AllyAttacked(ally->GetObjectId(), near->GetObjectId());
    EXPECT_FLOAT_EQ(anger.GetAnger(near->GetObjectId()), 25.0f);
}

// Records the closest enemies the search reports.
class ClosestProbeController : public ControllerMonster {
    GAME_DECLARE_CLASS()
public:
    // Answering yes makes every search pass look for the closest enemy, so the entries in found
    // also count the passes.
    bool ShouldAlwaysLookForClosestEnemy() const override { return true; }
    bool ClosestEnemyFoundOverride(uint32_t enemyId, float distance) override {
        found.emplace_back(enemyId, distance);
        return true;
    }
    std::vector<std::pair<uint32_t, float>> found;
};
// Registering the class lets the test name it as text when it makes the monster; the cast to this
// type in the test depends on that name.
GAME_DEFINE_CLASS(ClosestProbeController, ControllerMonster)

TEST_F(ControllerMonsterTest, TheEnemySearchRunsAtMostTwoPassesPerUpdate) {
    Monster* m = MakeMonster(0, 0, "enemyTooClose = 5\n", "", "ClosestProbeController");
    auto* c = static_cast<ClosestProbeController*>(Started(m));
    Character* near = Foe(3);
    Foe(4);
    Foe(7);  // beyond the enemy-too-close distance
    c->Update(450);
    ASSERT_EQ(c->found.size(), 2u) << "two passes, however long the frame";
    EXPECT_EQ(c->found[0].first, near->GetObjectId());
    // The distance reported runs between positions, 3, and not between the bodies, unlike the gap
    // used for skill ranges.
    EXPECT_FLOAT_EQ(c->found[0].second, 3.0f);
    EXPECT_EQ(c->found[1], c->found[0]);
    // After the second pass the overshoot is dropped and the countdown set to the full 200, so a
    // very long frame leaves no backlog of searches.
    EXPECT_EQ(c->GetEnemySearchCountdown(), 200) << "reset after two passes";
    c->found.clear();
    c->Update(150);
    EXPECT_TRUE(c->found.empty());
    // The countdown went from 200 to 50 in the frame before, and 51 ms takes it to −1. That is one
    // pass, and adding 200 leaves 199, so a small overshoot is still carried over.
    c->Update(51);
    EXPECT_EQ(c->found.size(), 1u);
    EXPECT_EQ(c->GetEnemySearchCountdown(), 199);
}

TEST_F(ControllerMonsterTest, FearTakesHoldOnlyWhenLongerThanTheFearThatRuns) {
    Monster* m = MakeMonster(0, 0);
    Character* scarer = Foe(5);
    ControllerMonster* c = Started(m);
    c->ScareMe(scarer->GetObjectId(), 1500.0f);
    EXPECT_TRUE(InState(c, "Scared"));
    EXPECT_EQ(c->GetScaredTime(), 1500);
    // Leaving the Scared state by hand does not clear the 1500 ms of fear, so the later call with
    // 1000 is compared with it and refused.
    c->SetState("Idle", ControllerAIStateData());
    c->ScareMe(scarer->GetObjectId(), 1000.0f);
    EXPECT_TRUE(InState(c, "Idle")) << "a shorter fear does not take hold";
}

}  // namespace
}  // namespace GAME::test

namespace GAME::test {
namespace {

TEST_F(ControllerMonsterTest, PatrolPointsComeFromThePatrolGroupsTheMonsterBelongsTo) {
    InstanceGroupManager& groups = *InstanceGroupManager::Get();
    const UniqueId member(1, 2, 3, 4), other(9, 9, 9, 9);
    InstanceGroup* patrollers = groups.AddGroup("Guards", "Patrollers");
    patrollers->AddID(member);
    InstanceGroup* points = groups.AddGroup("Route", "Patrol Points");
    points->AddID(UniqueId(5, 0, 0, 1));
    points->AddID(UniqueId(5, 0, 0, 2));
    // Children are given by index, and the last index is the route only because it was the latest
    // group added; adding another group before this line would link the wrong one.
    patrollers->AddChild(groups.GetNumGroups() - 1);
    InstanceGroup* wanderers = groups.AddGroup("Crowd", "Npc Wanderers");
    wanderers->AddID(member);
    // The crowd group now takes the last index, so the route has moved to second from the end. If
    // this group counted, the route would be reached through it as well.
    wanderers->AddChild(groups.GetNumGroups() - 2);  // the route again, under a group of another type
    InstanceGroup* strangers = groups.AddGroup("Others", "Patrollers");
    strangers->AddID(other);

    Monster* m = MakeMonster(0, 0);
    // PostParentAttached gathers the points by the monster's unique id, so the id has to be in
    // place before that call.
    m->SetUniqueID(member);
    ControllerMonster* c = Brain(m);
    c->PostParentAttached();
    EXPECT_EQ(c->GetPatrolPoints(), (std::vector<UniqueId>{UniqueId(5, 0, 0, 1), UniqueId(5, 0, 0, 2)}));

    Monster* loner = MakeMonster(5, 0);
    Brain(loner)->PostParentAttached();
    EXPECT_TRUE(Brain(loner)->GetPatrolPoints().empty()) << "no unique id and no proxy";
}

TEST_F(ControllerMonsterTest, SpecialAttackRecordsReadBackWhatTheSetterStored) {
    ControllerMonster& c = Fresh();
    c.SetSpecialAttack4Skill(77, 5000, 1500, 40, SkillUseRange_Long);
    uint32_t skill = 0, chance = 0;
    int timeout = 0, delay = 0;
    // Starts as a different range from the one stored, so the check fails if the getter leaves it
    // untouched.
    SkillUseRange range = SkillUseRange_Any;
    c.GetSpecialAttack4SkillInfo(skill, timeout, delay, chance, range);
    EXPECT_EQ(skill, 77u);
    EXPECT_EQ(timeout, 5000);
    EXPECT_EQ(delay, 1500);
    EXPECT_EQ(chance, 40u);
    EXPECT_EQ(range, SkillUseRange_Long);
    // Slots count from 0, so the fourth attack is slot 3. Setting a skill loads its timeout
    // countdown but leaves the delay at 0; the delay starts only when it is restarted.
    EXPECT_EQ(c.GetSpecialAttack(3).timeoutCountdown, 5000) << "the timeout starts running";
    EXPECT_EQ(c.GetSpecialAttack(3).delayCountdown, 0);
}

TEST_F(ControllerMonsterTest, ASpecialAttackDelayStopsAtItsFirstValueNotAbove0) {
    Monster* m = MakeMonster(0, 0);
    ControllerMonster* c = Started(m);
    c->SetSpecialAttack2Skill(SkillOf(m, "Roar"), 0, 250, 100, SkillUseRange_Any);
    c->RestartSpecialAttackDelay(1);
    const struct {
        bool restart;
        int frame;
        int delay;
    } steps[] = {{false, 200, 50}, {false, 100, -50}, {false, 100, -50}, {true, 100, 150}};
    for (const auto& step : steps) {
        if (step.restart) c->RestartSpecialAttackDelay(1);
        c->Update(step.frame);
        EXPECT_EQ(c->GetSpecialAttack(1).delayCountdown, step.delay) << step.frame << (step.restart ? " restarted" : "");
    }
}

}  // namespace
}  // namespace GAME::test

namespace GAME::test {
namespace {

TEST_F(ControllerMonsterTest, AMonsterThatDiesNearEnemiesLooksEvery200Milliseconds) {
    struct Case {
        float foeAt;
        int frame;
        bool dies;
        const char* why;
    } cases[] = {
        {2.0f, 200, false, "the first look comes once the countdown is below 0"},
        {2.0f, 201, true, "a foe within the range"},
        {5.0f, 201, false, "the foe beyond the range"},
    };
    int n = 0;
    for (const Case& k : cases) {
        // Rows are 20 apart, far beyond the death range of 3, so a foe left over from an earlier
        // row cannot trigger the current monster.
        const float z = 20.0f * static_cast<float>(++n);
        Monster* m = MakeMonster(0, z, "", "deathFromEnemyRange = 3\n");
        Foe(k.foeAt, z);
        // A friend stands inside the range in each row, and the monster with its foe at 5 still
        // lives, so only enemies count.
        Friend(1.0f, z);
        ControllerMonster* c = Started(m);
        // The countdown starts at 200. A frame of 200 brings it to 0, which is not yet below 0, so
        // no look is taken; 201 brings it to −1 and the foe at 2 is found.
        c->Update(k.frame);
        EXPECT_EQ(m->GetLifeState() == LifeState_Dying || !m->IsAlive(), k.dies) << k.why;
    }
}

}  // namespace
}  // namespace GAME::test
