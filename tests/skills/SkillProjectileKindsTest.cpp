/*
 * Drives the projectile and negative-buff skills from the moment they are activated to the
 * messages and objects that result. The fixture points the manager at its own recording services,
 * so ActivateNow leaves launches, spawn messages and target lists to inspect instead of sending
 * them. Where the arrival of a message matters, the test hands the recorded data back to the skill
 * through SkillSpawnObject, CreateProjectile or TargetResult. The recordings last for the whole
 * test, so table-driven cases clear the lists they read. The last test runs several kinds through
 * one table to show that a modifier's numbers join the skill's own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Engine/World.h"
#include "Game/core/GameEngine.h"
#include "Game/core/RandomUniform.h"
#include "Game/skills/Skill_AttackBuff.h"
#include "Game/skills/Skill_AttackProjectile.h"
#include "Game/skills/Skill_AttackProjectileAreaEffect.h"
#include "Game/skills/Skill_AttackProjectileBurst.h"
#include "Game/skills/Skill_AttackWeapon.h"
#include "Game/skills/Skill_Modifier.h"
#include "Game/skills/SkillBuff.h"
#include "Game/world/LightOfRaMarker.h"
#include "Game/world/Projectile.h"
#include "tests/skills/ActivatedSkillFixture.h"

namespace GAME::test {
namespace {

// The facing's turn about the up axis, in degrees (0: +z, 90: +x).
float Heading(const WorldCoords& coords) {
    // Only the flat part of the facing axis counts. A facing of +x gives atan2(1, 0), which is 90
    // degrees; results run from -180 to 180, and 57.29578 turns radians into degrees.
    const Vec3& z = coords.GetZAxis();
    return std::atan2(z.x, z.z) * 57.29578f;
}

class ProjectileKinds : public ActivatedSkillTest {
protected:
    // The services are replaced after the base fixture has been set up, so that its own setup
    // cannot put another object back. Skills made from here on report to the spawning recorder.
    void SetUp() override {
        ActivatedSkillTest::SetUp();
        manager.services = &spawning;
        AddRecord("Records/P/Bolt.dbr", "Class = ProjectileBase\n");
    }
    // A ring-family skill of the arc and count, applied where it was decided.
    template <class T>
    T* Volley(const char* cls, float arc, int count, const std::string& extra = "") {
        // A record per shape: profiles are shared by record.
        return Make<T>(std::string("Records/Skills/") + cls + std::to_string(++records) + ".dbr",
                       std::string("Class = ") + cls + "\nskillMaxLevel = 1\nskillProjectileName = Records/P/Bolt.dbr\n" +
                           "projectileLaunchRotation = " + std::to_string(arc) +
                           "\nprojectileLaunchNumber = " + std::to_string(count) + "\n" + extra);
    }
    // Rounds to hundredths of a degree, so that small errors from the rotation maths do not break
    // the exact comparison with the expected headings.
    std::vector<float> Headings(const RecordingServices::Spawn& spawn) const {
        std::vector<float> out;
        for (const WorldCoords& c : spawn.places) out.push_back(std::round(Heading(c) * 100.0f) / 100.0f);
        return out;
    }
    RecordingServices spawning;
    // Raised before use, so the first record of a test ends in 1; the expected log text of the
    // ring test relies on that.
    int records = 0;
};

TEST_F(ProjectileKinds, RingsAndFansSpreadTheirArcFromTheFacing) {
    Monster* caster = Attacker();
    // The arc is centred on the facing and divided by the count, so the far edge is left out. For
    // an arc of 90 and 3 shots the step is 30 from -45, giving -45, -15 and 15. A full circle of 8
    // starts at -180 with a step of 45, so no direction is used twice.
    struct Case {
        const char* cls;
        float arc;
        int count;
        std::vector<float> headings;
        const char* why;
    } cases[] = {
        {"Skill_AttackProjectileRing", 90, 0, {-45}, "a count of 0 fires one projectile at -arc / 2"},
        {"Skill_AttackProjectileFan", 90, 3, {-45, -15, 15}, "three projectiles step arc / 3 from -45"},
        {"Skill_AttackProjectileRing", 360, 8, {180, -135, -90, -45, 0, 45, 90, 135}, "a full ring starts behind"},
    };
    for (const Case& c : cases) {
        spawning.spawns.clear();
        // Both branches need a common pointer type, hence the cast to the base class in the first
        // one. The cast down to SkillActivated on the call is valid because both kinds can be
        // activated.
        Skill* skill = std::string(c.cls) == "Skill_AttackProjectileFan"
                           ? static_cast<Skill*>(Volley<Skill_AttackProjectileFan>(c.cls, c.arc, c.count))
                           : Volley<Skill_AttackProjectileRing>(c.cls, c.arc, c.count);
        static_cast<SkillActivated*>(skill)->ActivateNow(*caster, Name("Hit"), 0, At(0, 0, 0));
        ASSERT_EQ(spawning.spawns.size(), 1u) << c.why << ": one message with every id";
        const auto& spawn = spawning.spawns[0];
        std::vector<float> headings = Headings(spawn);
        // Straight behind can come out as -180 or 180, depending on the sign of a tiny rounding
        // error. Both are the same direction, so one spelling is chosen.
        for (float& h : headings)
            if (h == -180.0f) h = 180.0f;
        EXPECT_EQ(headings, c.headings) << c.why;
        EXPECT_EQ(spawn.ids.size(), c.headings.size()) << c.why;
    }
}

TEST_F(ProjectileKinds, TheRingChargesOnceWhenItsMessageArrivesAndSkipsARecordThatMakesNothing) {
    Monster* caster = Attacker();
    auto* ring = Volley<Skill_AttackProjectileRing>("Skill_AttackProjectileRing", 360, 2, "skillManaCost = 3\n");
    // This is the decision half: a message is recorded, while cost and cooldown wait for
    // SkillSpawnObject.
    ring->ActivateNow(*caster, Name("Hit"), 0, At(0, 0, 0));
    ASSERT_EQ(spawning.spawns.size(), 1u);
    EXPECT_EQ(ring->GetCooldownRemaining(), 0) << "nothing is charged at the decision";
    // Taken by value, so the places, ids and seed stay usable whatever is recorded afterwards.
    auto spawn = spawning.spawns[0];
    // The first id already names a live object, so the record makes nothing under it.
    const uint32_t taken = caster->GetObjectId();
    // Ids and places are matched by position, so replacing the first id spoils the first
    // projectile and leaves the second with its own place.
    const std::vector<uint32_t> ids = {taken, spawn.ids[1]};
    log.Clear();
    ring->SkillSpawnObject(*caster, spawn.origin, 0, spawn.places, ids, spawn.seed);
    // Two projectiles at a cost of 3 would show 6 if each were charged. The charge also stands
    // although the first projectile could not be made.
    EXPECT_EQ(manager.manaSubtracted, 3.0f) << "charged once for every projectile";
    EXPECT_TRUE(log.Contains("Failed to spawn projectile (Records/P/Bolt.dbr) (Records/Skills/Skill_AttackProjectileRing1.dbr)"));
    auto* made = Objects().GetObject<ProjectileBase>(spawn.ids[1]);
    ASSERT_NE(made, nullptr) << "the ring goes on with the next id";
    // The second projectile must use the second place even though nothing was made for the first.
    // A loop that advanced only on success would put it in the wrong spot.
    EXPECT_EQ(made->GetInfo().coords, spawn.places[1]);
    EXPECT_EQ(made->GetInfo().targetPoint, spawn.places[1].GetPosition()) << "aimed at its own launch point";
}

TEST_F(ProjectileKinds, ABurstFiresItsRemainingShotsAfterPausesFromTheGamesGenerator) {
    Monster* caster = Attacker();
    struct Case {
        int count;
        size_t shots;
        const char* why;
    } cases[] = {{1, 1, "one shot: only the first"}, {3, 3, "two more over the following frames"},
                 {0, 1, "a count of 0 still fires the first"}};
    for (const Case& c : cases) {
        // The recorder is shared by the cases, so shots of the previous burst must not be counted.
        spawning.projectiles.clear();
        // The count is part of the path, since cases that shared a record would also share its
        // profile.
        auto* burst = Make<Skill_AttackProjectileBurst>(
            "Records/Skills/Burst" + std::to_string(c.count) + ".dbr",
            "Class = Skill_AttackProjectileBurst\nskillMaxLevel = 1\nprojectileLaunchRotation = 10\n"
            "projectileLaunchNumber = " + std::to_string(c.count) + "\n");
        burst->ActivateNow(*caster, Name("Hit"), 0, At(100, 0, 120));
        // Fifty updates of 10 make 500 in all. The longest burst needs two pauses of at most 100
        // each, so there is ample time, and any shot beyond the expected number would show up too.
        for (int frame = 0; frame < 50; ++frame) burst->Update(*caster, 10);
        EXPECT_EQ(spawning.projectiles.size(), c.shots) << c.why;
        EXPECT_EQ(burst->GetShotsLeft() > 0, false) << c.why;
    }
}

TEST_F(ProjectileKinds, TheBurstsPauseReachesBothEnds) {
    // A fixed seed makes the run repeatable, so whether both ends turn up does not change from one
    // run to the next.
    gGameEngine->GetRandomGen().Seed(1);  // the engine seeds it from the clock
    Monster* caster = Attacker();
    auto* burst = Make<Skill_AttackProjectileBurst>(
        "Records/Skills/Burst.dbr", "Class = Skill_AttackProjectileBurst\nskillMaxLevel = 1\nprojectileLaunchNumber = 2\n");
    bool sawZero = false, sawHundred = false;
    // No update is run between activations, so each pass reads the pause just drawn for the second
    // shot. The loop ends as soon as both 0 and 100 have been seen, with 2000 tries as the limit.
    for (int i = 0; i < 2000 && !(sawZero && sawHundred); ++i) {
        burst->ActivateNow(*caster, Name("Hit"), 0, At(100, 0, 120));
        const int pause = burst->GetTimeToNextShot();
        ASSERT_GE(pause, 0);
        ASSERT_LE(pause, 100);
        sawZero |= pause == 0;
        sawHundred |= pause == 100;
    }
    EXPECT_TRUE(sawZero);
    // A draw that left out its upper end would pass the range checks above and fail here.
    EXPECT_TRUE(sawHundred);
}

TEST_F(ProjectileKinds, TheDebuffProjectileNamesOneRecordPerLevel) {
    AddRecord("Records/Skills/Slow.dbr", "Class = SkillBuff_Debuf\nskillMaxLevel = 9\n");
    // The level picks a name counted from 1: level 2 takes B, level 5 runs past three names and
    // takes C. Level 0 gives an empty name even though the list has one.
    struct Case {
        unsigned int level;
        std::string names;
        std::string expected;
        const char* why;
    } cases[] = {
        {5, "Records/P/A.dbr;Records/P/B.dbr;Records/P/C.dbr", "Records/P/C.dbr", "past the list: its last"},
        {2, "Records/P/A.dbr;Records/P/B.dbr;Records/P/C.dbr", "Records/P/B.dbr", "level 2: the second"},
        {0, "Records/P/A.dbr", "", "level 0: none"},
        {3, "", "", "no names: none"},
    };
    int n = 0;
    for (const Case& c : cases) {
        auto* skill = Make<Skill_AttackProjectileDebuf>(
            "Records/Skills/Debuf" + std::to_string(n++) + ".dbr",
            "Class = Skill_AttackProjectileDebuf\nbuffSkillName = Records/Skills/Slow.dbr\nprojectileNames = " +
                c.names + "\n",
            c.level);
        EXPECT_EQ(skill->GetProjectileName(), c.expected) << c.why;
        // The buff's path is compared in lower case with backslashes, although the record wrote
        // capitals and forward slashes. The projectile name above is kept as written.
        EXPECT_EQ(skill->GetBuffName(), "records\\skills\\slow.dbr") << "normalised as a record path";
    }
}

TEST_F(ProjectileKinds, LightOfRaStrikesEachMarkerWithin40AndNothingWithoutOne) {
    Monster* caster = Attacker();
    auto* light = Make<Skill_RadirovLightOfRa>(
        "Records/Skills/Ra.dbr", "Class = Skill_RadirovLightOfRa\nskillMaxLevel = 1\nskillManaCost = 10\n");
    // Without a marker the skill has nowhere to strike, so it must neither send a projectile nor
    // take the 10 mana.
    light->ActivateNow(*caster, Name("Hit"), 0, At(0, 0, 0));
    EXPECT_TRUE(spawning.projectiles.empty()) << "no marker: nothing sent";
    EXPECT_EQ(manager.manaSubtracted, 0.0f) << "and nothing charged";

    // Seen from a caster at (100, 0, 100), the three markers lie 45, 30 and 10 away. The one out
    // of reach is added first, so that a charge tied to the first listed marker, not the first one
    // struck, would be lost.
    auto* far = Objects().CreateObject<LightOfRaMarker>("LightOfRaMarker");
    gEngine->GetWorld()->AddEntity(far, WorldCoords(At(100, 0, 145)));
    auto* near = Objects().CreateObject<LightOfRaMarker>("LightOfRaMarker");
    gEngine->GetWorld()->AddEntity(near, WorldCoords(At(100, 0, 130)));
    auto* beside = Objects().CreateObject<LightOfRaMarker>("LightOfRaMarker");
    gEngine->GetWorld()->AddEntity(beside, WorldCoords(At(110, 0, 100)));
    EXPECT_FALSE(near->IsVisible()) << "hidden outside the editor";
    Settle();
    // Raises the hit iteration to 1, so the projectile that carries the charge can be told from
    // the others, which carry 0.
    spawning.IncHitIteration();
    light->ActivateNow(*caster, Name("Hit"), 0, At(0, 0, 0));
    ASSERT_EQ(spawning.projectiles.size(), 2u) << "only the markers within 40";
    // The strikes follow the order in which the markers were added and not their distance: the one
    // 30 away comes before the one 10 away.
    EXPECT_EQ(spawning.projectiles[0].aim, near->GetPosition());
    EXPECT_EQ(spawning.projectiles[0].hitIteration, 1u) << "the first marker carries the charge, whatever is listed before it";
    EXPECT_EQ(spawning.launches[0].coords, near->GetCoords());
    EXPECT_EQ(spawning.launches[0].weaponId, 0u) << "no first-projectile mark: no hit sound";
    EXPECT_EQ(spawning.projectiles[1].aim, beside->GetPosition());
    EXPECT_EQ(spawning.projectiles[1].hitIteration, 0u) << "a later marker is not charged again";
}

TEST_F(ProjectileKinds, TheAreaEffectMarksItsFirstProjectileInTheWeaponArgument) {
    Monster* caster = Attacker();
    auto* area = Make<Skill_AttackProjectileAreaEffect>(
        "Records/Skills/Area.dbr",
        "Class = Skill_AttackProjectileAreaEffect\nskillMaxLevel = 1\nskillProjectileName = Records/P/Bolt.dbr\n");
    services.IncHitIteration();
    area->ActivateNow(*caster, Name("Hit"), 0, At(100, 0, 110));
    ASSERT_EQ(spawning.launches.size(), 1u);
    // For this kind the weapon argument is a flag that says first projectile, not the id of an
    // object.
    EXPECT_EQ(spawning.launches[0].weaponId, 1u);
    const uint32_t id = Objects().CreateObjectID();
    // Plays the arrival of the launch by hand, with the flag 1 in the weapon's place and a freshly
    // reserved id, under which the projectile is then looked up.
    area->CreateProjectile(*caster, spawning.launches[0].coords, 0, At(100, 0, 110), 1, id, 7);
    auto* made = Objects().GetObject<ProjectileBase>(id);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetSeed(), 7u);
    // If the flag were passed on as a weapon, the projectile would carry the tag 1 here.
    EXPECT_EQ(made->GetInfo().resultTag, 0u) << "the mark is not a weapon";
}

TEST_F(ProjectileKinds, NegativeBuffsReachATargetWithin20OrTheFoesAroundIt) {
    Monster* caster = Attacker();
    // From a caster at x = 100 the two possible targets stand 15 and 25 away, on either side of
    // the reach of 20. The third foe is 2 from the near one, while the far foe is 10 from it.
    const uint32_t near = Foe(115, 100);
    const uint32_t far = Foe(125, 100);
    const uint32_t beside = Foe(117, 100);
    // Stands 1 from the target, well inside the radius of 3, so leaving it out can only be due to
    // its team.
    Place(116, 100, TeamMinorMonster_Red);  // a friend beside the target
    Settle();
    auto* single = Make<Skill_AttackBuff>("Records/Skills/Hex.dbr", "Class = Skill_AttackBuff\n");
    single->ActivateNow(*caster, Name("Hit"), far, At(0, 0, 0));
    EXPECT_TRUE(spawning.targetResults.empty()) << "beyond 20";
    single->ActivateNow(*caster, Name("Hit"), near, At(0, 0, 0));
    ASSERT_EQ(spawning.targetResults.size(), 1u);
    EXPECT_EQ(spawning.targetResults[0].targets, std::vector<uint32_t>{near});

    // The radius is given in the buff's record and not in the attack's, so the attack has to read
    // it from the buff it applies.
    AddRecord("Records/Skills/Plague.dbr", "Class = SkillBuff_Debuf\nskillMaxLevel = 1\nskillTargetRadius = 3\n");
    auto* radius = Make<Skill_AttackBuffRadius>("Records/Skills/Plagues.dbr",
                                                "Class = Skill_AttackBuffRadius\nbuffSkillName = Records/Skills/Plague.dbr\n");
    radius->ActivateNow(*caster, Name("Hit"), near, At(0, 0, 0));
    ASSERT_EQ(spawning.targetResults.size(), 2u);
    std::vector<uint32_t> hit = spawning.targetResults[1].targets;
    // The search may report the foes in any order. After sorting, the expected list relies on the
    // near foe having the lower id, as it was created before the one beside it.
    std::sort(hit.begin(), hit.end());
    EXPECT_EQ(hit, (std::vector<uint32_t>{near, beside})) << "the foes within the buff's radius of the target";
    EXPECT_EQ(spawning.targetResults[1].at, At(115, 0, 100)) << "reported at the target";
}

// Each kind reads its numbers as the sum over the skill and its modifiers.
TEST_F(ProjectileKinds, AModifiersNumbersReachEveryKind) {
    // The buff's own values, 2 seconds and a radius of 3, are the base to which the modifiers of
    // the radius and time cases add.
    AddRecord("Records/Skills/Stun.dbr", "Class = SkillBuff_Debuf\nskillMaxLevel = 1\nskillActiveDuration = 2\n"
                                         "skillTargetRadius = 3\n");
    enum class Probe { Ring, Burst, Radius, BuffTime, DebuffTime, Piercing, RunAcceleration };
    // The kind holds the class name followed by further record lines, so it can be pasted straight
    // after "Class = ". The expected value is a float for all probes, whether it stands for a
    // count, a time or a percentage.
    struct Case {
        Probe probe;
        const char* kind;
        const char* modifier;
        float expected;
        const char* why;
    } cases[] = {
        {Probe::Ring, "Skill_AttackProjectileRing\nprojectileLaunchRotation = 90\nprojectileLaunchNumber = 2",
         "projectileLaunchNumber = 3", 5, "a ring of 2 and 3 more"},
        {Probe::Burst, "Skill_AttackProjectileBurst\nprojectileLaunchNumber = 1",
         "projectileLaunchNumber = 2\nprojectileLaunchRotation = 30", 3, "a burst of 1 and 2 more, spread"},
        {Probe::Radius, "Skill_AttackBuffRadius\nbuffSkillName = Records/Skills/Stun.dbr", "skillTargetRadius = 4",
         2, "the foe 5 from the target lies within 3 + 4"},
        {Probe::BuffTime, "Skill_AttackBuff\nbuffSkillName = Records/Skills/Stun.dbr", "skillActiveDuration = 3",
         5000, "2 s and 3 s"},
        {Probe::DebuffTime,
         "Skill_AttackProjectileDebuf\nbuffSkillName = Records/Skills/Stun.dbr\nprojectileNames = Records/P/Bolt.dbr",
         "skillActiveDuration = 3", 5000, "2 s and 3 s"},
        {Probe::Piercing, "Skill_AttackProjectile\nprojectilePiercing = 10", "projectilePiercing = 15", 25,
         "10 and 15 percent"},
        {Probe::RunAcceleration, "Skill_AttackWeapon\nskillSpeedAcceleration = 1", "skillSpeedAcceleration = 2", 3,
         "1 and 2"},
    };
    Monster* caster = Attacker();
    Monster* target = Place(115, 100, TeamMinorMonster_Orange);
    target->GetSkillManager().SetAsControllingManager();  // it takes buffs through its own services
    // This foe is 5 from the target: out of reach for the buff's radius of 3, within reach for 3 +
    // 4 = 7. Without the modifier the radius case would therefore see 1 target instead of 2.
    Foe(120, 100);
    Settle();
    int n = 0;
    for (const Case& c : cases) {
        const std::string record = "Records/Skills/Kind" + std::to_string(++n) + ".dbr";
        // All kinds are held as SkillActivated, so one loop can drive them and the record's class
        // decides what runs.
        auto* skill = Make<SkillActivated>(record, std::string("Class = ") + c.kind +
                                                       "\nskillMaxLevel = 1\nskillProjectileName = Records/P/Bolt.dbr\n");
        auto* modifier = Make<Skill_Modifier>("Records/Skills/Adds" + std::to_string(n) + ".dbr",
                                              std::string("Class = Skill_Modifier\nskillMaxLevel = 1\n") + c.modifier);
        // Attached before the skill is used, so the numbers read at activation already include the
        // modifier's.
        skill->AddModifier(modifier->GetObjectId());
        spawning.spawns.clear();
        spawning.projectiles.clear();
        spawning.launches.clear();
        spawning.targetResults.clear();
        // Stays 0 when a probe finds nothing, which then fails the comparison at the end of the
        // loop instead of reading an empty list or a null pointer.
        float seen = 0;
        switch (c.probe) {
            case Probe::Ring:
                skill->ActivateNow(*caster, Name("Hit"), 0, At(0, 0, 0));
                seen = spawning.spawns.empty() ? 0.0f : static_cast<float>(spawning.spawns[0].places.size());
                break;
            case Probe::Burst: {
                skill->ActivateNow(*caster, Name("Hit"), 0, At(100, 0, 120));
                // The later shots leave during these updates. Own count and modifier add up to 1 +
                // 2 = 3, reached within 500 in all.
                for (int frame = 0; frame < 50; ++frame) skill->Update(*caster, 10);
                seen = static_cast<float>(spawning.projectiles.size());
                // The skill's own record sets no rotation, so a later shot that differs from the
                // first by more than 0.01 degrees owes its turn to the modifier's 30. One such
                // shot is enough.
                bool turned = false;
                for (const RecordingServices::Launch& later : spawning.launches)
                    turned |= std::fabs(Heading(later.coords) - Heading(spawning.launches[0].coords)) > 0.01f;
                EXPECT_TRUE(turned) << c.why << ": the later shots spread by the modifier's rotation";
                break;
            }
            case Probe::Radius:
                skill->ActivateNow(*caster, Name("Hit"), target->GetObjectId(), At(0, 0, 0));
                seen = spawning.targetResults.empty() ? 0.0f : static_cast<float>(spawning.targetResults[0].targets.size());
                break;
            case Probe::BuffTime:
            case Probe::DebuffTime: {
                // Applies the buff to the target directly, as if the result message had arrived,
                // so range and search play no part in the two time cases.
                skill->TargetResult(*caster, {target->GetObjectId()}, caster->GetCoords(), 1, 0, false);
                gEngine->GetWorld()->Update(0);  // the buff's command
                const auto* buff = Objects().GetObject<SkillBuff>(
                    target->GetSkillManager().FindSkillId("Records/Skills/Stun.dbr"));
                // The remaining time is in milliseconds: 2 s from the buff and 3 s from the
                // modifier make 5000. It is read before any more time passes, as the world update
                // above had a step of 0.
                seen = buff ? static_cast<float>(buff->GetRemainingTime()) : 0.0f;
                // Two cases put the same buff on the same target. Taking it off keeps the second
                // from finding the buff left by the first.
                target->GetSkillManager().CreateRemoveSkillBuff(0, "Records/Skills/Stun.dbr", 0, "", 0, "", 0, 0, 0, false);
                target->GetSkillManager().GetSkillServices()->Dead();  // forgets the buffs it sent
                break;
            }
            case Probe::Piercing: {
                const uint32_t id = Objects().CreateObjectID();
                // Creates the projectile under a known id and reads the chance stored in it, so
                // the sum of 10 and 15 is checked where a hit would use it.
                skill->CreateProjectile(*caster, caster->GetCoords(), 0, At(100, 0, 120), 0, id, 7);
                const auto* made = Objects().GetObject<ProjectileBase>(id);
                seen = made ? made->GetInfo().piercingChance : 0.0f;
                break;
            }
            case Probe::RunAcceleration:
                // This value is asked of the skill itself, with no activation needed: 1 + 2 = 3.
                seen = skill->GetRunSpeedAcceleration();
                break;
        }
        EXPECT_FLOAT_EQ(seen, c.expected) << c.kind << ": " << c.why;
    }
}

}  // namespace
}  // namespace GAME::test
