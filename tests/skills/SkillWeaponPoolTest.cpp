/*
 * Checks how weapon pools choose, charge and pay for attacks, and how a teleport and a transfer
 * beam act on a target. The first test loads its skills through two characters and compares their
 * choices; the others make skills through the fixture and, where needed, steer them by fields of
 * the recording manager. Mana takes effect when availability is next evaluated, so it is set
 * before that call or update. The teleport and the beam work in two steps: ActivateNow hands the
 * targets to the recording services, and the test passes them back through TargetResult, which
 * carries out the effect.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Engine/EngineRoots.h"
#include "Engine/LocalizationManager.h"
#include "Game/characters/Character.h"
#include "Game/core/GameEngine.h"
#include "Game/core/RandomUniform.h"
#include "Game/skills/SkillManager.h"
#include "Game/skills/Skill_Teleport.h"
#include "Game/skills/Skill_TyphonSkillTransfer.h"
#include "Game/skills/Skill_WPAttack.h"
#include "Game/skills/Skill_WeaponPool.h"
#include "Game/world/SkillGodBeam.h"
#include "tests/skills/ActivatedSkillFixture.h"
#include "tests/support/SkillSupport.h"

namespace GAME::test {
namespace {

// Holds two pooled attacks with weights of 30 and 50 and one pool to choose between them.
class WeaponPools : public ActivatedSkillTest {
protected:
    void SetUp() override {
        ActivatedSkillTest::SetUp();
        AddRecord("Records/Skills/PoolA.dbr", "Class = Skill_WPAttack_BasicAttack\nskillMaxLevel = 1\nskillChanceWeight = 30");
        AddRecord("Records/Skills/PoolB.dbr", "Class = Skill_WPAttack_BasicAttack\nskillMaxLevel = 1\nskillChanceWeight = 50");
        AddRecord("Records/Skills/Pool.dbr", "Class = Skill_WeaponPool_BasicAttack\nskillMaxLevel = 1\n");
    }
    // A pool that pays 5 mana per hit and charges up to 2. The durations belong to the charge
    // levels: the first lasts 1 s, the second 2 s.
    Skill_WeaponPool_ChargedLinear* Linear() {
        return Make<Skill_WeaponPool_ChargedLinear>(
            "Records/Skills/Linear.dbr", "Class = Skill_WeaponPool_ChargedLinear\nskillMaxLevel = 1\n"
                                         "skillManaCost = 5\nskillChargeLevel = 2\nskillChargeDuration = 1;2\n");
    }
};

TEST_F(WeaponPools, TheActionSeedPicksTheSamePooledAttackOnEveryMachine) {
    std::vector<uint32_t> picks[2];
    // Each pass stands for one machine, with its own character and its own copies of the skills.
    // The shared random generator is not reseeded between passes, so equal picks have to come from
    // the seed given to StartAction.
    for (int machine = 0; machine < 2; ++machine) {
        auto* c = Objects().CreateObject<Character>("Character");
        gEngine->GetWorld()->AddEntity(c, WorldCoords(At(50.0f + 10 * machine, 0, 50)));
        SkillManager& skills = c->GetSkillManager();
        uint32_t a = LoadSkill(skills, "Records/Skills/PoolA.dbr", 1);
        uint32_t b = LoadSkill(skills, "Records/Skills/PoolB.dbr", 1);
        uint32_t pool = LoadSkill(skills, "Records/Skills/Pool.dbr", 1);
        // The forced update enables the skills. Without it the pooled attacks would be disabled
        // and weigh nothing, so none could be chosen.
        for (uint32_t id : {a, b, pool}) Objects().GetObject<Skill>(id)->ReceiveStateUpdate(SkillState{1, true}, true);
        auto* weaponPool = Objects().GetObject<SkillActivatedWeaponPool>(pool);
        for (unsigned int seed : {1u, 77u, 4242u, 65535u}) {
            weaponPool->StartAction(*c, 0, At(0, 0, 0), seed, {});
            uint32_t chosen = weaponPool->GetChosenSkill();
            // Object ids differ between the two characters, so each pick is stored as a role that
            // can be compared: 1 or 2 for the pooled attacks, 3 for something unexpected and 0 for
            // no choice.
            picks[machine].push_back(chosen == a ? 1 : chosen == b ? 2 : chosen != 0 ? 3 : 0);
        }
    }
    EXPECT_EQ(picks[0], picks[1]);
    // Two lists of nothing but zeros would also be equal, so at least one seed has to pick an
    // attack.
    EXPECT_GT(std::count_if(picks[0].begin(), picks[0].end(), [](uint32_t pick) { return pick != 0; }), 0);
}

TEST_F(WeaponPools, ALinearPoolChargesToItsMaximumAndLosesItOnceDisabled) {
    Monster* owner = Attacker();
    manager.mana = 100;
    auto* pool = Linear();
    // Evaluated after the mana is set to 100, so the pool counts as usable before the first hit
    // arrives.
    pool->SetAvailability(false, false);
    // The callback needs a list that is not empty. The empty list further down stands for a swing
    // that hit nobody.
    const std::vector<uint32_t> hit{7};
    pool->WPAttackCallback(*owner, hit);
    pool->WPAttackCallback(*owner, hit);
    EXPECT_EQ(pool->GetChargeLevel(), 2u);
    // The second charge lasts 2000 ms, so 1500 ms later 500 are left.
    pool->Update(*owner, 1500);
    EXPECT_EQ(pool->GetChargeTimeLeft(), 500);
    pool->WPAttackCallback(*owner, hit);
    EXPECT_EQ(pool->GetChargeLevel(), 2u) << "stays at the maximum";
    EXPECT_EQ(pool->GetChargeTimeLeft(), 2000) << "but its time is renewed";
    EXPECT_EQ(services.activeUpdates.back().skillSubLevel, 2);
    // Three hits at 5 mana each. The third is paid for as well, although it only renews the time.
    EXPECT_EQ(manager.manaSubtracted, 15.0f) << "each hit pays";
    pool->WPAttackCallback(*owner, {});
    EXPECT_EQ(manager.manaSubtracted, 15.0f) << "a hit on no one does not";

    manager.mana = 0;  // too little mana: the update disables it
    pool->Update(*owner, 10);
    // The charge is checked after a second update, once the first has disabled the pool. Together
    // they take just 20 ms of the 2000 left, so the charge is lost through the disabling and not
    // by running out.
    pool->Update(*owner, 10);
    EXPECT_EQ(pool->GetChargeLevel(), 0u);
    EXPECT_EQ(services.activeUpdates.back().skillSubLevel, 0);
}

TEST_F(WeaponPools, ALinearPoolShowsWhatAFullChargeLendsAtThisAndTheNextLevel) {
    // Charge levels differ from skill levels, so the texts tell which one was read.
    auto* pool = Make<Skill_WeaponPool_ChargedLinear>(
        "Records/Skills/LinearText.dbr", "Class = Skill_WeaponPool_ChargedLinear\nskillMaxLevel = 3\n"
                                         "skillChargeLevel = 0;3;3\ncharacterStrength = 10;20;30\n");
    auto texts = [](const std::vector<GameTextLine>& lines) {
        std::vector<std::string> out;
        for (const GameTextLine& line : lines) out.push_back(LocalizationManager::ToChar(line.text));
        return out;
    };
    auto has = [](const std::vector<std::string>& list, const char* text) {
        return std::find(list.begin(), list.end(), text) != list.end();
    };
    std::vector<GameTextLine> lines;
    pool->CreateUIParameterText(lines);
    EXPECT_TRUE(lines.empty()) << "no charges at skill level 1: nothing";
    pool->CreateUINextParameterText(lines);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].textClass, GameTextClass::SkillLevelTitles);
    EXPECT_EQ(texts(lines)[0], "tagNextLevel");
    EXPECT_TRUE(has(texts(lines), "CharacterStrength(30)")) << "skill level 2 charges to 3";

    // The text for the next level already held the same strength line, so the list is emptied to
    // keep it from satisfying the checks below.
    lines.clear();
    pool->SetSkillLevel(2);
    pool->CreateUIParameterText(lines);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(texts(lines)[0], "tagCurrentLevel");
    EXPECT_TRUE(has(texts(lines), "CharacterStrength(30)")) << "the values at the maximum charge";
    EXPECT_FALSE(has(texts(lines), "CharacterStrength(20)")) << "not those of the skill level";
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].textClass, GameTextClass::SkillStatsCurrent);
}

TEST_F(WeaponPools, AFinaleAtFullChargeChoosesNoPooledAttack) {
    Monster* owner = Attacker();
    auto* finale = Make<Skill_WeaponPool_ChargedFinale>(
        "Records/Skills/Finale.dbr", "Class = Skill_WeaponPool_ChargedFinale\nskillMaxLevel = 1\nskillChargeLevel = 2\n");
    // The recording manager offers this attack as its pick throughout the test, so a choice of 0
    // later is the finale's own doing.
    manager.poolPick = Make<Skill_WPAttack>("Records/Skills/PoolA.dbr", "")->GetObjectId();
    // A forced active update sets the charge directly, without landing hits. The maximum is 2, so
    // 1 is just short of it.
    finale->ReceiveActiveUpdate(*owner, SkillActiveState(1, false, false), true);
    EXPECT_FALSE(finale->IsAtFullCharge());
    finale->StartAction(*owner, 0, At(0, 0, 0), 1, {});
    EXPECT_EQ(finale->GetChosenSkill(), manager.poolPick);
    finale->ReceiveActiveUpdate(*owner, SkillActiveState(2, false, false), true);
    ASSERT_TRUE(finale->IsAtFullCharge());
    finale->StartAction(*owner, 0, At(0, 0, 0), 1, {});
    // The earlier pick must be cleared too, not merely left unrenewed. The action still ends
    // properly with nothing chosen.
    EXPECT_EQ(finale->GetChosenSkill(), 0u);
    EXPECT_TRUE(finale->EndAction(*owner));
}

TEST_F(WeaponPools, ADisabledPooledAttackWeighsNothingUnlessAskedRegardless) {
    // For a monster the level alone would enable the skill, which would hide the difference tested
    // here.
    manager.monster = false;  // learned, not enabled
    auto* attack = Make<Skill_WPAttack>("Records/Skills/PoolB.dbr", "");
    EXPECT_EQ(attack->GetChanceWeight(false), 0);
    // Asking regardless returns the record's weight of 50. The plain question gives 0, which keeps
    // a disabled attack out of the draw.
    EXPECT_EQ(attack->GetChanceWeight(true), 50);
}

TEST_F(WeaponPools, APooledAttackAddsItsPoolsReductionsButTheCharactersOnlyOnce) {
    manager.cooldownReduction = 20;  // the character's
    auto* pool = Make<Skill_WeaponPool_BasicAttack>(
        "Records/Skills/Keen.dbr", "Class = Skill_WeaponPool_BasicAttack\nskillMaxLevel = 1\nskillCooldownReduction = 5\n");
    auto* attack = Make<Skill_WPAttack>(
        "Records/Skills/Jab.dbr", "Class = Skill_WPAttack_BasicAttack\nskillMaxLevel = 1\nskillCooldownReduction = 10\n");
    // The attack finds its pool through this id, so without it the pool's 5 would be missing from
    // the total.
    attack->SetParentSkillId(pool->GetObjectId());
    // The sum is 35. Adding the pool's complete total of 25 instead of its own 5 would count the
    // character's 20 twice and give 55.
    EXPECT_FLOAT_EQ(attack->GetTotalSkillAttribute(SkillAttributeType::CooldownReduction), 10.0f + 5.0f + 20.0f);
}

// The availability of a pooled attack that costs nothing skips its reduction
// but draws its own seed and its pool's, as the full cost did.
TEST_F(WeaponPools, APooledAttacksAvailabilityDrawsAsItsFullCostDid) {
    auto* pool = Make<Skill_WeaponPool_BasicAttack>(
        "Records/Skills/Keen.dbr", "Class = Skill_WeaponPool_BasicAttack\nskillMaxLevel = 1\nskillManaCostReduction = 5\n");
    auto* costly = Make<Skill_WeaponPool_BasicAttack>(
        "Records/Skills/Dear.dbr", "Class = Skill_WeaponPool_BasicAttack\nskillMaxLevel = 1\nskillManaCost = 3\n");
    auto* attack = Make<Skill_WPAttack>("Records/Skills/Jab.dbr", "Class = Skill_WPAttack_BasicAttack\nskillMaxLevel = 1\n");
    RandomUniform& generator = gGameEngine->GetRandomGen();
    // A free pool and one whose cost the attack adds to its own.
    for (uint32_t parent : {0u, pool->GetObjectId(), costly->GetObjectId()}) {
        // A parent of 0 means that the attack belongs to no pool.
        attack->SetParentSkillId(parent);
        // A total cost of 0 is short only at -1 mana, since 0 > -1. With the pool that costs 3,
        // the attack is short at 0 mana as well, and at 10 it is affordable under each parent.
        for (float mana : {0.0f, 10.0f, -1.0f}) {
            manager.mana = mana;
            generator.Seed(5);
            // The full cost is computed between the seeding and the next draw, so that draw shows
            // how far the computation advanced the generator.
            const bool expected = attack->GetManaCost() > mana;
            const int next = generator.IGenerate(0, 1 << 20);
            generator.Seed(5);
            attack->SetAvailability(false, false);
            EXPECT_EQ(attack->IsShortOfMana(), expected) << "parent " << parent << ", mana " << mana;
            EXPECT_EQ(generator.IGenerate(0, 1 << 20), next) << "parent " << parent << ", mana " << mana;
        }
    }
}

TEST_F(ActivatedSkillTest, ATeleportSwapsPlacesWithinTwenty) {
    Monster* caster = Attacker();
    // The caster starts at 100, 100, so this foe is 10 away and the next one 25, one on each side
    // of the limit of 20.
    uint32_t near = Foe(110, 100);
    uint32_t far = Foe(100, 125);
    Settle();
    auto* teleport = Make<Skill_Teleport>("Records/Skills/Swap.dbr", "Class = Skill_Teleport\nskillMaxLevel = 1\n");
    teleport->ActivateNow(*caster, Name("Hit"), far, At(0, 0, 0));
    EXPECT_TRUE(services.targetResults.empty()) << "beyond 20.0";
    teleport->ActivateNow(*caster, Name("Hit"), near, At(0, 0, 0));
    ASSERT_EQ(services.targetResults.size(), 1u);
    const auto& r = services.targetResults[0];
    // Activation has only reported the target. The swap happens here, from the recorded targets
    // and seed, and leaves each character exactly where the other stood.
    teleport->TargetResult(*caster, r.targets, caster->GetCoords(), r.seed, 0, false);
    EXPECT_EQ(caster->GetCoords().GetPosition(), At(110, 0, 100));
    EXPECT_EQ(Objects().GetObject<Character>(near)->GetCoords().GetPosition(), At(100, 0, 100));
}

TEST_F(ActivatedSkillTest, ATransferBeamGrowsAndDrainsAtItsVelocity) {
    Monster* boss = Attacker();
    uint32_t target = Foe(105, 100);
    Settle();
    // Registered before the skill is made, because the skill creates its beam from this record and
    // the beam's id is read right afterwards.
    AddRecord("Records/FX/GodBeam.dbr", "Class = SkillGodBeam\n");
    auto* transfer = Make<Skill_TyphonSkillTransfer>(
        "Records/Skills/Transfer.dbr",
        "Class = Skill_TyphonSkillTransfer\nskillMaxLevel = 1\nskillGodBeam = Records/FX/GodBeam.dbr\nbeamVelocity = 2.0\n");
    auto* beam = Objects().GetObject<SkillGodBeam>(transfer->GetBeamId());
    ASSERT_NE(beam, nullptr);
    transfer->ActivateNow(*boss, Name("Hit"), target, At(0, 0, 0));
    ASSERT_EQ(services.targetResults.size(), 1u);
    transfer->TargetResult(*boss, services.targetResults[0].targets, boss->GetCoords(), 9, 0, false);
    // The beam object exists from the start but enters the world only once the target result
    // arrives.
    EXPECT_TRUE(beam->IsInWorld());
    // A velocity of 2.0 means two full lengths per second, so 250 ms move the top by 0.25 * 2 =
    // 0.5.
    transfer->Update(*boss, 250);
    EXPECT_FLOAT_EQ(beam->GetTopPercent(), 0.5f);
    transfer->Update(*boss, 250);
    EXPECT_FLOAT_EQ(beam->GetTopPercent(), 1.0f) << "fully grown after 0.5 s";
    EXPECT_FLOAT_EQ(beam->GetBottomPercent(), 0.0f);
    // With the top at its end, the bottom follows at the same speed: 0.5 s * 2 = 1, which closes
    // the beam.
    transfer->Update(*boss, 500);
    EXPECT_FLOAT_EQ(beam->GetBottomPercent(), beam->GetTopPercent()) << "drained after 1 s";
    // One more update after the beam has drained sets the top back to 0.
    transfer->Update(*boss, 100);
    EXPECT_FLOAT_EQ(beam->GetTopPercent(), 0.0f);
}

}  // namespace
}  // namespace GAME::test
