/*
 * Checks which targets an activated skill picks, what it launches and what it reports. The skills
 * run against the fixture's recording manager and services, so results are read from lists of
 * target reports and projectiles, not from damage done. Foes have to be placed and then settled by
 * a world update before a search can find them. Flags on the manager choose the situation, such as
 * a ranged weapon or a side that does not decide hits. The later tests cover the projectile
 * objects, spell aiming and the camera shake event.
 */
#include "Game/skills/SkillActivated.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Engine/EventManager.h"
#include "Game/core/MathUtility.h"
#include "Game/items/Weapon.h"
#include "Game/quests/GameEvents.h"
#include "Game/skills/SkillActivatedSpell.h"
#include "Game/skills/Skill_AttackWeapon.h"
#include "Game/world/Projectile.h"
#include "tests/skills/ActivatedSkillFixture.h"

namespace GAME::test {
namespace {

class MeleeSweep : public ActivatedSkillTest {
protected:
    // Angle and number are part of the record name, so sweeps with different settings do not share
    // a record.
    Skill_AttackWeapon* Sweep(int angle, int number) {
        std::string record = "Records/Skills/Sweep" + std::to_string(angle) + "_" + std::to_string(number) + ".dbr";
        return Make<Skill_AttackWeapon>(record, "Class = Skill_AttackWeapon\nskillMaxLevel = 1\nskillTargetAngle = " +
                                                    std::to_string(angle) + "\nskillTargetNumber = " +
                                                    std::to_string(number) + "\n");
    }
    // Five foes within 3.0 ahead of the attacker at (100, 100), one behind it.
    void FiveAhead() {
        // The widest pair, 0.8 aside and 2.5 ahead, is about 18 degrees off, well inside a
        // 90-degree cone. The ids are stored in order of creation, and the comparison with a
        // sorted list below relies on them rising.
        for (auto [dx, dz] : {std::pair{0.0f, 1.5f}, {0.5f, 2.0f}, {-0.5f, 2.0f}, {0.8f, 2.5f}, {-0.8f, 2.5f}})
            ahead.push_back(Foe(100 + dx, 100 + dz));
        behind = Foe(100, 98);
        Settle();
    }
    static bool Has(const std::vector<uint32_t>& list, uint32_t id) {
        return std::find(list.begin(), list.end(), id) != list.end();
    }
    std::vector<uint32_t> ahead;
    uint32_t behind = 0;
};

TEST_F(MeleeSweep, ASweepCutsToItsNumberAndKeepsTheTarget) {
    Monster* attacker = Attacker();
    FiveAhead();
    const WorldVec3 point = At(100, 0, 102);

    ASSERT_TRUE(Sweep(90, 3)->ExecuteMeleeAttack(*attacker, ahead[0], point, 7));
    // Refers into the services' list, so it is checked before the next attack adds another report.
    const auto& three = services.targetResults.back();
    ASSERT_EQ(three.targets.size(), 3u);
    // The cone holds all five, the target among them. The target is taken out, two others are kept
    // and it goes back in at the end, so it is neither cut nor listed twice.
    EXPECT_EQ(three.targets.back(), ahead[0]) << "the target, after two others from the cone";
    EXPECT_EQ(std::count(three.targets.begin(), three.targets.end(), ahead[0]), 1);
    EXPECT_FALSE(Has(three.targets, behind));
    EXPECT_EQ(three.value, 7u) << "the weapon travels with the report";
    EXPECT_TRUE(three.flag) << "melee";
    EXPECT_LE(three.seed, 0xFFFFu);

    ASSERT_TRUE(Sweep(90, 0)->ExecuteMeleeAttack(*attacker, ahead[0], point, 0));
    // A copy, because it is sorted: the order in which the search finds the foes is not part of
    // what is tested.
    auto all = services.targetResults.back().targets;
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, ahead) << "number 0: every foe in the cone plus the target, once each";

    // The target uses up the only place, so nobody from the cone is added.
    ASSERT_TRUE(Sweep(90, 1)->ExecuteMeleeAttack(*attacker, ahead[3], point, 0));
    EXPECT_EQ(services.targetResults.back().targets, std::vector<uint32_t>{ahead[3]}) << "one: the target alone";

    // Without a target there is no place to reserve, and the three come from the cone alone.
    ASSERT_TRUE(Sweep(90, 3)->ExecuteMeleeAttack(*attacker, 0, point, 0));
    EXPECT_EQ(services.targetResults.back().targets.size(), 3u) << "no target: cut to the number";
}

TEST_F(MeleeSweep, APlainAttackHitsTheFirstFoeInANarrowCone) {
    Monster* attacker = Attacker();
    uint32_t near = Foe(100, 101.5f);
    uint32_t further = Foe(100, 102.2f);
    Foe(101.5f, 101.5f);  // 45 degrees off: outside the 10-degree cone
    Settle();
    // Target 0 forces a search. An angle of 0 does not mean an empty cone but the narrow one of a
    // plain attack, and a number of 0 does not widen it to several foes.
    ASSERT_TRUE(Sweep(0, 0)->ExecuteMeleeAttack(*attacker, 0, At(100, 0, 103), 0));
    const auto& hit = services.targetResults.back().targets;
    ASSERT_EQ(hit.size(), 1u);
    // Both foes are straight ahead, and either may come first in the search.
    EXPECT_TRUE(hit[0] == near || hit[0] == further);
}

TEST_F(MeleeSweep, ATargetOutOfReachIsDroppedAndNothingIsSent) {
    Monster* attacker = Attacker();
    // The centres are 3.6 apart and the bodies take up 1.0 of that. With the 3.5 used below, the
    // two cases lie on either side of the reach: 2.5 still hits, 2.6 does not.
    uint32_t far = Foe(100, 103.6f);  // 2.6 between the edges
    uint32_t reachable = Foe(200, 203.5f);
    Settle();
    auto* plain = Sweep(0, 0);
    EXPECT_FALSE(plain->ExecuteMeleeAttack(*attacker, far, At(100, 0, 103.6f), 0));
    EXPECT_TRUE(services.targetResults.empty());

    // Also makes this monster the manager's parent. It stands far from the first pair, so neither
    // foe can be mistaken for the other.
    Monster* other = Attacker(200, 200);
    EXPECT_TRUE(plain->ExecuteMeleeAttack(*other, reachable, At(200, 0, 203.5f), 0)) << "2.5 between the edges";
    // The same attack that has just succeeded, so the refusal is due to this flag alone, and the
    // count stays at 1.
    manager.controlling = false;
    EXPECT_FALSE(plain->ExecuteMeleeAttack(*other, reachable, At(200, 0, 203.5f), 0)) << "not the deciding side";
    EXPECT_EQ(services.targetResults.size(), 1u);
}

TEST_F(ActivatedSkillTest, ARadiusAttackSearchesOnlyNearTheCaster) {
    Monster* attacker = Attacker();
    uint32_t target = Foe(110, 100);
    uint32_t beside = Foe(126, 100);
    uint32_t nearPoint = Foe(112, 100);
    Settle();
    auto* skill = Make<Skill_AttackWeapon>("Records/Skills/Blast.dbr",
                                           "Class = Skill_AttackWeapon\nskillMaxLevel = 1\nskillTargetRadius = 3\n");
    // Radius 3 around x 111 reaches from 108 to 114. It takes in the foes at 110 and 112 but not
    // the one at 126; the target is moved to the end of the list.
    ASSERT_TRUE(skill->ExecuteRadiusAttack(*attacker, target, At(111, 0, 100)));
    EXPECT_EQ(services.targetResults.back().targets, (std::vector<uint32_t>{nearPoint, target}))
        << "the foes around the point, then the target";
    // Radius 3 around x 125 would take in the foe at 126. It is missing from the report because
    // the point is too far from the caster for a search.
    ASSERT_TRUE(skill->ExecuteRadiusAttack(*attacker, target, At(125, 0, 100)));
    EXPECT_EQ(services.targetResults.back().targets, std::vector<uint32_t>{target})
        << "a point 25 away: no search, only the target";
    (void)beside;
}

class RangedAttack : public ActivatedSkillTest {
protected:
    void SetUp() override {
        ActivatedSkillTest::SetUp();
        manager.ranged = true;
    }
    // The number counts all projectiles of a launch, so 1 means no extra ones.
    Skill_AttackWeapon* Volley(int n) {
        return Make<Skill_AttackWeapon>("Records/Skills/Volley.dbr", "Class = Skill_AttackWeapon\nskillMaxLevel = 1\n"
                                                                     "skillProjectileNumber = " +
                                                                         std::to_string(n) + "\n");
    }
};

TEST_F(RangedAttack, ExtraProjectilesSpreadNearThePointAndOnlyTheFirstPays) {
    Monster* attacker = Attacker();
    Settle();
    auto* skill = Volley(3);
    // Raises the iteration to 1, so the paying launch can be told from the free ones, which carry
    // 0.
    services.IncHitIteration();  // the hit event of the action
    const WorldVec3 point = At(100, 0, 130);
    skill->ActivateNow(*attacker, Name("RightHandHit"), 0, point);
    ASSERT_EQ(services.projectiles.size(), 3u);
    EXPECT_EQ(services.projectiles[0].aim, point);
    EXPECT_EQ(services.projectiles[0].hitIteration, 1u) << "the launch that pays";
    for (size_t i = 1; i < 3; ++i) {
        // The extra aims are scattered, so the test checks limits, not values: up to 2 to each
        // side, and from 0.8 below the point up to its height but not above it.
        const Vec3 off = services.projectiles[i].aim - point;
        EXPECT_LE(std::fabs(off.x), 2.0f);
        EXPECT_LE(std::fabs(off.z), 2.0f);
        EXPECT_GE(off.y, -0.8f);
        EXPECT_LE(off.y, 0.0f);
        EXPECT_EQ(services.projectiles[i].hitIteration, 0u) << "free";
        EXPECT_EQ(services.projectiles[i].targetId, 0u);
    }
}

TEST_F(RangedAttack, ExtraProjectilesGoToFoesBesideThePoint) {
    Monster* attacker = Attacker();
    uint32_t target = Foe(100, 120);
    uint32_t beside = Foe(100.5f, 120);
    Settle();
    // Two projectiles and two foes near the point. The one 0.5 beside it gets the first and the
    // target the last, so both are hit when there are enough projectiles.
    Volley(2)->ActivateNow(*attacker, Name("Hit"), target, At(100, 0, 120));
    ASSERT_EQ(services.projectiles.size(), 2u);
    EXPECT_EQ(services.projectiles[0].targetId, beside) << "the foes within 1.0 first";
    EXPECT_EQ(services.projectiles[1].targetId, target);
    EXPECT_EQ(services.projectiles[1].aim, Objects().GetObject<Character>(target)->GetCoords().GetPosition());
}

TEST_F(RangedAttack, AProjectileReportIsFreeAndNeedsALiveAttacker) {
    Monster* attacker = Attacker();
    auto* skill = Volley(1);
    ProjectileInfo info;
    info.ownerId = attacker->GetObjectId();
    info.resultTag = 5;
    // Without this the iteration would be 0 anyway, and the check below would not show that
    // projectile reports are free.
    services.IncHitIteration();
    // The targets are passed on as given; 9 and 10 need not be real objects here.
    skill->TargetInformation(info, WorldCoords(At(1, 0, 1)), {9, 10});
    ASSERT_EQ(services.targetResults.size(), 1u);
    EXPECT_EQ(services.targetResults[0].hitIteration, 0u);
    EXPECT_EQ(services.targetResults[0].targets, (std::vector<uint32_t>{9, 10}));
    EXPECT_EQ(services.targetResults[0].value, 5u) << "the launching weapon";
    EXPECT_FALSE(services.targetResults[0].flag);
    // No object has this id, so the skill cannot find the attacker and adds no second report.
    info.ownerId = 12345;
    skill->TargetInformation(info, WorldCoords(At(1, 0, 1)), {9});
    EXPECT_EQ(services.targetResults.size(), 1u) << "an attacker that is gone reports nothing";
}

TEST_F(RangedAttack, AWeaponWhoseProjectileCannotBeMadeIsLogged) {
    Monster* attacker = Attacker();
    AddRecord("Records/Items/Bow.dbr", "Class = WeaponHunting_Bow\nbasicProjectileName = Records/P/Missing.dbr\n");
    auto* bow = Objects().CreateObjectFromFile<Weapon>("Records/Items/Bow.dbr");
    ASSERT_NE(bow, nullptr);
    // The projectile's record was not added, so it cannot be made. The log line names both the
    // projectile and the weapon, which shows which item's data to look at.
    Volley(1)->CreateProjectile(*attacker, attacker->GetCoords(), 0, At(100, 0, 120), bow->GetObjectId(),
                                Objects().CreateObjectID(), 3);
    EXPECT_TRUE(log.Contains("Failed to spawn ranged projectile (Records/P/Missing.dbr) (Records/Items/Bow.dbr)"));
}

TEST_F(RangedAttack, AProjectileLaunchCarriesTheSkillAndItsAttacker) {
    Monster* attacker = Attacker();
    AddRecord("Records/P/Arrow.dbr", "Class = ProjectileBase\n");
    AddRecord("Records/Items/Bow2.dbr",
              "Class = WeaponHunting_Bow\nbasicProjectileName = Records/P/Arrow.dbr\npiercingProjectile = 15\n");
    auto* bow = Objects().CreateObjectFromFile<Weapon>("Records/Items/Bow2.dbr");
    auto* skill = Make<Skill_AttackWeapon>("Records/Skills/Pierce.dbr",
                                           "Class = Skill_AttackWeapon\nskillMaxLevel = 1\nprojectilePiercing = 10\n");
    // Reserved before the launch and handed in, so that the projectile can be found afterwards
    // under an id known in advance.
    const uint32_t id = Objects().CreateObjectID();
    skill->CreateProjectile(*attacker, attacker->GetCoords(), 77, At(100, 0, 120), bow->GetObjectId(), id, 3);
    auto* projectile = Objects().GetObject<ProjectileBase>(id);
    ASSERT_NE(projectile, nullptr) << "made under the reported id";
    EXPECT_EQ(projectile->GetInfo().skillId, skill->GetObjectId());
    EXPECT_EQ(projectile->GetInfo().ownerId, attacker->GetObjectId());
    EXPECT_EQ(projectile->GetInfo().targetId, 77u);
    EXPECT_EQ(projectile->GetInfo().resultTag, bow->GetObjectId());
    // 10 from the skill and 15 from the bow add up to 25.
    EXPECT_FLOAT_EQ(projectile->GetInfo().piercingChance, 25.0f) << "the level's and the weapon's";
}

// Notes where the spell's hit was aimed.
class AimedSpell : public SkillActivatedSpell {
public:
    // Replaces the effect of the spell, so that what remains to be seen is the target and point
    // HitAction has settled on.
    void ActivateNow(Character&, const Name&, uint32_t target, const WorldVec3& point) override {
        aims.emplace_back(target, point);
    }
    std::vector<std::pair<uint32_t, WorldVec3>> aims;
};

TEST_F(ActivatedSkillTest, ASpellLeadsOnlyWhenTheLeadPointLiesInTheWorld) {
    Monster* attacker = Attacker();
    uint32_t target = Foe(100, 120);
    AimedSpell spell;
    // Made directly and not from a record, so the manager and level that Make would set are given
    // by hand.
    spell.SetManager(&manager);
    spell.SetSkillLevel(1);
    Character& victim = *Objects().GetObject<Character>(target);

    // The lead data is handed over at the start and used at the hit, so StartAction has to come
    // before HitAction.
    spell.StartAction(*attacker, target, At(1, 0, 1), 0, TargetLeadingData{1, attacker->GetObjectId(), target});
    spell.HitAction(*attacker, Name("Hit"), target, At(1, 0, 1));
    ASSERT_EQ(spell.aims.size(), 1u);
    EXPECT_EQ(spell.aims[0].first, target) << "no projectile to lead with: at the target";

    ProjectileLeadInputs inputs;
    // Both positions are path positions, the same kind for attacker and target. If either
    // character were looked up in vain there would be nothing to lead with, as the unknown target
    // id below shows by returning false.
    ASSERT_TRUE(GatherProjectileLeadInputs(attacker->GetObjectId(), target, inputs));
    EXPECT_EQ(inputs.targetPosition, victim.GetPathPosition());
    EXPECT_EQ(inputs.attackerPosition, attacker->GetPathPosition());
    EXPECT_FALSE(GatherProjectileLeadInputs(attacker->GetObjectId(), 12345, inputs));
}

TEST_F(ActivatedSkillTest, TheCameraShakesOnlyForARecordedDuration) {
    struct Heard : EventHandlerInterface {
        void HandleEvent(const GameEvent* event) override {
            // The cast holds because the handler is registered for this one event name;
            // registering it for another would make it wrong.
            auto& shake = static_cast<const GameEvent_CameraShake&>(*event);
            got.emplace_back(shake.duration, shake.amplitude);
        }
        std::vector<std::pair<float, float>> got;
    } heard;
    Singleton<EventManager>::Get()->Register(GameEvent_CameraShake::kName, &heard);
    Make<Skill_AttackWeapon>("Records/Skills/Quake.dbr",
                             "Class = Skill_AttackWeapon\ncameraShakeDurationSecs = 0.25\ncameraShakeAmplitude = 3\n")
        ->CameraShake();
    Make<Skill_AttackWeapon>("Records/Skills/Still.dbr",
                             "Class = Skill_AttackWeapon\ncameraShakeDurationSecs = 0.0001\n")
        ->CameraShake();
    // The handler lives on the stack, and the event manager was given its address, so it must be
    // taken out before the test ends.
    Singleton<EventManager>::Get()->UnRegister(GameEvent_CameraShake::kName, &heard);
    // 0.25 s are sent as 250 ms. The second skill's 0.0001 s is not zero but still too short to
    // send an event, so there is a single entry.
    EXPECT_EQ(heard.got, (std::vector<std::pair<float, float>>{{250.0f, 3.0f}}));
}

}  // namespace
}  // namespace GAME::test
