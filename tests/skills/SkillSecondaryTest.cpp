/*
 * Runs chains, forks, area buffs, pet spawns and pet modifiers without a network, with the test
 * acting as both the sending and the receiving side. An activation picks its targets and leaves a
 * report in the recording services; nothing is struck or buffed until the test plays that report
 * back through TargetResult or SkillSpawnObject. Update then moves the skill on, one hop or one
 * pulse at a time. Most tests place their monsters first and call Settle before the activation
 * that has to find them. The effects are read from counters on the target monsters and from the
 * events the recording UI has counted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Engine/EngineRoots.h"
#include "Game/attributes/ParametersCombat.h"
#include "Game/core/GameEngine.h"
#include "Game/items/Bonus.h"
#include "Game/skills/SkillBuffTransfer.h"
#include "Game/skills/SkillManager.h"
#include "Game/skills/SkillSecondary.h"
#include "Game/skills/SkillSecondary_Bonus.h"
#include "Game/skills/SkillSecondary_BuffRadius.h"
#include "Game/skills/SkillSecondary_Chain.h"
#include "Game/skills/SkillSecondary_ForkLightning.h"
#include "Game/skills/SkillSecondary_Pet.h"
#include "Game/skills/Skill_AttackSpell.h"
#include "Game/world/Lightning.h"
#include "tests/skills/ActivatedSkillFixture.h"
#include "tests/support/RecordingUI.h"

namespace GAME::test {

// Counts the attacks, bonuses and buffs it is given.
class SecondaryTargetMonster : public Monster {
    GAME_DECLARE_CLASS()
public:
    // The overrides do not call Monster, so a strike or bonus leaves no trace but the counter, and
    // a target can be struck any number of times without dying.
    bool TakeAttack(ParametersCombat&) override {
        ++attacks;
        return true;
    }
    void TakeBonus(const Bonus&, bool, PlayStatsLifeType) override { ++bonuses; }
    // Keeps a copy of each transfer, so a test can check its fields after the skill has gone on.
    void ControllerAddSkillBuff(const SkillBuffTransfer& buff, const std::vector<Weapon_Type>&, bool) override {
        buffs.push_back(buff);
    }
    int attacks = 0;
    int bonuses = 0;
    std::vector<SkillBuffTransfer> buffs;
};
GAME_DEFINE_CLASS(SecondaryTargetMonster, Monster)

namespace {

// Puts recording services and a recording UI in place of the real ones for each test. Both are
// members of the fixture, so what they have recorded starts empty in each test.
class SecondarySkills : public ActivatedSkillTest {
protected:
    void SetUp() override {
        ActivatedSkillTest::SetUp();
        // The game's generator is seeded from the clock, and a roll of 100
        // fails even a spark chance of 100: the runs are made repeatable.
        gGameEngine->GetRandomGen().Seed(1);
        // From here on a skill's reports land in the spawner's lists, where Apply and the tests
        // pick them up.
        manager.services = &spawner;
        gGameEngine->SetUI(&ui);
        // The record that SparkRecord names as lightningName; the tests with bolts depend on it.
        AddRecord("Records/FX/Bolt.dbr", "Class = Lightning\nnumberOfBolts = 1\n");
    }
    // The UI pointer is cleared first because ui is a member of this fixture: the engine would
    // otherwise keep a pointer to an object that is destroyed with the test.
    void TearDown() override {
        gGameEngine->SetUI(nullptr);
        ActivatedSkillTest::TearDown();
    }
    // Makes a counting monster and puts it into the world at height 0. The default Orange team is
    // a foe of the caster, while tests that need a friend pass Red.
    SecondaryTargetMonster* Counted(float x, float z, TeamMinorMonster minor = TeamMinorMonster_Orange) {
        auto* made = Objects().CreateObject<SecondaryTargetMonster>("SecondaryTargetMonster");
        made->SetTeam(TeamManager::BuildTeam(TeamMajor_Monster, minor));
        gEngine->GetWorld()->AddEntity(made, WorldCoords(At(x, 0, z)));
        return made;
    }
    // A chain or fork record; the bolt only when asked for.
    std::string SparkRecord(const std::string& kind, float gap, float chance, int count, bool bolt) {
        // std::to_string writes a float with six decimals, so a gap of 3.5 reaches the record as
        // 3.500000. Without a bolt the lightningName line is left out altogether, which makes each
        // hop strike without waiting for a flight.
        return "Class = " + kind + "\nskillMaxLevel = 1\nsparkGap = " + std::to_string(gap) +
               "\nsparkChance = " + std::to_string(chance) + "\nsparkMaxNumber = " + std::to_string(count) + "\n" +
               (bolt ? "lightningName = Records/FX/Bolt.dbr\n" : "");
    }
    // Plays the last report on this machine.
    template <class S>
    void Apply(S& skill, Character& caster) {
        // There must be at least one report, since back() on an empty vector is undefined; the
        // tests check the list size or have activated a skill before calling this. Earlier reports
        // are not replayed.
        const auto& r = spawner.targetResults.back();
        skill.TargetResult(caster, r.targets, WorldCoords(r.at), r.seed, r.value, r.flag);
    }
    // Puts the bolt at the end of its flight. This does not strike by itself: the skill notices
    // the arrival on its next Update, so each call is followed by one. A failed assertion here
    // leaves this helper but not the calling test.
    static void Land(uint32_t boltId) {
        auto* bolt = Objects().GetObject<Lightning>(boltId);
        ASSERT_NE(bolt, nullptr);
        bolt->SetTopBottomPercent(1.0f, 0.0f);
    }
    static float Across(const WorldVec3& a, const WorldVec3& b) { return (a - b).Length(); }

    RecordingServices spawner;
    RecordingUI ui;
};

// ---- Chains and forks ----

TEST_F(SecondarySkills, AChainOfThreeFindsOnlyTheTwoFoesInRangeAndPlaysThemOneHopPerUpdate) {
    // The gap is 4 and the foes stand 3 apart. The last of them, at 111, is 6 away from the start
    // at 105, so it can be reached only by way of the foe at 108. The one at 130 is 19 from its
    // nearest neighbour.
    Monster* caster = Attacker();
    SecondaryTargetMonster* first = Counted(105, 100);  // struck by the primary
    SecondaryTargetMonster* a = Counted(108, 100);
    SecondaryTargetMonster* b = Counted(111, 100);
    Counted(130, 100);  // beyond every gap
    Settle();
    auto* chain = Make<SkillSecondary_ChainLightning>("Records/Skills/Chain.dbr",
                                                       SparkRecord("SkillSecondary_ChainLightning", 4, 100, 3, false));
    // The list holds what the primary has already struck. Without it the first foe, 3 away from
    // the second, would be a valid pick for a later hop.
    chain->ActivateNow(*caster, first->GetObjectId(), {first->GetObjectId()}, first->GetPosition());
    ASSERT_EQ(spawner.targetResults.size(), 1u);
    EXPECT_EQ(spawner.targetResults[0].targets, (std::vector<uint32_t>{a->GetObjectId(), b->GetObjectId()}))
        << "the third pick finds no one and ends the loop";
    EXPECT_EQ(spawner.targetResults[0].at, first->GetPosition()) << "the chain starts at the primary's strike";

    // No bolt record: each hop strikes as it starts, one per update.
    Apply(*chain, *caster);
    EXPECT_EQ(a->attacks, 1) << "the first hop with the result";
    EXPECT_EQ(b->attacks, 0);
    // A single millisecond is enough, because without bolts the hops are paced by the number of
    // updates and not by the time that passed.
    chain->Update(*caster, 1);
    EXPECT_EQ(b->attacks, 1) << "the second hop one update later";
    // Both hops have struck by now, but the chain learns that its list is used up only when it
    // looks for a further hop.
    EXPECT_FALSE(chain->GetChain().IsFinished());
    chain->Update(*caster, 1);
    EXPECT_TRUE(chain->GetChain().IsFinished()) << "the end of the list is found on the next update";
    chain->Update(*caster, 1);
    EXPECT_TRUE(chain->GetChain().GetLinks().empty()) << "then it decays";
    EXPECT_EQ(first->attacks, 0) << "the primary's own target is excluded";
}

TEST_F(SecondarySkills, SparkChanceZeroNeverSendsAChainOrAFork) {
    // Both spare foes stand 2 away from the struck one, well inside the gap of 10, so only the
    // chance can keep them from being picked. Fifty rounds make a lucky pass unlikely.
    Monster* caster = Attacker();
    SecondaryTargetMonster* first = Counted(105, 100);
    Counted(107, 100);
    Counted(103, 100);
    Settle();
    auto* chain = Make<SkillSecondary_ChainLightning>("Records/Skills/Dud.dbr",
                                                       SparkRecord("SkillSecondary_ChainLightning", 10, 0, 5, false));
    auto* fork = Make<SkillSecondary_ForkLightning>("Records/Skills/DudFork.dbr",
                                                     SparkRecord("SkillSecondary_ForkLightning", 10, 0, 5, false));
    for (int i = 0; i < 50; ++i) {
        chain->ActivateNow(*caster, first->GetObjectId(), {first->GetObjectId()}, first->GetPosition());
        fork->ActivateNow(*caster, first->GetObjectId(), {first->GetObjectId()}, first->GetPosition());
    }
    EXPECT_TRUE(spawner.targetResults.empty()) << "a roll in [0, 100] is never below 0";
}

TEST_F(SecondarySkills, EveryHopLiesWithinTheGapOfThePreviousTargetAndEveryForkWithinTheGapOfTheOrigin) {
    Monster* caster = Attacker();
    // A grid of 36 foes spaced 2.5 apart. With a gap of 3 a hop can reach the neighbours along a
    // row or column but not the diagonal ones, which are about 3.54 away, so a long chain has to
    // walk step by step.
    for (int x = 0; x < 6; ++x)
        for (int z = 0; z < 6; ++z) Counted(104.0f + 2.5f * x, 96.0f + 2.5f * z);
    Settle();
    constexpr float kGap = 3.0f;
    auto* chain = Make<SkillSecondary_ChainLightning>("Records/Skills/Walk.dbr",
                                                       SparkRecord("SkillSecondary_ChainLightning", kGap, 100, 8, false));
    auto* fork = Make<SkillSecondary_ForkLightning>("Records/Skills/Split.dbr",
                                                     SparkRecord("SkillSecondary_ForkLightning", kGap, 100, 8, false));
    // The origin lies between grid points. Just four foes are within 3 of it, the nearest at (109,
    // 101) about 1.41 away and the farthest at (106.5, 98.5) about 2.12, so a fork cannot fill its
    // eight picks.
    const WorldVec3 origin = At(108, 0, 100);
    size_t longest = 0;
    for (int round = 0; round < 20; ++round) {
        // Clearing each round keeps the indexes fixed: report 0 is the chain's and report 1 the
        // fork's.
        spawner.targetResults.clear();
        // Target id 0 and an empty list stand for a strike on the ground: the search starts at the
        // given point and excludes nobody.
        chain->ActivateNow(*caster, 0, {}, origin);
        ASSERT_EQ(spawner.targetResults.size(), 1u);
        WorldVec3 previous = origin;
        for (uint32_t id : spawner.targetResults[0].targets) {
            const WorldVec3 at = Objects().GetObject<Character>(id)->GetPosition();
            // The small allowance takes up float rounding in the distance.
            EXPECT_LE(Across(at, previous), kGap + 1e-4f) << "a hop from the previous target";
            previous = at;
        }
        // The longest chain of the twenty rounds is kept because a single round may end early, on
        // a failed roll or with no free foe in reach.
        longest = std::max(longest, spawner.targetResults[0].targets.size());

        fork->ActivateNow(*caster, 0, {}, origin);
        ASSERT_EQ(spawner.targetResults.size(), 2u);
        for (uint32_t id : spawner.targetResults[1].targets)
            EXPECT_LE(Across(Objects().GetObject<Character>(id)->GetPosition(), origin), kGap + 1e-4f)
                << "every fork from the origin";
    }
    EXPECT_GT(longest, 3u) << "the chain walks beyond the gap of its origin";
}

TEST_F(SecondarySkills, AChainResultWhileAChainGrowsOrDecaysIsIgnored) {
    Monster* caster = Attacker();
    SecondaryTargetMonster* a = Counted(104, 100);
    SecondaryTargetMonster* b = Counted(106, 100);
    SecondaryTargetMonster* intruder = Counted(102, 100);
    Settle();
    auto* chain = Make<SkillSecondary_ChainLightning>("Records/Skills/Bolted.dbr",
                                                       SparkRecord("SkillSecondary_ChainLightning", 3, 100, 2, true));
    const std::vector<uint32_t> hops{a->GetObjectId(), b->GetObjectId()};
    const std::vector<uint32_t> other{intruder->GetObjectId()};
    // The result is handed over directly, with no activation, so the hops and the seed are known
    // in advance. Seed 7 marks this chain; the rejected results below carry 9.
    chain->TargetResult(*caster, hops, WorldCoords(At(100, 0, 100)), 7, 0, false);
    ASSERT_EQ(chain->GetChain().GetLinks().size(), 2u);
    // Copied now because decay empties the links, and the bolt is looked up once more after that.
    const uint32_t firstBolt = chain->GetChain().GetLinks()[0].boltId;
    ASSERT_NE(firstBolt, 0u) << "the first bolt starts with the result";
    EXPECT_TRUE(Objects().GetObject<Lightning>(firstBolt)->IsPausedAtTarget()) << "it waits at its target";

    // Each step is one Update followed by a competing result. Two hops with bolts need five steps:
    // wait, strike, start the second bolt, strike, find the end. The competing result has to
    // bounce off in every one of these states.
    struct Step {
        int land;  // the link whose bolt lands first (-1: none)
        const char* why;
    } steps[] = {{-1, "growing: the first bolt is in flight"},
                 {0, "growing: the first hop strikes"},
                 {-1, "growing: the second bolt starts on the next update"},
                 {1, "growing: the second hop strikes"},
                 {-1, "finished: the end of the list is found"}};
    for (const Step& step : steps) {
        // The bolt id is read at the moment of landing and not beforehand, since the second link
        // gets its bolt only in the third step.
        if (step.land >= 0) Land(chain->GetChain().GetLinks()[static_cast<size_t>(step.land)].boltId);
        chain->Update(*caster, 10);
        chain->TargetResult(*caster, other, WorldCoords(At(0, 0, 0)), 9, 0, false);
        // Had the competing result been accepted, there would be one link instead of two, aimed at
        // the intruder and with seed 9.
        ASSERT_EQ(chain->GetChain().GetLinks().size(), 2u) << step.why;
        EXPECT_EQ(chain->GetChain().GetLinks()[0].targetId, a->GetObjectId()) << step.why;
        EXPECT_EQ(chain->GetChain().GetSeed(), 7u) << step.why;
    }
    // A finished chain still holds its links until the next Update, and in that state it turned
    // the last competing result away as well.
    EXPECT_TRUE(chain->GetChain().IsFinished());
    EXPECT_EQ(a->attacks, 1);
    EXPECT_EQ(b->attacks, 1);
    chain->Update(*caster, 10);
    EXPECT_TRUE(chain->GetChain().GetLinks().empty());
    EXPECT_FALSE(Objects().GetObject<Lightning>(firstBolt)->IsPausedAtTarget()) << "decay releases the bolts";
    // The same result that was refused five times is accepted now, which shows that the chain's
    // state decided and not the contents of the result.
    chain->TargetResult(*caster, other, WorldCoords(At(0, 0, 0)), 9, 0, false);
    ASSERT_EQ(chain->GetChain().GetLinks().size(), 1u) << "idle again: a new chain starts";
    EXPECT_EQ(chain->GetChain().GetLinks()[0].targetId, intruder->GetObjectId());
}

TEST_F(SecondarySkills, AHopWhoseTargetVanishedLetsTheNextBoltStartAtThePreviousStrike) {
    Monster* caster = Attacker();
    SecondaryTargetMonster* a = Counted(104, 100);
    SecondaryTargetMonster* gone = Counted(106, 100);
    SecondaryTargetMonster* c = Counted(108, 100);
    Settle();
    auto* chain = Make<SkillSecondary_ChainLightning>("Records/Skills/Bolted.dbr",
                                                       SparkRecord("SkillSecondary_ChainLightning", 3, 100, 3, true));
    chain->TargetResult(*caster, {a->GetObjectId(), gone->GetObjectId(), c->GetObjectId()},
                        WorldCoords(At(100, 0, 100)), 3, 0, false);
    // A copy, to be compared with the third link's start after the chain has moved on.
    const WorldVec3 strike = chain->GetChain().GetLinks()[0].targetPosition;
    EXPECT_EQ(strike, a->GetPosition());
    // The target goes while the first bolt is still in flight, so the chain already has its id in
    // the list but has not yet started the hop towards it.
    Objects().DestroyObjectEx(gone, __FILE__, __LINE__);
    Land(chain->GetChain().GetLinks()[0].boltId);
    chain->Update(*caster, 10);  // the first hop strikes
    chain->Update(*caster, 10);  // the vanished hop is passed, the third bolt starts
    // One Update both passes the vanished hop and starts the one after it, so a missing target
    // costs the chain no extra update.
    const auto& links = chain->GetChain().GetLinks();
    EXPECT_TRUE(links[1].done);
    EXPECT_EQ(links[1].boltId, 0u) << "no bolt to a vanished target";
    ASSERT_NE(links[2].boltId, 0u);
    EXPECT_EQ(links[2].startPosition, strike) << "not the unset position of the vanished hop";
    EXPECT_EQ(Objects().GetObject<Lightning>(links[2].boltId)->GetStart(), strike);
    Land(links[2].boltId);
    chain->Update(*caster, 10);
    EXPECT_EQ(c->attacks, 1);
}

TEST_F(SecondarySkills, AForkStrikesEachFoeAsItsBoltLandsWithoutCascading) {
    Monster* caster = Attacker();
    // Both foes are 3 away from the origin at (100, 100), inside the gap of 5. Four forks are
    // allowed, but each foe is picked once, so the report holds two.
    SecondaryTargetMonster* a = Counted(103, 100);
    SecondaryTargetMonster* b = Counted(100, 103);
    Settle();
    auto* fork = Make<SkillSecondary_ForkLightning>("Records/Skills/Fork.dbr",
                                                     SparkRecord("SkillSecondary_ForkLightning", 5, 100, 4, true));
    // A bare secondary that serves as a listener: if the fork cascaded, the UI would record this
    // skill's activation.
    auto* echo = Make<SkillSecondary>("Records/Skills/Echo.dbr", "Class = SkillSecondary\nskillMaxLevel = 1\n");
    fork->AddSecondarySkill(echo->GetObjectId());
    fork->ActivateNow(*caster, 0, {}, At(100, 0, 100));
    ASSERT_EQ(spawner.targetResults.size(), 1u);
    EXPECT_EQ(spawner.targetResults[0].targets.size(), 2u);
    Apply(*fork, *caster);
    ASSERT_EQ(fork->GetForks().size(), 2u);
    fork->Update(*caster, 10);
    EXPECT_EQ(a->attacks + b->attacks, 0) << "both bolts in flight";
    Land(fork->GetForks()[0].boltId);
    // Read before the Update, because removing the landed entry moves the second one to index 0.
    const uint32_t second = fork->GetForks()[1].targetId;
    fork->Update(*caster, 10);
    ASSERT_EQ(fork->GetForks().size(), 1u) << "the landed entry is removed";
    EXPECT_EQ(fork->GetForks()[0].targetId, second);
    // It is the bolt that is destroyed here, not the foe. The entry must still strike and go away,
    // or it would wait for an arrival that cannot come.
    Objects().DestroyObjectEx(Objects().GetObject<Object>(fork->GetForks()[0].boltId), __FILE__, __LINE__);
    fork->Update(*caster, 10);
    EXPECT_TRUE(fork->GetForks().empty()) << "a bolt that disappeared counts as arrived";
    EXPECT_EQ(a->attacks, 1);
    EXPECT_EQ(b->attacks, 1);
    EXPECT_EQ(ui.Count("OnSecondarySkillActivated(" + std::to_string(echo->GetObjectId()) + ")"), 0)
        << "a fork does not cascade";
}

TEST_F(SecondarySkills, AForkWithoutABoltRecordStrikesAtTheNextUpdate) {
    Monster* caster = Attacker();
    SecondaryTargetMonster* a = Counted(103, 100);
    Settle();
    auto* fork = Make<SkillSecondary_ForkLightning>("Records/Skills/BareFork.dbr",
                                                     SparkRecord("SkillSecondary_ForkLightning", 5, 100, 4, false));
    // Unlike a chain, a fork accepts a result while others are pending: three results make three
    // entries, and one Update lets each of them strike the same foe.
    for (int i = 0; i < 3; ++i) fork->TargetResult(*caster, {a->GetObjectId()}, WorldCoords(At(100, 0, 100)), 1, 0, false);
    fork->Update(*caster, 10);
    EXPECT_EQ(a->attacks, 3) << "entries without a bolt neither wait for ever nor pile up";
    EXPECT_TRUE(fork->GetForks().empty());
}

TEST_F(SecondarySkills, AChainBonusHopsThroughFriendsAndGivesEachTheBonus) {
    Monster* caster = Attacker();
    SecondaryTargetMonster* friendA = Counted(103, 100, TeamMinorMonster_Red);
    SecondaryTargetMonster* friendB = Counted(106, 100, TeamMinorMonster_Red);
    // About 2.83 away from the first friend and so inside the gap of 3.5. With three hops allowed
    // and two friends to find, there is a pick to spare, and only its team keeps this foe out.
    SecondaryTargetMonster* foe = Counted(101, 102);
    Settle();
    auto* chain = Make<SkillSecondary_ChainBonus>(
        "Records/Skills/Mend.dbr", SparkRecord("SkillSecondary_ChainBonus", 3.5f, 100, 3, false) + "skillLifeBonus = 5\n");
    chain->ActivateNow(*caster, caster->GetObjectId(), {caster->GetObjectId()}, caster->GetPosition());
    ASSERT_EQ(spawner.targetResults.size(), 1u);
    EXPECT_EQ(spawner.targetResults[0].targets, (std::vector<uint32_t>{friendA->GetObjectId(), friendB->GetObjectId()}));
    // Plays the first hop; the single Update that follows gives the second friend its bonus.
    Apply(*chain, *caster);
    chain->Update(*caster, 1);
    EXPECT_EQ(friendA->bonuses, 1);
    EXPECT_EQ(friendB->bonuses, 1);
    EXPECT_EQ(friendA->attacks + friendB->attacks + foe->attacks + foe->bonuses, 0);
}

// ---- The other kinds ----

TEST_F(SecondarySkills, TheBuffAroundAPointRenewsItsBuffEverySecondWhileThePrimaryIsActive) {
    // The radius and the life bonus come from this buff record, while the aura's own record just
    // names it. The aura is made at level 2, which the buff is later expected to carry.
    AddRecord("Records/Skills/Buffs/Haste.dbr",
              "Class = SkillBuff\nskillMaxLevel = 3\nskillTargetRadius = 5;5;5\nskillLifeBonus = 10\n");
    Monster* caster = Attacker();
    SecondaryTargetMonster* near = Counted(103, 100, TeamMinorMonster_Red);
    SecondaryTargetMonster* far = Counted(120, 100, TeamMinorMonster_Red);
    Counted(102, 100);  // a foe: never buffed
    Settle();
    auto* aura = Make<SkillSecondary_BuffRadius>("Records/Skills/Aura.dbr",
                                                  "Class = SkillSecondary_BuffRadius\n"
                                                  "buffSkillName = Records/Skills/Buffs/Haste.dbr\n",
                                                  2);
    EXPECT_EQ(aura->GetBuffSkillName(), "records\\skills\\buffs\\haste.dbr");
    // The activation reports twice: that the skill is now active, and a first target result whose
    // flag asks for the bonus alone. The buff itself waits for the first pulse.
    aura->PrimaryActivateNow(*caster, 0, {}, caster->GetPosition());
    EXPECT_TRUE(aura->IsActive());
    ASSERT_EQ(spawner.activeUpdates.size(), 1u);
    EXPECT_TRUE(spawner.activeUpdates[0].skillActive);
    ASSERT_EQ(spawner.targetResults.size(), 1u);
    EXPECT_TRUE(spawner.targetResults[0].flag) << "the instant bonus";
    Apply(*aura, *caster);
    EXPECT_EQ(near->bonuses, 1);
    EXPECT_TRUE(near->buffs.empty());

    // If the pulses followed the caster, the friend at (103, 100) would be far out of the radius
    // of 5 and the next report could not name it.
    caster->SetPathPosition(At(200, 0, 200));  // the buff stays round the place it started
    aura->Update(*caster, 999);
    EXPECT_EQ(spawner.targetResults.size(), 1u) << "999 ms";
    // The elapsed time adds up over the updates, 999 + 1, and the pulse comes when it reaches 1000
    // exactly.
    aura->Update(*caster, 1);
    ASSERT_EQ(spawner.targetResults.size(), 2u) << "1000 ms";
    EXPECT_FALSE(spawner.targetResults[1].flag);
    EXPECT_EQ(spawner.targetResults[1].targets, std::vector<uint32_t>{near->GetObjectId()});
    Apply(*aura, *caster);
    ASSERT_EQ(near->buffs.size(), 1u);
    // Longer than the 1000 between two pulses, so a friend who stays in range is given the next
    // buff before the last one has run out.
    EXPECT_EQ(near->buffs[0].timeToLive, 1500);
    EXPECT_EQ(near->buffs[0].buffName, "records\\skills\\buffs\\haste.dbr");
    EXPECT_EQ(near->buffs[0].buffLevel, 2u);
    EXPECT_EQ(near->buffs[0].casterId, caster->GetObjectId());
    aura->Update(*caster, 1000);
    EXPECT_EQ(spawner.targetResults.size(), 3u) << "2000 ms";
    EXPECT_TRUE(far->buffs.empty());

    aura->PrimaryStop(*caster);
    EXPECT_FALSE(aura->IsActive());
    EXPECT_FALSE(spawner.activeUpdates.back().skillActive);
    // Enough time for five pulses if the aura were still active.
    aura->Update(*caster, 5000);
    EXPECT_EQ(spawner.targetResults.size(), 3u) << "stopped with its primary";
}

TEST_F(SecondarySkills, APetSpawnWithLimitZeroSpawnsOnePetForTheCaster) {
    AddRecord("Records/Creatures/Imp.dbr", "Class = Monster\n");
    Monster* caster = Attacker();
    Settle();
    // The record sets no pet limit, which is the zero that the test is about.
    auto* summon = Make<SkillSecondary_PetSpawn>("Records/Skills/Summon.dbr",
                                                  "Class = SkillSecondary_PetSpawn\nskillMaxLevel = 1\n"
                                                  "spawnObjects = Records/Creatures/Imp.dbr\n"
                                                  "spawnObjectsTimeToLive = 30\n");
    // This chooses the ids and places and reports them; the pet itself does not exist until
    // SkillSpawnObject is called with that report.
    summon->PrimaryActivateNow(*caster, 0, {}, caster->GetPosition());
    ASSERT_EQ(spawner.spawns.size(), 1u);
    const auto& spawn = spawner.spawns[0];
    ASSERT_EQ(spawn.ids.size(), 1u) << "a limit of 0 counts as 1";
    ASSERT_EQ(spawn.places.size(), 1u);
    EXPECT_GT(Across(spawn.places[0].GetPosition(), caster->GetPosition()), caster->GetExtents())
        << "not on the caster's own place";
    summon->SkillSpawnObject(*caster, spawn.origin, 0, spawn.places, spawn.ids, spawn.seed);
    auto* pet = Objects().GetObject<Monster>(spawn.ids[0]);
    ASSERT_NE(pet, nullptr) << "made under the reported id";
    EXPECT_TRUE(pet->IsInWorld());
    EXPECT_TRUE(pet->IsOwnedByClient());
    EXPECT_EQ(pet->GetLifetime(), 30000) << "30 s";

    // Emptied so that the message looked for below comes from the calls that follow.
    log.Clear();
    summon->SkillSpawnObject(*caster, spawn.origin, 0, spawn.places, {Objects().CreateObjectID()}, spawn.seed);
    // No record is added under the name Nothing.dbr, so the spawn has nothing to make and writes
    // the path to the log as the record spells it.
    AddRecord("Records/Skills/Fizzle.dbr", "Class = SkillSecondary_PetSpawn\nskillMaxLevel = 1\n"
                                           "spawnObjects = Records/Creatures/Nothing.dbr\n");
    auto* fizzle = Make<SkillSecondary_PetSpawn>("Records/Skills/Fizzle.dbr", "");
    fizzle->SkillSpawnObject(*caster, spawn.origin, 0, spawn.places, {Objects().CreateObjectID()}, spawn.seed);
    EXPECT_TRUE(log.Contains("Failed to spawn pet object (Records/Creatures/Nothing.dbr)"));
}

TEST_F(SecondarySkills, APetModifierRaisesThePetSkillByItsLevelAndAtLevelZeroOnlyCascades) {
    AddRecord("Records/Skills/Pets/Bite.dbr", "Class = Skill_Passive\nskillMaxLevel = 10\n");
    AddRecord("Records/Skills/Pets/Frenzy.dbr", "Class = Skill_Passive\nskillMaxLevel = 10\nbuffSkillName = "
                                                "Records/Skills/Pets/FrenzyBuff.dbr\n");
    AddRecord("Records/Skills/Pets/FrenzyBuff.dbr", "Class = SkillBuff\nskillMaxLevel = 7\n");
    Monster* caster = Attacker();
    Monster* pet = Place(103, 100, TeamMinorMonster_Red);
    // CreateAndLoadSkill writes to these two; the test has no use for them.
    uint32_t mastery = 0, base = 0;
    const uint32_t bite = pet->GetSkillManager().CreateAndLoadSkill("Records/Skills/Pets/Bite.dbr", 1, mastery, base);
    ASSERT_NE(bite, 0u);
    auto* echo = Make<SkillSecondary>("Records/Skills/Echo.dbr", "Class = SkillSecondary\nskillMaxLevel = 1\n");
    const std::string heard = "OnSecondarySkillActivated(" + std::to_string(echo->GetObjectId()) + ")";

    // Both cases work on the same pet skill, so their order matters: it starts at 1, level 0
    // leaves it there, and level 2 then makes it 1 + 2 = 3.
    struct Case {
        unsigned int level;
        unsigned int expected;
        const char* why;
    } cases[] = {{0, 1, "level 0 changes nothing"}, {2, 3, "level 2 adds two levels"}};
    for (const Case& c : cases) {
        auto* modifier = Make<SkillSecondary_PetModifier>(
            "Records/Skills/PetBoost.dbr", "Class = SkillSecondary_PetModifier\npetSkillName = Records/Skills/Pets/Bite.dbr\n",
            c.level);
        modifier->AddSecondarySkill(echo->GetObjectId());
        // The UI's count runs on over both cases, so each one checks for an increase of one and
        // not for a total.
        const int before = ui.Count(heard);
        modifier->ActivateNow(*caster, 0, {pet->GetObjectId()}, pet->GetPosition());
        EXPECT_EQ(Objects().GetObject<Skill>(bite)->GetSkillLevel(), c.expected) << c.why;
        EXPECT_EQ(ui.Count(heard), before + 1) << c.why << ": the cascade still runs";
    }
    // Frenzy's own record allows 10 levels and the buff record it names allows 7, so the result
    // tells which of the two was read.
    auto* frenzy = Make<SkillSecondary_PetModifier>(
        "Records/Skills/FrenzyBoost.dbr", "Class = SkillSecondary_PetModifier\npetSkillName = Records/Skills/Pets/Frenzy.dbr\n");
    EXPECT_EQ(frenzy->GetPetSkillName(), "records\\skills\\pets\\frenzy.dbr");
    EXPECT_EQ(frenzy->GetMaxLevel(), 7u) << "the profile of the pet skill's buff record";
}

TEST_F(SecondarySkills, TheCascadeReachesSecondariesOfSecondariesAndTheHostHearsEach) {
    AddRecord("Records/Skills/Buffs/Ward.dbr", "Class = SkillBuff\nskillMaxLevel = 1\nskillTargetRadius = 5\n");
    Monster* caster = Attacker();
    SecondaryTargetMonster* foe = Counted(105, 100);
    Settle();
    auto* primary = Make<Skill_AttackSpell>("Records/Skills/Smite.dbr", "Class = Skill_AttackSpell\nskillMaxLevel = 1\n");
    auto* bonus = Make<SkillSecondary_Bonus>("Records/Skills/Boon.dbr",
                                              "Class = SkillSecondary_Bonus\nskillMaxLevel = 1\nskillLifeBonus = 3\n");
    auto* relay = Make<SkillSecondary>("Records/Skills/Relay.dbr", "Class = SkillSecondary\nskillMaxLevel = 1\n");
    auto* inner = Make<SkillSecondary>("Records/Skills/Inner.dbr", "Class = SkillSecondary\nskillMaxLevel = 1\n");
    auto* aura = Make<SkillSecondary_BuffRadius>("Records/Skills/Ward.dbr",
                                                  "Class = SkillSecondary_BuffRadius\n"
                                                  "buffSkillName = Records/Skills/Buffs/Ward.dbr\n");
    // Builds two branches of two levels each: the primary leads to the bonus and on to the inner
    // skill, and to the relay and on to the aura. Each branch tests a different way of passing a
    // call down.
    primary->AddSecondarySkill(bonus->GetObjectId());
    primary->AddSecondarySkill(relay->GetObjectId());
    bonus->AddSecondarySkill(inner->GetObjectId());
    relay->AddSecondarySkill(aura->GetObjectId());

    // The primary's hit alone sets off the cascade, and the foe gets its bonus within this call,
    // with no report to play back.
    primary->TargetResult(*caster, {foe->GetObjectId()}, caster->GetCoords(), 1, 0, false);
    const auto heard = [&](const Skill* s) { return ui.Count("OnSecondarySkillActivated(" + std::to_string(s->GetObjectId()) + ")"); };
    EXPECT_EQ(heard(bonus), 1);
    EXPECT_EQ(heard(relay), 1);
    EXPECT_EQ(heard(inner), 1) << "the bonus hands the result on to its own secondary skill";
    EXPECT_EQ(foe->bonuses, 1);

    // Activating with the primary is a separate path from the cascade of a hit. The single active
    // update counted below covers the whole test so far, so the hit above did not switch the aura
    // on.
    primary->PrimaryActivateSecondarySkills(*caster, 0, {}, caster->GetPosition());
    EXPECT_TRUE(aura->IsActive()) << "activated through the relay";
    EXPECT_EQ(spawner.activeUpdates.size(), 1u) << "once, not once per cascade";
    primary->PrimaryStopSecondarySkills(*caster);
    EXPECT_FALSE(aura->IsActive()) << "stopped through the relay";

    AddRecord("Records/Creatures/Imp.dbr", "Class = Monster\n");
    auto* summon = Make<SkillSecondary_PetSpawn>("Records/Skills/Summon.dbr",
                                                  "Class = SkillSecondary_PetSpawn\nskillMaxLevel = 1\n"
                                                  "spawnObjects = Records/Creatures/Imp.dbr\n");
    // Attached after the earlier activation, so the one spawn counted below belongs to the next
    // line's activation alone.
    aura->AddSecondarySkill(summon->GetObjectId());
    aura->PrimaryActivateNow(*caster, 0, {}, caster->GetPosition());
    EXPECT_EQ(spawner.spawns.size(), 1u) << "the aura's own secondary skills fire once per activation";
}

}  // namespace
}  // namespace GAME::test
