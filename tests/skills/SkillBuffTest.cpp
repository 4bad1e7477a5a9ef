/*
 * Checks how buffs on monsters start, tick, absorb damage, spread and end. A test hands a buff to
 * a host through its services, which only queues a command; updating the world runs the queue, and
 * the buff can then be looked up by its record name. Time is mostly advanced on the host's skill
 * manager directly, so a removal it asks for stays in the queue where it can be counted. A test
 * must therefore pump the world before it expects a buff to be gone. Replicas, hosts that do not
 * control their skills, are driven by direct create and remove calls instead.
 */
#include <gtest/gtest.h>

#include "Engine/Engine.h"
#include "Game/attributes/ParametersCombat.h"
#include "Game/core/RandomUniform.h"
#include "Game/skills/SkillBuffKinds.h"
#include "Game/skills/SkillBuffTransfer.h"
#include "tests/skills/ActivatedSkillFixture.h"
#include "tests/support/SkillSupport.h"

namespace GAME::test {

// Notes the attacker of every attack it takes.
class AttackNotingMonster : public Monster {
    GAME_DECLARE_CLASS()
public:
    // Does not call the base method, so a hit leaves nothing behind but the noted id.
    bool TakeAttack(ParametersCombat& params) override {
        attackers.push_back(params.attackerId);
        return true;
    }
    std::vector<uint32_t> attackers;
};
GAME_DEFINE_CLASS(AttackNotingMonster, Monster)

namespace {

// Buffs on monsters whose machine controls them: given through the services,
// created and removed by the commands the world's update runs.
class BuffTest : public ActivatedSkillTest {
protected:
    // The records set no duration; how long a buff lasts comes from the time to live each test
    // passes.
    void SetUp() override {
        ActivatedSkillTest::SetUp();
        AddRecord("Records/Skills/Buffs/Timed.dbr", "Class = SkillBuff\nskillMaxLevel = 5");
        AddRecord("Records/Skills/Buffs/Curse.dbr", "Class = SkillBuff_Debuf\nskillMaxLevel = 5");
        AddRecord("Records/Skills/Buffs/Snare.dbr", "Class = SkillBuff_DebufTrap\nskillMaxLevel = 5");
    }
    // All hosts share one team, which makes them allies that a contagion can pass between. Pass
    // false for controlling to get a replica. Hosts made without a position stand on the same
    // spot.
    AttackNotingMonster* Host(float x = 100, float z = 100, bool controlling = true) {
        auto* made = Objects().CreateObject<AttackNotingMonster>("AttackNotingMonster");
        made->SetTeam(TeamManager::BuildTeam(TeamMajor_Monster, TeamMinorMonster_Red));
        gEngine->GetWorld()->AddEntity(made, WorldCoords(At(x, 0, z)));
        if (controlling) made->GetSkillManager().SetAsControllingManager();
        return made;
    }
    // The time to live is in milliseconds, and 0 gives an untimed buff. The buff is looked up only
    // after the pump, since the call before it merely queues the creation. Nothing here checks
    // that the buff arrived, so callers do that themselves through Held.
    static void Give(Character& host, const std::string& record, int32_t ttl, uint32_t caster = 0) {
        SkillBuffTransfer transfer;
        transfer.buffName = record;
        transfer.buffLevel = 1;
        transfer.timeToLive = ttl;
        transfer.casterId = caster;
        host.ControllerAddSkillBuff(transfer, {}, false);
        Pump();
    }
    // A failed assertion leaves only this helper; the calling test runs on.
    static void Enable(uint32_t skillId) {
        Skill* skill = Objects().GetObject<Skill>(skillId);
        ASSERT_NE(skill, nullptr);
        skill->ReceiveStateUpdate(SkillState{1, true}, true);
    }
    // Runs the queued commands.
    static void Pump() { gEngine->GetWorld()->Update(0); }
    // Looks the buff up afresh on each call, so a removed buff shows as null where a kept pointer
    // would dangle. Name a subclass as T to reach its own methods, such as the pool of a passive
    // shield.
    template <class T = SkillBuff>
    static T* Held(const Character& host, const std::string& record) {
        return Objects().GetObject<T>(host.GetSkillManager().FindSkillId(record));
    }
};

// Of 1000 ms, two updates of 500 leave exactly 0 and the buff stays; one more millisecond makes it
// -1 and queues the removal. The buff object lives on until the pump runs that command.
TEST_F(BuffTest, ATimedBuffLastsItsWholeTimeAndLeavesThroughTheServices) {
    Monster* host = Host();
    Give(*host, "Records/Skills/Buffs/Timed.dbr", 1000);
    ASSERT_NE(Held(*host, "Records/Skills/Buffs/Timed.dbr"), nullptr);
    host->GetSkillManager().Update(500);
    host->GetSkillManager().Update(500);
    EXPECT_EQ(host->GetNumQueuedCommands(), 0u) << "0 ms left is not below 0";
    host->GetSkillManager().Update(1);
    EXPECT_EQ(host->GetNumQueuedCommands(), 1u) << "the removal goes out as a command";
    EXPECT_NE(Held(*host, "Records/Skills/Buffs/Timed.dbr"), nullptr);
    Pump();
    EXPECT_EQ(Held(*host, "Records/Skills/Buffs/Timed.dbr"), nullptr);
}

// The third argument of CreateRemoveSkillBuff decides what happens: level 1 creates the buff,
// level 0 removes it. Both take effect at once, without a pump.
TEST_F(BuffTest, AReplicaWaitsForTheControllingSideToRemoveIt) {
    Monster* copy = Host(100, 100, false);
    SkillManager& skills = copy->GetSkillManager();
    skills.CreateRemoveSkillBuff(0, "Records/Skills/Buffs/Timed.dbr", 1, "", 0, "", 0, 1000, 0, false);
    skills.Update(5000);
    EXPECT_NE(Held(*copy, "Records/Skills/Buffs/Timed.dbr"), nullptr) << "no services: no removal of its own";
    skills.CreateRemoveSkillBuff(0, "Records/Skills/Buffs/Timed.dbr", 0, "", 0, "", 0, 0, 0, false);
    EXPECT_EQ(Held(*copy, "Records/Skills/Buffs/Timed.dbr"), nullptr);
}

// One attack falls in the pump inside Give, though it passes 0 ms, and three more follow in the
// 3500 ms of life, which makes four.
TEST_F(BuffTest, ADebuffAttacksOnItsFirstUpdateAndEverySecondInTheCastersName) {
    AttackNotingMonster* host = Host();
    Give(*host, "Records/Skills/Buffs/Curse.dbr", 3500, 77);
    EXPECT_EQ(host->attackers.size(), 1u) << "the first attack on its first update";
    // 36 steps of 100 ms: the 35th leaves 0 ms, which still counts as alive, and the 36th leaves
    // -100 and asks for the removal.
    for (int t = 0; t < 3600; t += 100) host->GetSkillManager().Update(100);
    Pump();
    EXPECT_EQ(Held(*host, "Records/Skills/Buffs/Curse.dbr"), nullptr);
    // Two more seconds would add further attacks if the debuff were still at work.
    for (int t = 0; t < 2000; t += 100) host->GetSkillManager().Update(100);
    EXPECT_EQ(host->attackers, (std::vector<uint32_t>{77, 77, 77, 77}));
}

TEST_F(BuffTest, TrapResistanceShortensATrapOnTheControllingSide) {
    struct Case {
        const char* resistance;
        int32_t remaining;
        const char* why;
    } cases[] = {
        {"40", 3000, "40 % of 5000 ms taken off"},
        {"0", 5000, "no resistance"},
        {"-10", 5000, "a negative resistance never lengthens it"},
    };
    AddRecord("Records/Skills/Frost.dbr", "Class = SkillBuff_DebufFreeze\nskillMaxLevel = 5");
    for (const Case& c : cases) {
        Monster* host = Host();
        const std::string ward = std::string("Records/Skills/Ward") + c.resistance + ".dbr";
        AddRecord(ward, std::string("Class = Skill_Passive\nskillMaxLevel = 1\ndefensiveTrap = ") + c.resistance);
        // The ward has to be active before the trap is given, because the shortened time is read
        // right after the trap arrives: 5000 less 40 % is 3000.
        Enable(LoadSkill(host->GetSkillManager(), ward, 1));
        Give(*host, "Records/Skills/Buffs/Snare.dbr", 5000);
        SkillBuff* trap = Held(*host, "Records/Skills/Buffs/Snare.dbr");
        ASSERT_NE(trap, nullptr);
        EXPECT_EQ(trap->GetRemainingTime(), c.remaining) << c.why;
        EXPECT_EQ(trap->GetTotalTime(), 5000) << "the total stays as given";
        Give(*host, "Records/Skills/Frost.dbr", 5000);
        EXPECT_EQ(Held(*host, "Records/Skills/Frost.dbr")->GetRemainingTime(), 5000) << "trap resistance is no freeze resistance";
    }
    Monster* copy = Host(100, 100, false);
    AddRecord("Records/Skills/WardCopy.dbr", "Class = Skill_Passive\nskillMaxLevel = 1\ndefensiveTrap = 40");
    // This copy has the same resistance of 40 as the first case, so the full 5000 below shows that
    // the cut depends on the controlling role.
    Enable(LoadSkill(copy->GetSkillManager(), "Records/Skills/WardCopy.dbr", 1));
    copy->GetSkillManager().CreateRemoveSkillBuff(0, "Records/Skills/Buffs/Snare.dbr", 1, "", 0, "", 0, 5000, 0, false);
    EXPECT_EQ(Held(*copy, "Records/Skills/Buffs/Snare.dbr")->GetRemainingTime(), 5000) << "a replica takes the time it is sent";
}

// The result pins the order of the two reductions: 100 less 20 % is 80, less 5 is 75, while
// absorbing first would give 95 less 20 %, or 76.
TEST_F(BuffTest, APlainShieldTakesItsPercentThenItsAbsorptionFromEachQualifyingHit) {
    AddRecord("Records/Skills/Buffs/Guard.dbr",
              "Class = SkillBuff\nskillMaxLevel = 5\ndamageAbsorption = 5\ndamageAbsorptionPercent = 20\n"
              "fireDamageQualifier = 1");
    Monster* host = Host();
    Give(*host, "Records/Skills/Buffs/Guard.dbr", 0);
    SkillBuff* guard = Held(*host, "Records/Skills/Buffs/Guard.dbr");
    ASSERT_NE(guard, nullptr);
    // Cleared so that only the two hits are counted; each writes a percent line and then an
    // absorption line, four in all.
    gEngine->ClearLog();
    EXPECT_FLOAT_EQ(guard->ModifyDamage(100, CombatAttributeType::Fire), 75.0f) << "100 - 20 % - 5";
    EXPECT_FLOAT_EQ(guard->ModifyDamage(100, CombatAttributeType::Fire), 75.0f) << "the absorption is never used up";
    std::vector<LogLine> lines = gEngine->GetLogLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text,
              "^bShield: Reduced (100.000000) Damage by (20.000000%) percent, remaining damage (80.000000)");
    EXPECT_EQ(lines[1].text, "^bShield: Absorbed (5.000000) of (80.000000) damage, max absorption (5.000000)");
    gEngine->ClearLog();
    EXPECT_FLOAT_EQ(guard->ModifyDamage(100, CombatAttributeType::Physical), 100.0f);
    EXPECT_TRUE(gEngine->GetLogLines().empty()) << "a type it does not qualify passes silently";
}

// The edge case's "10 passes the second hit" contradicts the pool's own
// arithmetic: absorption 50 is a per-hit limit, so both hits of 30 are taken
// whole and the pool falls to -10.
TEST_F(BuffTest, APooledShieldTakesWholeHitsUpToItsLimitAndEndsOnceThePoolIsSpent) {
    // With no damage qualifier in the record, the shield takes physical hits too. The one
    // absorption value of 50 is both the limit per hit and the starting pool, which goes from 50
    // to 20 to -10.
    AddRecord("Records/Skills/Buffs/Bubble.dbr",
              "Class = SkillBuff_PassiveShield\nskillMaxLevel = 5\ndamageAbsorption = 50");
    Monster* host = Host();
    Give(*host, "Records/Skills/Buffs/Bubble.dbr", 0);
    auto* bubble = Held<SkillBuff_PassiveShield>(*host, "Records/Skills/Buffs/Bubble.dbr");
    ASSERT_NE(bubble, nullptr);
    EXPECT_FLOAT_EQ(bubble->GetAbsorptionPool(), 50.0f);
    EXPECT_FLOAT_EQ(bubble->ModifyDamage(30, CombatAttributeType::Physical), 0.0f);
    host->GetSkillManager().Update(100);
    EXPECT_EQ(host->GetNumQueuedCommands(), 0u) << "an untimed buff with pool left stays";
    EXPECT_FLOAT_EQ(bubble->ModifyDamage(30, CombatAttributeType::Physical), 0.0f);
    EXPECT_FLOAT_EQ(bubble->GetAbsorptionPool(), -10.0f);
    // Spending the pool does not end the buff by itself; an update has to notice it and queue the
    // removal.
    host->GetSkillManager().Update(1);
    Pump();
    EXPECT_EQ(Held(*host, "Records/Skills/Buffs/Bubble.dbr"), nullptr) << "ended at the next update";
}

// The allies stand 2 to 6 away, all inside the radius of 10, so only the limit and the spread
// budget decide who is infected.
TEST_F(BuffTest, AContagionInfectsUpToItsLimitPerTickUntilItsSpreadsAreSpent) {
    AddRecord("Records/Skills/Buffs/Plague.dbr",
              "Class = SkillBuff_Contageous\nskillMaxLevel = 5\ncontagionMaxSpread = 2\ncontagionLimit = 3\n"
              "contagionRadius = 10\ncontagionInterval = 1\nskillActiveDuration = 4");
    const std::string plague = "Records/Skills/Buffs/Plague.dbr";
    AttackNotingMonster* host = Host();
    std::vector<Monster*> allies;
    for (int i = 0; i < 5; ++i) allies.push_back(Host(102.0f + static_cast<float>(i), 100));
    Give(*allies[0], plague, 0);  // already carries it: skipped without using the limit
    Settle();
    Give(*host, plague, 0);
    // Only the host's manager is given time from here on, as the pump passes 0 ms, so the allies'
    // own copies do not reach a tick. 999 ms falls just short of the interval of 1 second, and the
    // next millisecond completes it.
    host->GetSkillManager().Update(999);
    Pump();
    int carriers = 0;
    for (Monster* ally : allies) carriers += Held(*ally, plague) != nullptr;
    EXPECT_EQ(carriers, 1) << "no tick before the interval";

    host->GetSkillManager().Update(1);
    Pump();
    carriers = 0;
    // Starts at 1 because the first ally's copy was given by hand, with no caster and no time to
    // live, and would fail the checks below.
    for (size_t i = 1; i < allies.size(); ++i)
        if (SkillBuff* caught = Held(*allies[i], plague)) {
            ++carriers;
            EXPECT_EQ(caught->GetCasterId(), host->GetObjectId());
            EXPECT_EQ(caught->GetRemainingTime(), 4000) << "the active duration as time to live";
        }
    EXPECT_EQ(carriers, 3) << "the limit of 3 in one tick, though the budget of 2 ran out";
    EXPECT_FALSE(Held(*host, plague)->GetActiveState().skillTransition) << "no further ticks";
    host->GetSkillManager().Update(1000);
    Pump();
    carriers = 0;
    for (Monster* ally : allies) carriers += Held(*ally, plague) != nullptr;
    // The hand-given copy plus three infections; the fifth ally stays free although it is in range
    // and another whole interval has passed.
    EXPECT_EQ(carriers, 4);
}

// The ally is 1 away, five intervals pass, and both limit and budget are 5, so the radius alone
// holds the spread back.
TEST_F(BuffTest, AContagionOfRadiusZeroNeverSpreads) {
    AddRecord("Records/Skills/Buffs/Still.dbr",
              "Class = SkillBuff_Contageous\nskillMaxLevel = 5\ncontagionMaxSpread = 5\ncontagionLimit = 5\n"
              "contagionRadius = 0\ncontagionInterval = 1");
    Monster* host = Host();
    Monster* ally = Host(101, 100);
    Settle();
    Give(*host, "Records/Skills/Buffs/Still.dbr", 0);
    for (int t = 0; t < 5; ++t) host->GetSkillManager().Update(1000);
    Pump();
    EXPECT_EQ(Held(*ally, "Records/Skills/Buffs/Still.dbr"), nullptr);
}

TEST_F(BuffTest, EachKindAnswersOnlyItsOwnDispel) {
    AddRecord("Records/Skills/Buffs/Bless.dbr", "Class = SkillBuff_Passive\nskillMaxLevel = 5");
    // This record and the next are tried only with the dispel their kind would otherwise answer,
    // so the flag must be what keeps them.
    AddRecord("Records/Skills/Buffs/Vow.dbr", "Class = SkillBuff_Passive\nskillMaxLevel = 5\nnotDispelable = 1");
    AddRecord("Records/Skills/Buffs/Doom.dbr", "Class = SkillBuff_Debuf\nskillMaxLevel = 5\nnotDispelable = 1");
    struct Case {
        const char* record;
        bool buffDispel;
        bool removed;
        const char* why;
    } cases[] = {
        {"Records/Skills/Buffs/Timed.dbr", true, false, "a plain buff ignores both"},
        {"Records/Skills/Buffs/Timed.dbr", false, false, "a plain buff ignores both"},
        {"Records/Skills/Buffs/Bless.dbr", true, true, "a beneficial buff answers the buff dispel"},
        {"Records/Skills/Buffs/Bless.dbr", false, false, "and ignores the debuff dispel"},
        {"Records/Skills/Buffs/Curse.dbr", false, true, "a harmful buff answers the debuff dispel"},
        {"Records/Skills/Buffs/Curse.dbr", true, false, "and ignores the buff dispel"},
        {"Records/Skills/Buffs/Vow.dbr", true, false, "not dispelable"},
        {"Records/Skills/Buffs/Doom.dbr", false, false, "not dispelable"},
    };
    for (const Case& c : cases) {
        Monster* host = Host();
        Give(*host, c.record, 0);
        // Without this check a buff that never arrived would pass for a dispelled one.
        ASSERT_NE(Held(*host, c.record), nullptr);
        c.buffDispel ? host->GetSkillManager().DispelSkillBuffs() : host->GetSkillManager().DispelSkillDeBuffs();
        Pump();
        EXPECT_EQ(Held(*host, c.record) == nullptr, c.removed) << c.record << ": " << c.why;
    }
}

// A chance of 100 takes the luck out of the activation. The command is counted while still queued,
// so the world is not updated after the hit.
TEST_F(BuffTest, AnAttackOnTheOwnerReachesItsOnHitPassive) {
    AddRecord("Records/Skills/Riposte.dbr",
              "Class = Skill_PassiveOnHitBuffSelf\nskillMaxLevel = 1\nonHitActivationChance = 100\n"
              "skillActiveDuration = 2");
    Monster* host = Host();
    Enable(LoadSkill(host->GetSkillManager(), "Records/Skills/Riposte.dbr", 1));
    RandomUniform gen;
    ParametersCombat params(gen);
    host->GetSkillManager().UnderAttack(params);
    EXPECT_EQ(host->GetNumQueuedCommands(), 1u) << "its buff starts through the services";
}

}  // namespace
}  // namespace GAME::test
