/*
 * Drives defensive wall and utility skills through their cast and their effect as two separate
 * steps. A cast only leaves messages in a RecordingServices object; the test inspects them and
 * then calls the skill's own handler, such as SkillSpawnObject, CreateProjectile or TargetResult,
 * to carry the effect out. This split lets a test look at the state between asking and applying.
 * Effects on targets are read from DispelTarget, a monster that logs what reaches it. Apply must
 * follow a cast that recorded a spawn, since it replays the latest one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/DynamicObstacle.h"
#include "Engine/World.h"
#include "Game/attributes/ParametersCombat.h"
#include "Game/characters/Monster.h"
#include "Game/core/GameEngine.h"
#include "Game/items/Bonus.h"
#include "Game/skills/Skill_AttackProjectileAreaEffect.h"
#include "Game/skills/Skill_DefensiveWall.h"
#include "Game/skills/Skill_Utility.h"
#include "Game/world/DezarezDropZone.h"
#include "Game/world/Projectile.h"
#include "tests/skills/ActivatedSkillFixture.h"
#include "tests/support/SkillSupport.h"

namespace GAME::test {

// Records what a dispel, a faux attack or a bonus does to it.
class DispelTarget : public Monster {
    // Registers the class together with GAME_DEFINE_CLASS below, which is what lets Target create
    // it by its name.
    GAME_DECLARE_CLASS()
public:
    // Logs the attack and reports success without passing it on to Monster, so a target stays
    // unharmed and the attacker and mana cost can be compared exactly.
    bool TakeAttack(ParametersCombat& params) override {
        attackers.push_back(params.attackerId);
        manaCosts.push_back(params.manaCost);
        return true;
    }
    void DispelSkillBuffs() override { ++buffsDispelled; }
    void DispelSkillDeBuffs() override { ++debuffsDispelled; }
    // Returns 0 and starts no aura. The method is const, which is why the list it writes to has to
    // be mutable.
    uint32_t AddAura(const std::string& name, bool, int) const override {
        auras.push_back(name);
        return 0;
    }
    // Keeps only the life points, with one entry per call, so a bonus given twice shows up as two
    // entries.
    void TakeBonus(const Bonus& bonus, bool, PlayStatsLifeType) override { bonusLife.push_back(bonus.lifePoints); }

    std::vector<uint32_t> attackers;
    std::vector<float> manaCosts;
    int buffsDispelled = 0, debuffsDispelled = 0;
    mutable std::vector<std::string> auras;
    std::vector<float> bonusLife;
};
GAME_DEFINE_CLASS(DispelTarget, Monster)

namespace {

// Degrees about the up axis of the point seen from the centre.
float Bearing(const WorldVec3& centre, const WorldVec3& p) {
    // With x as the first argument of atan2, 0 degrees points along +z and the angle grows towards
    // +x. A point at (4, 0, 4) from the centre has a bearing of 45.
    const Vec3 d = p - centre;
    return std::atan2(d.x, d.z) * 57.29578f;
}
// Signed difference folded into the range above -180 up to and including 180, so bearings can be
// compared across the wrap. From 170 to -170 the raw difference is -340 and the result is 20.
float Turn(float from, float to) {
    float d = to - from;
    while (d > 180.0f) d -= 360.0f;
    while (d <= -180.0f) d += 360.0f;
    return d;
}

// Shares the wall records, the message recorder and the replay helpers among the tests.
class DefensiveUtility : public ActivatedSkillTest {
protected:
    void SetUp() override {
        ActivatedSkillTest::SetUp();
        // Sends the skills' messages to this fixture's recorder. Without it the tests would find
        // nothing in spawning to inspect or replay.
        manager.services = &spawning;
        AddRecord("Records/Test/WallController.dbr", "Class = RecordingControllerMonster\n");
        AddRecord("Records/Creatures/Wall.dbr",
                  "Class = Monster\ncontroller = Records/Test/WallController.dbr\ncharacterLife = 100\n");
    }
    // Builds a one-level wall skill that costs 4 mana. The extra lines carry what a test varies:
    // rings, spacing, distances and time to live.
    Skill_DefensiveWall* Wall(const std::string& extra, const char* path = "Records/Skills/Wall.dbr") {
        return Make<Skill_DefensiveWall>(path, "Class = Skill_DefensiveWall\nskillMaxLevel = 1\nskillManaCost = 4\n"
                                               "spawnObjects = Records/Creatures/Wall.dbr\n" + extra);
    }
    template <class S>
    void Apply(S& skill, Character& caster) {
        // Takes the latest message, so at least one spawn must have been recorded; back() on an
        // empty vector is undefined.
        const auto& s = spawning.spawns.back();
        // Hands the recorded places and ids back to the skill. An empty id list is a valid message
        // too: the timed test uses it to make the walls fall.
        skill.SkillSpawnObject(caster, s.origin, 0, s.places, s.ids, s.seed);
        Settle();  // the walls' controllers take them over
    }
    // Takes x and z only and puts the target at height 0. The minor team decides whether it counts
    // as friend or foe: the tests use Red for friends of the caster and Orange for foes.
    DispelTarget* Target(float x, float z, TeamMinorMonster minor) {
        auto* made = Objects().CreateObject<DispelTarget>("DispelTarget");
        made->SetTeam(TeamManager::BuildTeam(TeamMajor_Monster, minor));
        gEngine->GetWorld()->AddEntity(made, WorldCoords(At(x, 0, z)));
        return made;
    }
    // Goes by id because a released wall may no longer exist. A failed lookup counts as not alive,
    // so no test holds a pointer to a wall that is gone.
    static bool Alive(uint32_t id) {
        const Character* c = Singleton<ObjectManager>::Get()->GetObject<Character>(id);
        return c && c->IsAlive();
    }
    RecordingServices spawning;
};

// ---- Walls ----

TEST_F(DefensiveUtility, RingsOfWallsStepBySpacingAndEachRingStartsHalfASpacingOnFurtherOut) {
    Monster* caster = Attacker();
    auto* wall = Wall("spawnObjectsNumberOfRings = 2\nspawnObjectsSpacingAngle = 90\n"
                      "spawnObjectsDistanceInnerCircle = 4\nspawnObjectsDistanceIncrement = 2\n");
    // The aim point is the region's origin, yet the distances below are measured from the caster,
    // so this also shows that the rings are centred on the caster.
    wall->ActivateNow(*caster, Name("Hit"), 0, At(0, 0, 0));
    ASSERT_EQ(spawning.spawns.size(), 1u);
    const auto& places = spawning.spawns[0].places;
    ASSERT_EQ(places.size(), 8u) << "360 / 90 = 4 walls per ring";
    const WorldVec3 centre = caster->GetPosition();
    // The step is measured and only its size is checked, so the ring may run either way round. The
    // later cases are written as multiples of this signed value.
    const float step = Turn(Bearing(centre, places[0].GetPosition()), Bearing(centre, places[1].GetPosition()));
    EXPECT_NEAR(std::fabs(step), 90.0f, 0.01f);
    struct Case {
        size_t index;
        float distance, turnFromFirst;
        // Four walls at 90 degrees put index 3 at 270 degrees, which Turn folds to minus one step.
        // The second ring has a radius of 4 + 2 = 6 and starts half a step on, at 45 degrees, so
        // its second wall is at 45 + 90 = 135, or 1.5 steps.
        const char* why;
    } cases[] = {{0, 4 * std::sqrt(2.0f), 0, "the first ring starts at (radius, 0, radius)"},
                 {3, 4 * std::sqrt(2.0f), -step, "four walls close the first ring"},
                 {4, 6 * std::sqrt(2.0f), step / 2, "the second ring: grown by the increment, 45 degrees on"},
                 {5, 6 * std::sqrt(2.0f), step * 1.5f, "and stepping as the first"}};
    for (const Case& c : cases) {
        EXPECT_NEAR((places[c.index].GetPosition() - centre).Length(), c.distance, 0.001f) << c.why;
        EXPECT_NEAR(Turn(Bearing(centre, places[0].GetPosition()), Bearing(centre, places[c.index].GetPosition())),
                    c.turnFromFirst, 0.01f)
            << c.why;
    }
}

// The record leaves the spacing angle out. There is then no 360 / spacing to work with, and three
// rings give three walls.
TEST_F(DefensiveUtility, ASpacingOf0PlacesOneWallPerRing) {
    Monster* caster = Attacker();
    auto* wall = Wall("spawnObjectsNumberOfRings = 3\nspawnObjectsDistanceInnerCircle = 4\n");
    wall->ActivateNow(*caster, Name("Hit"), 0, At(0, 0, 0));
    ASSERT_EQ(spawning.spawns.size(), 1u);
    EXPECT_EQ(spawning.spawns[0].ids.size(), 3u);
}

TEST_F(DefensiveUtility, ANewCastReleasesTheOldWallsBeforePlacingTheNew) {
    Monster* caster = Attacker();
    auto* wall = Wall("spawnObjectsNumberOfRings = 1\nspawnObjectsSpacingAngle = 180\n"
                      "spawnObjectsDistanceInnerCircle = 3\n");
    wall->ActivateNow(*caster, Name("Hit"), 0, At(0, 0, 0));
    Apply(*wall, *caster);
    // Copied before the second cast, because that cast replaces the skill's list and the old ids
    // are still needed to see that those walls fell.
    const std::vector<uint32_t> old = wall->GetWalls();
    ASSERT_EQ(old.size(), 2u);
    // One cast at a cost of 4. The total is a running sum, so a second charge for the same cast
    // would show as 8.
    EXPECT_EQ(manager.manaSubtracted, 4.0f) << "paid when the walls are placed";
    wall->ActivateNow(*caster, Name("Hit"), 0, At(0, 0, 0));
    Apply(*wall, *caster);
    for (uint32_t id : old) EXPECT_FALSE(Alive(id)) << "the old walls fell";
    ASSERT_EQ(wall->GetWalls().size(), 2u);
    for (uint32_t id : wall->GetWalls()) EXPECT_TRUE(Alive(id)) << "the new walls stand";
    auto* standing = Objects().GetObject<Monster>(wall->GetWalls()[0]);
    EXPECT_TRUE(TeamManager::IsFriend(*standing, *caster));
}

// Covers the failed placement: no message goes out, no mana is taken and the wall list stays
// empty.
TEST_F(DefensiveUtility, WithNoAcceptedPointNothingIsPlacedOrPaid) {
    Monster* caster = Attacker();
    // A sphere of radius 40 reaches well past the inner ring, whose walls stand about 5.7 from the
    // centre.
    DynamicObstacle blocker(region, Sphere(Vec3(100, 0, 100), 40.0f));
    blocker.Attach();
    auto* wall = Wall("spawnObjectsNumberOfRings = 2\nspawnObjectsSpacingAngle = 90\n"
                      "spawnObjectsDistanceInnerCircle = 4\n");
    wall->ActivateNow(*caster, Name("Hit"), 0, At(0, 0, 0));
    EXPECT_TRUE(spawning.spawns.empty());
    EXPECT_EQ(manager.manaSubtracted, 0.0f);
    EXPECT_TRUE(wall->GetWalls().empty());
    blocker.Detach();
}

TEST_F(DefensiveUtility, TimedWallsFallWhenTheirTimeRunsOut) {
    Monster* caster = Attacker();
    auto* wall = Wall("spawnObjectsNumberOfRings = 1\nspawnObjectsSpacingAngle = 180\n"
                      "spawnObjectsDistanceInnerCircle = 3\nspawnObjectsTimeToLive = 0.5\n");
    wall->ActivateNow(*caster, Name("Hit"), 0, At(0, 0, 0));
    Apply(*wall, *caster);
    const std::vector<uint32_t> walls = wall->GetWalls();
    // The time to live is 0.5 s, or 500 ms. This update uses 400 of it, and the next one uses the
    // remaining 100 and triggers the message.
    wall->Update(*caster, 400);
    EXPECT_EQ(spawning.spawns.size(), 1u) << "100 ms left";
    wall->Update(*caster, 100);
    ASSERT_EQ(spawning.spawns.size(), 2u) << "the time ran out: an empty message";
    EXPECT_TRUE(spawning.spawns[1].ids.empty());
    // Time goes on after the expiry but before the message is applied. The skill must not send a
    // second one in that gap.
    wall->Update(*caster, 100);
    EXPECT_EQ(spawning.spawns.size(), 2u) << "asked once";
    // Replays the empty message recorded last, with no new walls to place, and the standing ones
    // fall.
    Apply(*wall, *caster);
    for (uint32_t id : walls) EXPECT_FALSE(Alive(id));
    EXPECT_TRUE(wall->GetWalls().empty());
    EXPECT_EQ(manager.manaSubtracted, 4.0f) << "the fall costs nothing";
}

// ---- Utility ----

TEST_F(DefensiveUtility, ARefreshEndsOrShortensEveryOtherCooldownButNeverItsOwn) {
    // The refresh times are per level: 0 at level 1 and 4 at level 2. The bolt starts at 10000 ms,
    // so level 2 leaves 10000 - 4000 = 6000.
    AddRecord("Records/Skills/Bolt.dbr", "Class = SkillActivated\nskillMaxLevel = 1\nskillCooldownTime = 10\n");
    AddRecord("Records/Skills/Refresh.dbr",
              "Class = Skill_RefreshCooldown\nskillMaxLevel = 2\nskillCooldownTime = 30;30\nrefreshTime = 0;4\n");
    struct Case {
        unsigned int level;
        int boltAfter;
        const char* why;
    } cases[] = {{1, 0, "a refresh time of 0 ends every cooldown"}, {2, 6000, "4 s off the 10 s cooldown"}};
    for (const Case& c : cases) {
        // Each case gets a new owner, so no cooldown or skill level carries over from the case
        // before.
        Monster* owner = Attacker();
        SkillManager& skills = owner->GetSkillManager();
        auto* bolt = Objects().GetObject<Skill>(LoadSkill(skills, "Records/Skills/Bolt.dbr", 1));
        auto* refresh =
            Objects().GetObject<Skill_RefreshCooldown>(LoadSkill(skills, "Records/Skills/Refresh.dbr", c.level));
        ASSERT_NE(bolt, nullptr);
        ASSERT_NE(refresh, nullptr);
        // Both cooldowns have to be running before the cast, otherwise an untouched one could not
        // be told from one that was ended.
        bolt->StartCooldown();
        refresh->StartCooldown();
        refresh->ActivateNow(*owner, Name("Hit"), 0, At(0, 0, 0));
        EXPECT_EQ(bolt->GetCooldownRemaining(), c.boltAfter) << c.why;
        EXPECT_EQ(refresh->GetCooldownRemaining(), 30000) << c.why << ": its own cooldown stays";
        // Asks the skill directly to end its cooldown. The 30000 ms must stay even here, so the
        // protection does not depend on the cast passing over its own skill.
        refresh->EndCooldown(0);
        EXPECT_EQ(refresh->GetCooldownRemaining(), 30000) << "nothing shortens it";
    }
}

TEST_F(DefensiveUtility, ADropSkillUsesTheNameAtEachProjectilesIdModuloTheNameCount) {
    Monster* caster = Attacker();
    for (const char* name : {"A", "B", "C"})
        AddRecord(std::string("Records/P/") + name + ".dbr", "Class = ProjectileBase\n");
    // The name list holds an empty entry between A and B. It is not counted as a name, so three
    // names remain and the id is taken modulo 3.
    auto* drop = Make<Skill_DropProjectileTelekinesis>(
        "Records/Skills/Drop.dbr",
        "Class = Skill_DropProjectileTelekinesis\nskillMaxLevel = 1\n"
        "skillProjectileName = Records/P/A.dbr;;Records/P/B.dbr;Records/P/C.dbr\nnumProjectiles = 5\n");
    drop->ActivateNow(*caster, Name("Hit"), 0, At(0, 0, 0));
    ASSERT_EQ(spawning.launches.size(), 5u);
    // Ids from a multiple of 3 give the names in the order 0, 1, 2, 0, 1.
    uint32_t id = Objects().CreateObjectID();
    while (id % 3 != 0) id = Objects().CreateObjectID();
    const char* expected[] = {"Records/P/A.dbr", "Records/P/B.dbr", "Records/P/C.dbr", "Records/P/A.dbr",
                              "Records/P/B.dbr"};
    // Draws a new id after each projectile. The expected order holds only while each id is one
    // above the last.
    for (int i = 0; i < 5; ++i, id = Objects().CreateObjectID()) {
        const auto& launch = spawning.launches[static_cast<size_t>(i)];
        drop->CreateProjectile(*caster, launch.coords, 0, At(0, 0, 0), launch.weaponId, id, 1);
        auto* made = Objects().GetObject<ProjectileBase>(id);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetObjectName(), expected[i]) << "id " << id;
    }
    // An id one past a multiple of 3 starts at the second name.
    while (id % 3 != 1) id = Objects().CreateObjectID();
    drop->CreateProjectile(*caster, spawning.launches[0].coords, 0, At(0, 0, 0), 1, id, 1);
    EXPECT_EQ(Objects().GetObject<ProjectileBase>(id)->GetObjectName(), "Records/P/B.dbr");
}

// Samples the launch point without a zone first and then with one, so the same skill object shows
// both rules.
TEST_F(DefensiveUtility, ADropFallsFromAboveTheNearestDropZoneOrElseAboveTheCaster) {
    Monster* caster = Attacker();
    auto* drop = Make<Skill_DropProjectileTelekinesis>("Records/Skills/Drop.dbr",
                                                       "Class = Skill_DropProjectileTelekinesis\nskillMaxLevel = 1\n");
    const WorldCoords free = drop->GetLaunchPoint(*caster, Name("Hit"));
    const Vec3 d = free.GetPosition() - caster->GetPosition();
    EXPECT_LE(std::fabs(d.x), 10.0f);
    EXPECT_LE(std::fabs(d.z), 10.0f);
    EXPECT_GE(d.y, 14.0f);
    EXPECT_LE(d.y, 34.0f);

    AddRecord("Records/Level/Zone.dbr", "Class = DezarezDropZone\nradius = 2\n");
    auto* zone = Objects().CreateObjectFromFile<DezarezDropZone>("Records/Level/Zone.dbr");
    gEngine->GetWorld()->AddEntity(zone, WorldCoords(At(110, 0, 100)));
    EXPECT_FALSE(zone->IsVisible()) << "invisible in play";
    Settle();
    // Repeated because one point proves little: if offsets were still spread evenly over 10 units
    // each way, a single draw would fall within 2 on both axes about once in 25 times.
    for (int i = 0; i < 20; ++i) {
        const Vec3 z = drop->GetLaunchPoint(*caster, Name("Hit")).GetPosition() - zone->GetPosition();
        ASSERT_LE(std::fabs(z.x), 2.0f) << "the zone's radius replaces the offset";
        ASSERT_LE(std::fabs(z.z), 2.0f);
    }
}

TEST_F(DefensiveUtility, ADispelStripsFriendsOfDebuffsAndAttacksFoesWithItsAura) {
    Monster* caster = Attacker();
    DispelTarget* friendly = Target(103, 100, TeamMinorMonster_Red);
    DispelTarget* foe = Target(105, 100, TeamMinorMonster_Orange);
    Settle();
    auto* dispel = Make<Skill_DispelMagic>(
        "Records/Skills/Dispel.dbr",
        "Class = Skill_DispelMagic\nskillMaxLevel = 1\nskillSpellAura = Records/Auras/Hex.dbr\nskillSpellAuraDuration = 3\n");
    dispel->ActivateNow(*caster, Name("Hit"), friendly->GetObjectId(), At(0, 0, 0));
    ASSERT_EQ(spawning.targetResults.size(), 1u) << "no projectile: a target within 20 is reported";
    // The target list is written by hand instead of replayed, so one call covers a friend and a
    // foe although the cast named only the friend.
    dispel->TargetResult(*caster, {friendly->GetObjectId(), foe->GetObjectId()}, caster->GetCoords(), 5, 0, false);
    struct Case {
        DispelTarget* target;
        int buffs, debuffs;
        size_t attacks, auras;
        const char* why;
    } cases[] = {{friendly, 0, 1, 0, 0, "a friend only loses its debuffs"},
                 {foe, 1, 0, 1, 1, "a foe loses its buffs, is attacked and gets the aura"}};
    // Each row also checks the zeros, so a friend that is attacked or a foe that loses its debuffs
    // fails as well.
    for (const Case& c : cases) {
        EXPECT_EQ(c.target->buffsDispelled, c.buffs) << c.why;
        EXPECT_EQ(c.target->debuffsDispelled, c.debuffs) << c.why;
        EXPECT_EQ(c.target->attackers.size(), c.attacks) << c.why;
        EXPECT_EQ(c.target->auras.size(), c.auras) << c.why;
    }
}

TEST_F(DefensiveUtility, AFauxAttackNamesOnlyItsAttacker) {
    Monster* caster = Attacker();
    DispelTarget* foe = Target(105, 100, TeamMinorMonster_Orange);
    // The mana cost of 7 is there to be missed: if the skill's own numbers were collected, the
    // attack would not arrive with a cost of 0.
    auto* faux = Make<Skill_E3FauxAttack>("Records/Skills/Faux.dbr",
                                          "Class = Skill_E3FauxAttack\nskillMaxLevel = 1\nskillManaCost = 7\n");
    faux->ActivateNow(*caster, Name("Hit"), foe->GetObjectId(), At(0, 0, 0));
    ASSERT_EQ(spawning.targetResults.size(), 1u);
    const auto& r = spawning.targetResults[0];
    // Replays the recorded result unchanged, so the target found by the cast is the one that gets
    // attacked.
    faux->TargetResult(*caster, r.targets, caster->GetCoords(), r.seed, r.value, r.flag);
    ASSERT_EQ(foe->attackers, std::vector<uint32_t>{caster->GetObjectId()});
    EXPECT_EQ(foe->manaCosts[0], 0.0f) << "none of the skill's own numbers are collected";
}

TEST_F(DefensiveUtility, ABonusReachesEachFriendHit) {
    Monster* caster = Attacker();
    DispelTarget* a = Target(103, 100, TeamMinorMonster_Red);
    DispelTarget* b = Target(104, 100, TeamMinorMonster_Red);
    auto* bonus = Make<Skill_GiveBonus>("Records/Skills/Gift.dbr",
                                        "Class = Skill_GiveBonus\nskillMaxLevel = 1\nskillLifeBonus = 30\n");
    // The trailing 0 stands for a target that does not exist. It must not disturb the bonus for
    // the two real ones.
    bonus->TargetResult(*caster, {a->GetObjectId(), b->GetObjectId(), 0}, caster->GetCoords(), 1, 0, false);
    EXPECT_EQ(a->bonusLife, std::vector<float>{30.0f});
    EXPECT_EQ(b->bonusLife, std::vector<float>{30.0f});
}

}  // namespace
}  // namespace GAME::test
