/*
 * Exercises attack skills one update at a time against recording services, so that a test sees
 * exactly when a hit is reported. ActivateNow and Update push reports onto services.targetResults,
 * and the ring and the lightning strike a foe only once such a report is handed back to
 * TargetResult, which Apply does. Foes are placed first, then Settle is called, then the skill is
 * activated, since the ring and the lightning look for their targets on activation. Time is the
 * sum of the milliseconds passed to Update, which makes the limits tested here exact.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/EngineRoots.h"
#include "Game/attributes/ParametersCombat.h"
#include "Game/core/GameEngine.h"
#include "Game/skills/Skill_AttackRadius.h"
#include "Game/skills/Skill_AttackSpell.h"
#include "Game/skills/Skill_AttackSpellChaos.h"
#include "Game/skills/Skill_AttackWeapon.h"
#include "Game/skills/Skill_Modifier.h"
#include "Game/world/Lightning.h"
#include "tests/skills/ActivatedSkillFixture.h"

namespace GAME::test {

// Counts the attacks it takes.
class CountingMonster : public Monster {
    GAME_DECLARE_CLASS()
public:
    // Does not call the base class, so the count is of calls made, not of damage done.
    bool TakeAttack(ParametersCombat&) override {
        ++attacks;
        return true;
    }
    int attacks = 0;
};
GAME_DEFINE_CLASS(CountingMonster, Monster)

namespace {

class AttackKinds : public ActivatedSkillTest {
protected:
    // Orange is the side these skills take for foes. Creation goes by class name, which is why
    // CountingMonster is defined with GAME_DEFINE_CLASS above.
    CountingMonster* Counted(float x, float z) {
        auto* made = Objects().CreateObject<CountingMonster>("CountingMonster");
        made->SetTeam(TeamManager::BuildTeam(TeamMajor_Monster, TeamMinorMonster_Orange));
        gEngine->GetWorld()->AddEntity(made, WorldCoords(At(x, 0, z)));
        return made;
    }
    // Applies the last report on every machine (here: the one).
    template <class S>
    void Apply(S& skill, Character& caster) {
        // Needs at least one report, as back() on an empty container is undefined. Position, seed,
        // value and flag are passed on unchanged, so the skill receives what it sent.
        const auto& r = services.targetResults.back();
        skill.TargetResult(caster, r.targets, WorldCoords(r.at), r.seed, r.value, r.flag);
    }
};

TEST_F(AttackKinds, TheRingHitsEachFoeAsItReachesIt) {
    Monster* caster = Attacker();
    // The caster stands at (100, 100), so this foe is 3 away, the next 5 and the last 8. At 100 ms
    // per unit the ring would touch the first two at 300 and 500 ms, and it stops at 6, short of
    // the last.
    CountingMonster* near = Counted(103, 100);
    CountingMonster* mid = Counted(100, 105);
    Counted(108, 100);  // beyond the full radius: never pending
    Settle();
    auto* ring = Make<Skill_AttackRadius>("Records/Skills/Ring.dbr",
                                          "Class = Skill_AttackRadius\nskillMaxLevel = 1\nskillTargetRadius = 6\n"
                                          "expansionTime = 0.1\n");
    ring->ActivateNow(*caster, Name("Hit"), 0, At(0, 0, 0));
    // Activation reports no hit yet. It announces the active state and lists the foes within 6 as
    // pending.
    ASSERT_EQ(services.activeUpdates.size(), 1u);
    EXPECT_TRUE(services.activeUpdates[0].skillActive);
    EXPECT_EQ(ring->GetPendingTargets().size(), 2u);
    EXPECT_FALSE(ring->SetAvailability(false, false)) << "busy while the ring grows";

    // Its distance becomes 7, past the full radius of 6, after it was listed as pending. Being
    // pending is no promise of a hit: the distance is measured again as the ring grows.
    mid->SetPathPosition(At(100, 0, 107));  // walks out of reach meanwhile
    // Raises the current iteration, so that the 0 expected in the report below is shown to be the
    // ring's own value and not the iteration in force.
    services.IncHitIteration();
    // Runs for t = 100 and 200: two updates, 200 ms in all, radius 2. The foe at 3 is not reached
    // yet.
    for (int t = 100; t < 300; t += 100) ring->Update(*caster, 100);
    EXPECT_TRUE(services.targetResults.empty()) << "radius 2 at 200 ms";
    ring->Update(*caster, 100);
    ASSERT_EQ(services.targetResults.size(), 1u) << "radius 3 at 300 ms";
    EXPECT_EQ(services.targetResults[0].targets, std::vector<uint32_t>{near->GetObjectId()});
    EXPECT_EQ(services.targetResults[0].hitIteration, 0u) << "the ring's reports are free";
    Apply(*ring, *caster);
    EXPECT_EQ(near->attacks, 1);
    // Runs for t = 300, 400 and 500, which takes the total from 300 to 600 ms and the radius from
    // 3 to 6. The foe that walked to 7 is dropped there without a report, and the skill is free
    // for its next use.
    for (int t = 300; t < 600; t += 100) ring->Update(*caster, 100);
    EXPECT_TRUE(ring->GetPendingTargets().empty()) << "dropped at the full radius";
    EXPECT_EQ(services.targetResults.size(), 1u);
    EXPECT_TRUE(ring->SetAvailability(false, false));
}

TEST_F(AttackKinds, ARingWithoutExpansionTimeHitsEveryoneAtOnceAndAnEmptyOneNothing) {
    Monster* caster = Attacker();
    Counted(103, 100);
    Counted(100, 105);
    Settle();
    // The record leaves out expansionTime, so there is no growth to wait for: the first update
    // covers the full radius, and both foes share a single report.
    auto* ring = Make<Skill_AttackRadius>("Records/Skills/Flash.dbr",
                                          "Class = Skill_AttackRadius\nskillMaxLevel = 1\nskillTargetRadius = 6\n");
    ring->ActivateNow(*caster, Name("Hit"), 0, At(0, 0, 0));
    ring->Update(*caster, 1);
    ASSERT_EQ(services.targetResults.size(), 1u);
    EXPECT_EQ(services.targetResults[0].targets.size(), 2u);

    // At (300, 300) no foe is within 6. The same ring is used again, so the report count must stay
    // at the 1 left by the first part.
    Monster* lonely = Attacker(300, 300);
    Settle();
    ring->ActivateNow(*lonely, Name("Hit"), 0, At(0, 0, 0));
    ring->Update(*lonely, 1);
    EXPECT_EQ(services.targetResults.size(), 1u) << "no foes: nothing sent";
    EXPECT_TRUE(ring->SetAvailability(false, false)) << "available again at once";
}

TEST_F(AttackKinds, TheRangeDisplayDrawsTheRingAsItGrowsOnlyWhileSwitchedOn) {
    Monster* caster = Attacker();
    Counted(105, 100);
    Settle();
    auto* ring = Make<Skill_AttackRadius>("Records/Skills/Ring.dbr",
                                          "Class = Skill_AttackRadius\nskillMaxLevel = 1\nskillTargetRadius = 6\n"
                                          "expansionTime = 0.1\n");
    // A reference to the manager's own list, so the Clear below and the later draws show in it
    // without asking again.
    const auto& spheres = gEngine->GetDebugRenderManager().GetSpheres();
    gEngine->GetDebugRenderManager().Clear();
    ASSERT_FALSE(gGameEngine->GetDebugRanges()) << "off until a developer turns it on";
    ring->ActivateNow(*caster, Name("Hit"), 0, At(0, 0, 0));
    ring->Update(*caster, 100);
    EXPECT_TRUE(spheres.empty()) << "off: nothing drawn";

    gGameEngine->SetDebugRanges(true);
    // Starts the ring anew while the first one is still growing. The elapsed time goes back to
    // zero: the next 100 ms give radius 1, where carrying on would have given 2.
    ring->ActivateNow(*caster, Name("Hit"), 0, At(0, 0, 0));
    ring->Update(*caster, 100);
    ring->Update(*caster, 150);
    // One sphere comes from the activation and one from each of the two updates. The last radius
    // is (100 + 150) / 100 = 2.5.
    ASSERT_EQ(spheres.size(), 3u);
    struct Case {
        float radius;
        const char* why;
    } cases[] = {{6.0f, "the search for targets at the full radius"},
                 {1.0f, "100 ms into an expansion time of 100"},
                 {2.5f, "the radius follows the elapsed time, not whole steps"}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(spheres[i].radius, cases[i].radius) << cases[i].why;
        EXPECT_EQ(spheres[i].center, At(100, 0, 100)) << cases[i].why;
    }
    // The switch belongs to the game engine, not to the ring, and is looked at on each update, so
    // a ring already growing stops drawing at once.
    gGameEngine->SetDebugRanges(false);
    ring->Update(*caster, 100);
    EXPECT_EQ(spheres.size(), 3u) << "switched off again";
}

TEST_F(AttackKinds, LightningStrikesEachFoeOnceWhenTheBoltArrives) {
    Monster* caster = Attacker();
    CountingMonster* target = Counted(110, 100);
    CountingMonster* beside = Counted(111, 100);
    Settle();
    // Without a lightningName there is no bolt to wait for, and the hits land on the first update
    // after TargetResult.
    auto* bare = Make<Skill_AttackRadiusLightning>(
        "Records/Skills/Zap.dbr", "Class = Skill_AttackRadiusLightning\nskillMaxLevel = 1\nskillTargetRadius = 3\n");
    // The position given is the target's, and the radius of 3 is measured from there: the second
    // foe is 1 away from it, though 11 from the caster.
    bare->ActivateNow(*caster, Name("Hit"), target->GetObjectId(), target->GetCoords().GetPosition());
    EXPECT_EQ(services.targetResults.back().targets,
              (std::vector<uint32_t>{target->GetObjectId(), beside->GetObjectId()}))
        << "the target once, though it stands in the radius";
    Apply(*bare, *caster);
    EXPECT_EQ(target->attacks, 0) << "not before the next update";
    bare->Update(*caster, 1);
    EXPECT_EQ(target->attacks, 1);
    EXPECT_EQ(beside->attacks, 1);

    AddRecord("Records/FX/Bolt.dbr", "Class = Lightning\n");
    auto* bolted = Make<Skill_AttackRadiusLightning>(
        "Records/Skills/Bolt.dbr", "Class = Skill_AttackRadiusLightning\nskillMaxLevel = 1\nskillTargetRadius = 3\n"
                                   "lightningName = Records/FX/Bolt.dbr\n");
    // The two ways the wait for a bolt can end: its head arrives, or 5000 ms pass. Each pass must
    // add exactly one hit.
    for (bool arrives : {true, false}) {
        bolted->ActivateNow(*caster, Name("Hit"), target->GetObjectId(), target->GetCoords().GetPosition());
        Apply(*bolted, *caster);
        // The bolt exists as soon as TargetResult has returned, before any update.
        auto* bolt = Objects().GetObject<Lightning>(bolted->GetLightningId());
        ASSERT_NE(bolt, nullptr);
        // Hits add up over the whole test, so each pass compares with the count at its own start.
        const int before = target->attacks;
        bolted->Update(*caster, 100);
        EXPECT_EQ(target->attacks, before) << "in flight";
        EXPECT_FALSE(bolted->SetAvailability(false, false));
        if (arrives) {
            // Moves the top of the bolt the whole way by hand. The second pass shows that updating
            // the skill alone does not bring it there.
            bolt->SetTopBottomPercent(1.0f, 0.0f);
            bolted->Update(*caster, 1);
        } else {
            // 100 + 4899 = 4999 ms, one short of the limit, and the single millisecond after it
            // makes 5000. The limit keeps a bolt that never arrives from holding back the hit
            // forever.
            bolted->Update(*caster, 4899);
            EXPECT_EQ(target->attacks, before) << "4999 ms";
            bolted->Update(*caster, 1);
        }
        EXPECT_EQ(target->attacks, before + 1) << (arrives ? "on arrival" : "after 5000 ms");
    }
}

TEST_F(AttackKinds, ASpellReachesTwentyBetweenTheBodies) {
    Monster* caster = Attacker();
    // The centres are 21 apart and the two bodies take up 1 of that, which leaves 20, still in
    // reach. For the next foe 21.1 - 1 = 20.1 remain, just too far.
    uint32_t near = Foe(121, 100);  // 20 between the edges
    uint32_t far = Foe(100, 121.1f);
    Settle();
    auto* spell = Make<Skill_AttackSpell>("Records/Skills/Smite.dbr", "Class = Skill_AttackSpell\nskillMaxLevel = 1\n");
    // The far foe goes first, while the list is still empty, so that a wrong hit on it could not
    // pass for the near one's report.
    spell->ActivateNow(*caster, Name("Hit"), far, At(0, 0, 0));
    EXPECT_TRUE(services.targetResults.empty());
    spell->ActivateNow(*caster, Name("Hit"), near, At(0, 0, 0));
    EXPECT_EQ(services.targetResults.size(), 1u);
}

class ChaosBeamTest : public AttackKinds {
protected:
    // The head velocity counts beam lengths per second, not world units: at 2.0 the head arrives
    // after 0.5 s although the target is 5 units away. A tail velocity of 0 keeps the tail where
    // it starts, so the beam cannot end by itself.
    Skill_AttackSpellChaos* Chaos(float maxDistance) {
        AddRecord("Records/FX/Beam.dbr", "Class = ChaosBeam\n");
        return Make<Skill_AttackSpellChaos>(
            "Records/Skills/Chaos.dbr", "Class = Skill_AttackSpellChaos\nskillMaxLevel = 1\nheadVelocity = 2.0\n"
                                        "tailVelocity = 0\nchaosBeamName = Records/FX/Beam.dbr\nmaxDistance = " +
                                            std::to_string(maxDistance) + "\n");
    }
};

TEST_F(ChaosBeamTest, TheHeadReachesItsTargetAfterHalfASecondAndWaitsForTheStop) {
    Monster* caster = Attacker();
    uint32_t target = Foe(105, 100);
    Settle();
    auto* chaos = Chaos(30);
    chaos->ActivateNow(*caster, Name("Hit"), target, At(0, 0, 0));
    ASSERT_EQ(services.targetResults.size(), 1u);
    EXPECT_TRUE(services.targetResults[0].targets.empty()) << "the start notice";
    // Receiving the empty start notice is what sets the beam going. The report that names the
    // target follows when the head arrives.
    Apply(*chaos, *caster);
    // After an update of 0 ms the beam exists and its head has not moved, so the next 250 ms give
    // exactly 0.25 s * 2.0 = 0.5.
    chaos->Update(*caster, 0);
    EXPECT_EQ(chaos->GetBeamState(), Skill_AttackSpellChaos::HeadTravelling);
    auto* beam = Objects().GetObject<ChaosBeam>(chaos->GetBeamId());
    ASSERT_NE(beam, nullptr);
    chaos->Update(*caster, 250);
    EXPECT_FLOAT_EQ(beam->GetTopPercent(), 0.5f);
    EXPECT_EQ(services.targetResults.size(), 1u);
    chaos->Update(*caster, 250);
    ASSERT_EQ(services.targetResults.size(), 2u) << "the head arrives after 0.5 s";
    EXPECT_EQ(services.targetResults[1].targets, std::vector<uint32_t>{target});
    // Twenty seconds, forty times what the head needed. The state has moved on to Withdrawing but
    // cannot finish, and the skill stays unavailable until StopSkill.
    for (int i = 0; i < 20; ++i) chaos->Update(*caster, 1000);
    EXPECT_EQ(chaos->GetBeamState(), Skill_AttackSpellChaos::Withdrawing) << "a tail of velocity 0 never ends it";
    EXPECT_FALSE(chaos->SetAvailability(false, false));
    chaos->StopSkill(*caster);
    EXPECT_EQ(chaos->GetBeamState(), Skill_AttackSpellChaos::Idle);
    EXPECT_EQ(Objects().GetObject<ChaosBeam>(beam->GetObjectId()), nullptr);
}

TEST_F(ChaosBeamTest, ATargetBeyondTheMaximumDistanceIsNotHit) {
    Monster* caster = Attacker();
    uint32_t target = Foe(105, 100);
    Settle();
    // A maximum of 1 against a target 5 away. Activation still sends its start notice, so the
    // distance does not prevent the beam from starting.
    auto* chaos = Chaos(1);
    chaos->ActivateNow(*caster, Name("Hit"), target, At(0, 0, 0));
    Apply(*chaos, *caster);
    // One second in all, twice the 0.5 s the head takes to arrive, so a hit would have shown by
    // now.
    for (int i = 0; i < 4; ++i) chaos->Update(*caster, 250);
    EXPECT_EQ(services.targetResults.size(), 1u) << "only the start notice";
    EXPECT_EQ(chaos->GetTargetId(), 0u) << "forgotten: the beam retracts";
}

TEST_F(AttackKinds, AWeaponAttackCancelledAfterItsWarmUpStillPays) {
    Monster* caster = Attacker();
    manager.mana = 100;
    auto* attack = Make<Skill_AttackWeapon>("Records/Skills/Heave.dbr",
                                            "Class = Skill_AttackWeapon\nskillMaxLevel = 1\nskillAllowsWarmUp = 1\n"
                                            "skillManaCost = 5\nskillCooldownTime = 2\n");
    // Cancel charges for a warm-up that took place, not for the cancelling itself.
    attack->Cancel(*caster);
    EXPECT_EQ(manager.manaSubtracted, 0.0f) << "no warm-up, nothing to pay";
    ASSERT_TRUE(attack->WarmUpStart());
    // The warm-up is over before Cancel is called, yet it is remembered: Cancel takes the mana
    // cost of 5, starts the cooldown and clears the memory.
    attack->WarmUpEnd();
    attack->Cancel(*caster);
    EXPECT_EQ(manager.manaSubtracted, 5.0f);
    EXPECT_GT(attack->GetCooldownRemaining(), 0);
    EXPECT_FALSE(attack->GetWarmUpWasActive());
}

TEST_F(AttackKinds, AChargedHitAfterAWarmUpFiresItsMeleeModifiers) {
    Monster* caster = Attacker();
    uint32_t foe = Foe(100, 101.5f);
    Settle();
    auto* charge = Make<Skill_AttackWeaponCharge>(
        "Records/Skills/Charge.dbr", "Class = Skill_AttackWeaponCharge\nskillMaxLevel = 1\nskillAllowsWarmUp = 1\n");
    auto* sweep = Make<Skill_MeleeModifierRadius>("Records/Skills/Sweep.dbr",
                                                  "Class = Skill_MeleeModifierRadius\nskillMaxLevel = 1\n");
    charge->AddModifier(sweep->GetObjectId());
    // The modifier is already attached, but with no warm-up started it sends nothing.
    charge->ActivateNow(*caster, Name("Hit"), foe, At(100, 0, 101.5f));
    EXPECT_EQ(services.targetResults.size(), 1u) << "without a warm-up: the attack alone";
    ASSERT_TRUE(charge->WarmUpStart());
    // Adds two reports to the one before, and the modifier's is the last, at index 2. Starting the
    // warm-up is enough; WarmUpEnd is not called.
    charge->ActivateNow(*caster, Name("Hit"), foe, At(100, 0, 101.5f));
    ASSERT_EQ(services.targetResults.size(), 3u);
    EXPECT_EQ(services.targetResults[2].skillId, sweep->GetObjectId());
}

TEST_F(AttackKinds, ASpreadSendsTheFirstShotAtTheTargetAndTheOthersToOppositeSides) {
    Monster* caster = Attacker();
    manager.ranged = true;
    uint32_t foe = Foe(100, 120);
    Settle();
    auto* spread = Make<Skill_AttackWeaponRangedSpread>(
        "Records/Skills/Spread.dbr", "Class = Skill_AttackWeaponRangedSpread\nskillMaxLevel = 1\n"
                                     "skillProjectileNumber = 3\n");
    // The point passed in is the origin, yet the first shot must go to where the foe stands: the
    // target id decides the aim.
    ASSERT_TRUE(spread->ExecuteRangedAttack(*caster, caster->GetCoords(), foe, At(0, 0, 0), 0));
    ASSERT_EQ(services.projectiles.size(), 3u);
    const WorldVec3 at = Objects().GetObject<Character>(foe)->GetCoords().GetPosition();
    EXPECT_EQ(services.projectiles[0].aim, at);
    EXPECT_EQ(services.projectiles[0].targetId, foe);
    float sides[2];
    for (int i = 1; i <= 2; ++i) {
        // The foe stands straight along z from the caster, so x is the sideways offset and z the
        // one along the line of fire, past the foe.
        const Vec3 off = services.projectiles[i].aim - at;
        sides[i - 1] = off.x;
        EXPECT_GE(std::fabs(off.x), 0.5f);
        EXPECT_LE(std::fabs(off.x), 2.0f);
        EXPECT_GE(off.z, 0.5f) << "forward";
        EXPECT_LE(off.z, 2.0f);
        EXPECT_EQ(services.projectiles[i].targetId, 0u);
    }
    // A negative product means different signs, and neither factor can be 0 as each is at least
    // 0.5 in size. Which shot goes to which side is left open.
    EXPECT_LT(sides[0] * sides[1], 0.0f) << "opposite sides";
}

}  // namespace
}  // namespace GAME::test
