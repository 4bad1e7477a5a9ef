/*
 * Checks how damage over time and timed levels are gathered, merged, spent and copied to replicas.
 * AddDamage and AddFixedDamage collect a pending attack until EndAttack merges it into entries:
 * rate entries keyed by type and attacker, held entries by type alone. Update then spends the
 * schedules in ticks of a tenth of a second, taking life for rate entries and keeping held levels
 * in force. For replication, entries become runs of value and count, pass through a packet buffer
 * and are applied to another character's manager, with limits checked both on reading and on
 * applying.
 */
#include "Game/attributes/DurationDamageManager.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Engine/NetPacketBuffer.h"
#include "Game/characters/Character.h"
#include "tests/attributes/CombatTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

using C = CombatAttributeType;

// Drives the manager of a plain Character held by value, with no records or spawning. The tests on
// it look at schedules and levels, not at life lost; those that need life use the fixture with a
// spawned target.
class DurationDamageManagerTest : public EngineTest {
protected:
    // A missing entry makes at() throw, so the test fails instead of reading past the end. The
    // reference points into the entry and must not be kept across a call that may remove it, such
    // as Clear or Update.
    const std::vector<float>& Schedule(size_t index) { return dot().GetRateEntries().at(index)->GetSchedule(); }
    DurationDamageManager& dot() { return owner.GetDurationDamageMgr(); }

    Character owner;
};

// Builds an expected schedule from pairs of count and value: {{2, 1.5f}, {1, 0.5f}} gives 1.5,
// 1.5, 0.5. As count and value differ in type, insert resolves to its fill overload and not to the
// one taking two iterators.
std::vector<float> Ticks(std::initializer_list<std::pair<int, float>> runs) {
    std::vector<float> ticks;
    for (auto [count, value] : runs) ticks.insert(ticks.end(), count, value);
    return ticks;
}

// A rate is given per second and stored per tick. 10 for 2 s is 20 ticks of 1.0, and 5 for 4 s is
// 40 ticks of 0.5; within one attack they add up to 20 ticks of 1.5 and 20 of 0.5.
TEST_F(DurationDamageManagerTest, OneAttackAddsUpAndLaterAttacksLiftTheSchedule) {
    dot().AddDamage(C::Fire, 10, 2);
    dot().AddDamage(C::Fire, 5, 4);
    EXPECT_TRUE(Schedule(0).empty()) << "pending until the attack ends";
    dot().EndAttack();
    ASSERT_EQ(dot().GetRateEntries().size(), 1u);
    EXPECT_EQ(Schedule(0), Ticks({{20, 1.5f}, {20, 0.5f}}));

    // This attack alone is 60 ticks of 1.0. Against the stored schedule the larger value counts
    // for each tick: 1.5 stays for the first 20, 1.0 replaces 0.5 for the next 20, and the last 20
    // extend the entry.
    dot().AddDamage(C::Fire, 10, 6);
    dot().EndAttack();
    EXPECT_EQ(Schedule(0), Ticks({{20, 1.5f}, {20, 1.0f}, {20, 1.0f}})) << "per tick the stronger wins";
}

// Both attackers act within one attack, as EndAttack is called once at the end. Poison still
// splits into an entry for each attacker, while the two slows share one entry whose attacker id is
// 0. Their levels add up on the first tick, 20 + 30 = 50, and a type without an entry reads as 0.
TEST_F(DurationDamageManagerTest, RateEntriesPerAttackerHeldEntriesPerType) {
    dot().SetAttacker(1);
    dot().AddDamage(C::Poison, 10, 1);
    dot().AddFixedDamage(C::RunSpeed, 20, 1);
    dot().SetAttacker(2);
    dot().AddDamage(C::Poison, 10, 1);
    dot().AddFixedDamage(C::RunSpeed, 30, 2);
    dot().EndAttack();
    EXPECT_EQ(dot().GetRateEntries().size(), 2u);
    ASSERT_EQ(dot().GetHeldEntries().size(), 1u);
    EXPECT_EQ(dot().GetHeldEntries()[0]->GetAttackerId(), 0u);
    EXPECT_EQ(dot().GetFixedDamage(C::RunSpeed), 50.0f);
    EXPECT_EQ(dot().GetFixedDamage(C::AttackSpeed), 0.0f);
    EXPECT_TRUE(dot().IsPoisoned());
    dot().Clear();
    EXPECT_FALSE(dot().IsPoisoned());
}

// A zero amount, a negative duration and a negative level add nothing, and neither does a call
// made while the owner is invincible. The one surviving entry comes from the 0.05 s fire added
// before that: the amount and duration are positive, so the entry exists although its schedule is
// empty.
TEST_F(DurationDamageManagerTest, RefusesNothingToAddAndInvincibleOwners) {
    dot().AddDamage(C::Fire, 0, 3);
    dot().AddDamage(C::Fire, 10, -1);
    dot().AddDamage(C::Fire, 10, 0.05f);  // half a tick: an entry without ticks
    dot().AddFixedDamage(C::Stun, -1, 3);
    owner.SetInvincible(true);
    dot().AddDamage(C::Cold, 10, 3);
    dot().AddFixedDamage(C::Stun, 1, 3);
    dot().EndAttack();
    ASSERT_EQ(dot().GetRateEntries().size(), 1u);
    EXPECT_TRUE(Schedule(0).empty());
    EXPECT_TRUE(dot().GetHeldEntries().empty());
}

}  // namespace
}  // namespace GAME::test

namespace GAME::test {
namespace {

// Ticks over time, on a fighter with life to lose.
class DamageOverTimeTest : public CombatTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, since Spawn relies on the world it prepares. The
        // target's 1000 life is far more than the schedules here take, so no tick is cut short by
        // death.
        CombatTest::SetUp();
        target = Spawn("Records/Target.dbr", "Class = Fighter\ncharacterLife = 1000\ncharacterMana = 100\n");
        ASSERT_NE(target, nullptr);
    }
    DurationDamageManager& dot() { return target->GetDurationDamageMgr(); }
    // Life lost in each of n frames of ms.
    std::vector<float> Frames(int n, int ms) {
        std::vector<float> lost;
        for (int i = 0; i < n; ++i) {
            // The loss is the difference around one Update, so when several ticks fall due in a
            // frame they show up as one sum.
            float before = target->GetCurrentLife();
            dot().Update(ms);
            lost.push_back(before - target->GetCurrentLife());
        }
        return lost;
    }

    Fighter* target = nullptr;
};

// 10 per second for 3 s is 30 ticks of 1.0. With frames of 60 ms the time reaches 120 ms in the
// second frame, which spends one tick and carries 20 ms over; 20 + 60 + 60 = 140 ms brings the
// next one in the fourth.
TEST_F(DamageOverTimeTest, TheFirstTickFallsDueAfterMoreThanATenthOfASecond) {
    dot().AddDamage(C::Fire, 10, 3);
    dot().EndAttack();
    EXPECT_EQ(dot().GetRateEntries()[0]->GetSchedule(), Ticks({{30, 1.0f}}));
    EXPECT_EQ(Frames(4, 60), (std::vector<float>{0.0f, 1.0f, 0.0f, 1.0f})) << "due at 120 ms, then at 240 ms";
    EXPECT_EQ(target->calls.fired.front(), C::Fire);
    // Ticks report their damage type to the target but do not count as hits received.
    EXPECT_EQ(target->GetPlayStats().GetHitsReceived(), 0u);
}

TEST_F(DamageOverTimeTest, FramesOfExactlyATenthGiveTwoTicksEveryOtherFrame) {
    dot().AddDamage(C::Poison, 10, 3);
    dot().EndAttack();
    EXPECT_EQ(Frames(4, 100), (std::vector<float>{0.0f, 2.0f, 0.0f, 2.0f}));
}

// The attacker id decides how separate attacks combine. With the same id they merge into one entry
// by the stronger tick; with different ids each keeps its own entry and both take life in the same
// tick.
TEST_F(DamageOverTimeTest, ALaterAttackBySomeoneElseAddsUp) {
    struct Case {
        uint32_t secondAttacker;
        size_t entries;
        float firstTicks;
        const char* why;
    };
    const Case cases[] = {
        {1, 1, 2.0f, "the same attacker: per tick the stronger, 1.0"},
        {2, 2, 3.0f, "another attacker: 1.0 + 0.5 per tick"},
    };
    for (const Case& c : cases) {
        dot().Clear();
        dot().SetAttacker(1);
        dot().AddDamage(C::Fire, 10, 3);
        dot().EndAttack();
        dot().SetAttacker(c.secondAttacker);
        dot().AddDamage(C::Fire, 5, 6);
        dot().EndAttack();
        ASSERT_EQ(dot().GetRateEntries().size(), c.entries) << c.why;
        if (c.entries == 1) {
            EXPECT_EQ(dot().GetRateEntries()[0]->GetSchedule(), Ticks({{30, 1.0f}, {30, 0.5f}}));
        }
        // firstTicks is the sum of two ticks, hence the halving. Frames of 110 ms spend one tick
        // each, the second one at 10 + 110 = 120 ms. This holds as well if the 20 ms left by the
        // previous case were carried into the next.
        EXPECT_FLOAT_EQ(Frames(2, 110)[1], c.firstTicks / 2) << c.why;
    }
}

// The first Update of 10 ms is too short for a tick, yet it already starts the effects. The next
// brings the time to 410 ms, four ticks, which uses up all three schedules, the longest being the
// freeze of 0.4 s.
TEST_F(DamageOverTimeTest, HeldLevelsShowTheirEffectsAndEndThem) {
    dot().AddFixedDamage(C::Stun, 1, 0.2f);
    dot().AddFixedDamage(C::Freeze, 1, 0.4f);
    dot().AddDamage(C::Cold, 10, 0.3f);
    dot().EndAttack();
    dot().Update(10);
    EXPECT_EQ(dot().GetInvoluntaryEffect(), C::Freeze) << "freeze outranks stun";
    EXPECT_EQ(target->calls.involuntaryStarted, (std::vector<C>{C::Freeze}));
    EXPECT_EQ(target->calls.damageStarted, (std::vector<C>{C::Stun, C::Freeze, C::Cold})) << "held entries first";
    dot().Update(400);
    dot().Update(10);
    EXPECT_EQ(dot().GetInvoluntaryEffect(), C::BasePhysical);
    // BasePhysical stands for no involuntary effect. A change of effect reports the outgoing one
    // even then, so BasePhysical is listed as stopped before Freeze.
    EXPECT_EQ(target->calls.involuntaryStopped, (std::vector<C>{C::BasePhysical, C::Freeze}));
    EXPECT_EQ(target->calls.damageStopped.size(), 3u);
    EXPECT_TRUE(dot().GetHeldEntries().empty());
    EXPECT_TRUE(dot().GetRateEntries().empty());
}

TEST_F(DamageOverTimeTest, LeechesFeedTheirAttacker) {
    Fighter* leecher = Spawn("Records/Leecher.dbr", "Class = Fighter\ncharacterLife = 100\ncharacterMana = 100\n");
    // The leecher is first brought down to 50 life and 50 mana, so that it has room to gain. One
    // tick then moves 10 / 10 = 1 life and 20 / 10 = 2 mana, giving 51 and 52.
    leecher->GetCombatManager().ApplyDamage(50, PlayStatsDamageType(1, 6), C::Fire);
    leecher->GetCharacterBio().AddManaFast(-50);
    // The attacker is known to the manager by object id alone, so the leecher must be a spawned
    // object for the gain to reach it.
    dot().SetAttacker(leecher->GetObjectId());
    dot().AddDamage(C::LifeLeech, 10, 1);
    dot().AddDamage(C::ManaLeech, 20, 1);
    dot().EndAttack();
    dot().Update(110);
    EXPECT_FLOAT_EQ(target->GetCurrentLife(), 999.0f);
    EXPECT_FLOAT_EQ(leecher->GetCurrentLife(), 51.0f);
    EXPECT_FLOAT_EQ(leecher->GetCurrentMana(), 52.0f);
    EXPECT_FLOAT_EQ(target->GetCharacterBio().GetManaDrainStore(), 2.0f) << "the leeched mana drains away";
}

// The fire lasts 30 s, or 300 ticks, so it cannot have run out by itself. The entry is still there
// 249 ms after ImDying and is gone at 249 + 1 = 250 ms.
TEST_F(DamageOverTimeTest, DyingClearsEverythingAQuarterSecondLater) {
    dot().AddDamage(C::Fire, 10, 30);
    dot().EndAttack();
    target->GetCombatManager().ImDying();
    dot().Update(249);
    EXPECT_EQ(dot().GetRateEntries().size(), 1u);
    dot().Update(1);
    EXPECT_TRUE(dot().GetRateEntries().empty());
}

TEST_F(DurationDamageManagerTest, ALongScheduleAdvancesTickByTick) {
    // 3000 ticks whose values change from tick to tick, as a replica lays them
    // out; the level in force is always the value of the next tick to come.
    std::vector<DurationDamageInfo> runs;
    // The values run from 1 to 97 and start over, so neighbouring ticks differ and none is 0.
    // Being off by a single tick would show at once, and small whole numbers compare exactly as
    // floats.
    auto value = [](size_t tick) { return static_cast<float>(tick % 97 + 1); };
    for (size_t tick = 0; tick < 3000; ++tick) runs.push_back({value(tick), 1.0f});
    // A replica goes straight into the entries, so no EndAttack is needed before Update.
    dot().SetFixedDamageReplica({{static_cast<uint32_t>(C::AttackSpeed), runs}});
    size_t spent = 0;
    int elapsed = 0;
    for (int frame = 0; spent < 3000; ++frame) {
        int ms = 60 + frame % 250;  // one to three ticks fall due, or none
        dot().Update(ms);
        elapsed += ms;
        // Mirrors the manager's clock: nothing at 100 ms or less, otherwise one tick for each full
        // 100 ms, with the remainder carried over. For example, 99 + 60 = 159 ms spends one tick
        // and leaves 59.
        if (elapsed > 100) {
            spent += static_cast<size_t>(elapsed / 100);
            elapsed %= 100;
        }
        const auto& held = dot().GetHeldEntries();
        // A frame may overshoot the end, and 3000 - spent would then wrap around as an unsigned
        // number. An entry that is used up is removed, so held[0] must not be read either.
        if (spent >= 3000) {
            EXPECT_TRUE(held.empty());
            break;
        }
        ASSERT_EQ(held.size(), 1u);
        ASSERT_EQ(held[0]->GetScheduleLength(), 3000 - spent) << frame;
        ASSERT_EQ(dot().GetFixedDamage(C::AttackSpeed), value(spent)) << frame;
        // From time to time the schedule itself is checked as well as its reported length. Its
        // last value has to stay that of tick 2999, which is 2999 % 97 + 1 = 90, so ticks are
        // taken from the front.
        if (frame % 100 == 0) {
            const std::vector<float>& schedule = held[0]->GetSchedule();
            ASSERT_EQ(schedule.size(), 3000 - spent);
            EXPECT_EQ(schedule.back(), value(2999));
        }
    }
}

// The wire form of one record: type 6, attacker 0x11223344, two runs
// (1.0 twice, 2.0 once), every field little-endian.
const std::vector<uint8_t> kReplicaBytes = {
    0x01, 0x00, 0x00, 0x00,                          // one record
    0x06, 0x00, 0x00, 0x00, 0x44, 0x33, 0x22, 0x11,  // type, attacker
    0x02, 0x00, 0x00, 0x00,                          // two runs
    0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40,  // 1.0 x 2.0
    0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x80, 0x3F,  // 2.0 x 1.0
};

// The local schedule keeps the zero tick between the runs, but GetDamageReplica leaves that run
// out. The receiver thus gets 1, 1, 2 instead of 1, 1, 0, 2, and its last tick comes one tick
// earlier.
TEST_F(DamageOverTimeTest, AReplicaTravelsAsPositiveRuns) {
    dot().SetDamageReplica({{6, 0x11223344, {{1.0f, 2.0f}, {0.0f, 1.0f}, {2.0f, 1.0f}}}});
    EXPECT_EQ(dot().GetRateEntries()[0]->GetSchedule(), (std::vector<float>{1.0f, 1.0f, 0.0f, 2.0f}));
    std::vector<DurationDamageReplication> out;
    dot().GetDamageReplica(out);
    NetPacketOutBuffer buffer;
    DurationDamageReplication::WriteList(buffer, out);
    EXPECT_EQ(buffer.GetBytes(), kReplicaBytes);

    NetPacketInBuffer in(buffer.GetBytes());
    std::vector<DurationDamageReplication> received;
    ASSERT_TRUE(DurationDamageReplication::ReadList(in, received));
    Fighter replica;
    replica.GetDurationDamageMgr().SetDamageReplica(received);
    ASSERT_EQ(replica.GetDurationDamageMgr().GetRateEntries().size(), 1u);
    const auto& entry = *replica.GetDurationDamageMgr().GetRateEntries()[0];
    EXPECT_EQ(entry.GetSchedule(), (std::vector<float>{1.0f, 1.0f, 2.0f}));
    EXPECT_EQ(entry.GetAttackerId(), 0x11223344u);
    EXPECT_EQ(entry.GetType(), C::Fire);
}

// A held level is stored as given and not split over the ticks: 30 for 0.2 s stays at 30. Its
// equal ticks travel as one run, so the size is the record count, the type, the run count and 8
// bytes for the run, 20 in all.
TEST_F(DamageOverTimeTest, HeldLevelsTravelWithoutAttacker) {
    dot().AddFixedDamage(C::RunSpeed, 30, 0.2f);
    dot().EndAttack();
    std::vector<FixedDurationDamageReplication> out;
    dot().GetFixedDamageReplica(out);
    NetPacketOutBuffer buffer;
    FixedDurationDamageReplication::WriteList(buffer, out);
    EXPECT_EQ(buffer.GetSize(), 4u + 4u + 4u + 8u);
    NetPacketInBuffer in(buffer.GetBytes());
    std::vector<FixedDurationDamageReplication> received;
    ASSERT_TRUE(FixedDurationDamageReplication::ReadList(in, received));
    Fighter replica;
    replica.GetDurationDamageMgr().SetFixedDamageReplica(received);
    EXPECT_EQ(replica.GetDurationDamageMgr().GetFixedDamage(C::RunSpeed), 30.0f);
}

// Each bad record is followed by a good one of type 7, which has to survive. A record with
// unacceptable values is dropped alone, and ReadList still returns true because the layout of the
// list is intact.
TEST_F(DamageOverTimeTest, ReplicasAPeerMayNotSendAreDropped) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        std::vector<DurationDamageInfo> runs;
        const char* why;
    };
    // Ticks are summed over the whole record, as in 30000 + 30000 = 60000. In the last case the
    // counts are all 0, so it is the number of runs and not the number of ticks that gets it
    // refused.
    const Case cases[] = {
        {{{1.0f, -1.0f}}, "a negative count"},
        {{{1.0f, inf}}, "an endless count"},
        {{{1.0f, std::nanf("")}}, "a count that is no number"},
        {{{inf, 1.0f}}, "a value that is no finite number"},
        {{{1.0f, kMaxReplicaTicks + 1.0f}}, "more ticks than an hour"},
        {{{1.0f, 30000.0f}, {2.0f, 30000.0f}}, "too many ticks in all"},
        {std::vector<DurationDamageInfo>(kMaxReplicaRuns + 1, {1.0f, 0.0f}), "too many runs"},
    };
    for (const Case& c : cases) {
        log.Clear();
        Fighter replica;
        replica.GetDurationDamageMgr().SetDamageReplica({{6, 1, c.runs}, {7, 1, {{2.0f, 3.0f}}}});
        ASSERT_EQ(replica.GetDurationDamageMgr().GetRateEntries().size(), 1u) << c.why;
        EXPECT_EQ(replica.GetDurationDamageMgr().GetRateEntries()[0]->GetType(), C::Poison) << c.why;
        EXPECT_TRUE(log.Contains("refused")) << c.why;

        // The same on the wire: the record is read past and left out.
        NetPacketOutBuffer buffer;
        FixedDurationDamageReplication::WriteList(buffer, {{6, c.runs}, {7, {{2.0f, 3.0f}}}});
        NetPacketInBuffer in(buffer.GetBytes());
        std::vector<FixedDurationDamageReplication> received;
        ASSERT_TRUE(FixedDurationDamageReplication::ReadList(in, received)) << c.why;
        ASSERT_EQ(received.size(), 1u) << c.why;
        EXPECT_EQ(received[0].type, 7u);
    }
}

TEST_F(DamageOverTimeTest, ReplicasBeyondTheBoundsLeaveWhatIsHeld) {
    // What the replica holds already: a slow of 30 for 2 s and poison of attacker 1.
    const uint32_t slow = static_cast<uint32_t>(C::AttackSpeed);
    const uint32_t poison = static_cast<uint32_t>(C::Poison);
    dot().SetFixedDamageReplica({{slow, {{30.0f, 20.0f}}}});
    dot().SetDamageReplica({{poison, 1, {{2.0f, 30.0f}}}});
    // Taken as copies, because the entries are compared with them after each refused replica. No
    // Update runs in this test, so any difference would come from the replica.
    const std::vector<float> slowBefore = dot().GetHeldEntries()[0]->GetSchedule();
    const std::vector<float> poisonBefore = dot().GetRateEntries()[0]->GetSchedule();
    ASSERT_EQ(slowBefore.size(), 20u);
    const float speed = target->GetCombatManager().GetAttackSpeed(100);
    ASSERT_FLOAT_EQ(speed, 70.0f);

    std::vector<FixedDurationDamageReplication> manyHeld(kMaxReplicaRecords + 1, {slow, {{10.0f, 1.0f}}});
    std::vector<DurationDamageReplication> manyRates;
    // The <= makes one record more than the limit. Each has its own attacker id, so if the list
    // were accepted the new entries would show in the entry count.
    for (uint32_t i = 0; i <= kMaxReplicaRecords; ++i) manyRates.push_back({poison, 100 + i, {{1.0f, 1.0f}}});
    struct Case {
        std::vector<DurationDamageReplication> rates;
        std::vector<FixedDurationDamageReplication> held;
        const char* line;
        const char* why;
    };
    // A replica for an existing entry adds its ticks to those already there. kMaxReplicaTicks - 10
    // is allowed by itself, but with the 20 ticks held it exceeds the limit by 10; the poison case
    // does the same with 30 held.
    const Case cases[] = {
        {manyRates, {}, "list refused", "more records than a list may hold"},
        {{}, manyHeld, "list refused", "more held records than a list may hold"},
        {{}, {{slow, {{-500.0f, 10.0f}}}}, "negative value", "a negative slow would speed the character up"},
        {{{poison, 1, {{-1.0f, 10.0f}}}}, {}, "negative value", "negative damage"},
        {{}, {{47, {{10.0f, 10.0f}}}}, "unknown type", "no kind has the number 47"},
        {{{0xFFFFFFFF, 1, {{1.0f, 10.0f}}}}, {}, "unknown type", "nor this one"},
        {{}, {{slow, {{30.0f, kMaxReplicaTicks - 10.0f}}}}, "would hold more than",
         "the entry already holds 20 ticks"},
        {{{poison, 1, {{2.0f, kMaxReplicaTicks - 20.0f}}}}, {}, "would hold more than",
         "the entry already holds 30 ticks"},
    };
    for (const Case& c : cases) {
        log.Clear();
        // In each case one of the two lists is empty. Applying an empty list must leave the
        // existing entries alone, just as the refused one does.
        dot().SetDamageReplica(c.rates);
        dot().SetFixedDamageReplica(c.held);
        EXPECT_TRUE(log.Contains(c.line)) << c.why;
        ASSERT_EQ(dot().GetHeldEntries().size(), 1u) << c.why;
        ASSERT_EQ(dot().GetRateEntries().size(), 1u) << c.why;
        EXPECT_EQ(dot().GetHeldEntries()[0]->GetSchedule(), slowBefore) << c.why;
        EXPECT_EQ(dot().GetRateEntries()[0]->GetSchedule(), poisonBefore) << c.why;
        EXPECT_EQ(target->GetCombatManager().GetAttackSpeed(100), speed) << c.why;
    }

    // On the wire, a list announcing too many records is refused whole and
    // the list read into keeps what it held.
    NetPacketOutBuffer buffer;
    FixedDurationDamageReplication::WriteList(buffer, manyHeld);
    NetPacketInBuffer in(buffer.GetBytes());
    std::vector<FixedDurationDamageReplication> received = {{slow, {{5.0f, 1.0f}}}};
    log.Clear();
    EXPECT_FALSE(FixedDurationDamageReplication::ReadList(in, received));
    EXPECT_TRUE(log.Contains("list refused"));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].runs[0].value, 5.0f);
}

// Unlike a record with bad values, which is skipped, a list that cannot be read to its end makes
// ReadList return false. The records read before the damage are then discarded too.
TEST_F(DamageOverTimeTest, ADamagedReplicaFailsWholeAndKeepsTheList) {
    // Two good records, then one cut short or with a run count of -1: the
    // good ones must not reach the list either, and what it held stays.
    const DurationDamageReplication good = {6, 7, {{1.0f, 2.0f}}};
    const FixedDurationDamageReplication goodHeld = {static_cast<uint32_t>(C::RunSpeed), {{30.0f, 2.0f}}};
    for (bool negative : {false, true}) {
        // The third record ends after its type (and attacker), or announces -1 runs.
        NetPacketOutBuffer rates;
        rates.Add32Bit(3);
        good.Write(rates);
        good.Write(rates);
        rates.Add32Bit(6);
        rates.Add32Bit(0);
        if (negative) rates.Add32Bit(0xFFFFFFFF);
        NetPacketInBuffer in(rates.GetBytes());
        std::vector<DurationDamageReplication> received = {{7, 1, {{5.0f, 1.0f}}}};
        log.Clear();
        EXPECT_FALSE(DurationDamageReplication::ReadList(in, received)) << negative;
        // Records are numbered from 0 in the log, so the third is record 2.
        EXPECT_TRUE(log.Contains("record 2 of 3 unreadable")) << negative;
        ASSERT_EQ(received.size(), 1u) << negative;
        EXPECT_EQ(received[0].type, 7u);
        EXPECT_EQ(received[0].runs[0].value, 5.0f);

        NetPacketOutBuffer held;
        held.Add32Bit(3);
        goodHeld.Write(held);
        goodHeld.Write(held);
        held.Add32Bit(6);
        if (negative) held.Add32Bit(0xFFFFFFFF);
        NetPacketInBuffer heldIn(held.GetBytes());
        std::vector<FixedDurationDamageReplication> heldReceived = {{7, {{5.0f, 1.0f}}}};
        EXPECT_FALSE(FixedDurationDamageReplication::ReadList(heldIn, heldReceived)) << negative;
        ASSERT_EQ(heldReceived.size(), 1u) << negative;
        EXPECT_EQ(heldReceived[0].type, 7u);
    }

    // Cuts into the count of the last run, leaving one of its four bytes. The first run is
    // complete, but no part of the record may reach the list.
    std::vector<uint8_t> shortened(kReplicaBytes.begin(), kReplicaBytes.end() - 3);
    NetPacketInBuffer in(shortened);
    std::vector<DurationDamageReplication> received;
    EXPECT_FALSE(DurationDamageReplication::ReadList(in, received));
    EXPECT_TRUE(received.empty());
}

}  // namespace
}  // namespace GAME::test
