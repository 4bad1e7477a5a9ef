// The resolution of one attack against a defender, and the defender's answers.
#include <algorithm>

#include <gtest/gtest.h>

#include "Engine/Sound.h"
#include "Game/attributes/CombatAttributeDamage.h"
#include "Game/attributes/CombatAttributeDefense.h"
#include "Game/attributes/CombatManager.h"
#include "Game/attributes/ParametersCombat.h"
#include "Game/core/RandomUniform.h"
#include "Game/items/WeaponArmor_Shield.h"
#include "tests/attributes/CombatTestSupport.h"

namespace GAME::test {

// A fighter that keeps a copy of every attack it is handed, with the state of
// the attack's generator as it arrived (a copy starts its generator afresh).
class RecordingFighter : public Fighter {
    GAME_DECLARE_CLASS()
public:
    std::vector<ParametersCombat> received;
    std::vector<uint32_t> generatorStates;
    bool TakeAttack(ParametersCombat& params) override {
        // Copied before the base class runs, since a hit clears the accumulator and the damage
        // could no longer be inspected afterwards.
        received.push_back(params);
        generatorStates.push_back(params.accumulator.GetRandomGen().GetState());
        return Fighter::TakeAttack(params);
    }
};
// Make writes the class's registered name on the Class line of the record it spawns from, so a
// subclass needs its own registration to be spawned as itself.
GAME_DEFINE_CLASS(RecordingFighter, Fighter)

namespace {

using C = CombatAttributeType;
using Style = ParametersCombatStyle;
using T = CharAttributeType;

// These formulas let results be worked out by hand. A region chance of 100 puts a hit on the
// torso; 990 offensive against 10 defensive ability gives 990 / 1000 * 100 = 99. A blocked 20 with
// a shield defence of 15 leaves 5.
constexpr const char* kAttackCombatRecord =
    "combatRegionTorsoChance = 100\n"
    "defensiveAbilityEquation = defensiveAbilityDV*1\n"
    "probabilityToHitEquation = (offensiveAbilityDV/(offensiveAbilityDV+defensiveAbilityDV))*100\n"
    "pthThreshold1 = 100\n"
    "normalPTHEquation = 1*1\n"
    "meleeBlockEquation = blockChanceDV+blockChanceModifierDV\n"
    "projectileBlockEquation = blockChanceDV+blockChanceModifierDV\n"
    "shieldDamageReductionEquationDGB = damageDV-shieldDefenseDV\n"
    "shieldDamageReductionEquationDLEB = 0*1\n";

class CombatAttackTest : public CombatTest {
protected:
    // Tests that loop over cases call ResetEngine and then SetUp by hand, so the records that
    // fighters rely on have to be added here, after the base class has set up.
    void SetUp() override {
        CombatTest::SetUp();
        AddRecord("Records/Combat/Test.dbr", kAttackCombatRecord);
        AddRecord("Records/Game/HealthManaRegen.dbr", "manaOverStorageLimit = 1\n");
    }

    // Life 1000, mana 100 and defensive ability 10 are the figures that the expected values in the
    // tests start from. The setup callback is handed to Spawn and gives one fighter its own
    // attributes, defences or retaliation.
    template <class F = Fighter>
    F* Make(const std::string& name, const std::function<void(F&)>& setup = {}) {
        return Spawn<F>("Records/" + name + ".dbr",
                        "Class = " + std::string(F::classInfo.GetName()) +
                            "\ncharacterLife = 1000\ncharacterMana = 100\ncharacterDefensiveAbility = 10\n"
                            "combatManagerRecord = Records/Combat/Test.dbr\n",
                        setup);
    }

    // An attack of a style carrying 20 fire damage.
    ParametersCombat Attack(const Character* attacker, Style style, unsigned long seed = 5) {
        RandomUniform gen;
        gen.Seed(seed);
        ParametersCombat params(gen);
        params.attackerId = attacker ? attacker->GetObjectId() : 0;
        params.style = style;
        params.offensiveAbility = 990.0f;  // probability to hit 99: never misses
        params.accumulator.AddDamage(new CombatAttributeAbsDamage(C::Fire, 20.0f));
        return params;
    }

    // A shield in the defender's left hand.
    WeaponArmor_Shield* GiveShield(Character* defender, float blockChance, float recoverySeconds) {
        AddRecord("Records/Sounds/Block.dbr", "Class = SoundPak\n");
        // The shield gets a real sound record, so a test can count how often the block was played.
        AddRecord("Records/Items/Shield.dbr", "Class = WeaponArmor_Shield\ndefensiveBlockChance = " +
                                                  std::to_string(blockChance) +
                                                  "\ndefensiveBlock = 15\nblockRecoveryTime = " +
                                                  std::to_string(recoverySeconds) +
                                                  "\nblockSound = Records/Sounds/Block.dbr\n");
        auto* shield = Objects().CreateObjectFromFile<WeaponArmor_Shield>("Records/Items/Shield.dbr");
        defender->GetCombatManager().AttachItemAction(shield->GetObjectId(), EquipLocations::LeftHand);
        return shield;
    }

    // Matches part of a line, so a short text such as "PTH" is enough to show that a whole step
    // left no trace. Clear the log before the attack, or lines from earlier attacks count too.
    bool Traced(const std::string& line) const {
        for (const std::string& l : CombatLines())
            if (l.find(line) != std::string::npos) return true;
        return false;
    }
};

TEST_F(CombatAttackTest, AHitDamagesTheDefenderAndFramesTheTrace) {
    Fighter* attacker = Make("Attacker");
    Fighter* defender = Make("Defender");
    ParametersCombat params = Attack(attacker, Style::Probability);
    log.Clear();
    EXPECT_TRUE(defender->TakeAttack(params));
    EXPECT_EQ(defender->GetCurrentLife(), 980.0f);
    EXPECT_TRUE(params.accumulator.IsEmpty()) << "a hit clears the attack";
    // The region stays readable after the damage has been cleared.
    EXPECT_EQ(params.accumulator.GetRegion(), CombatAttributeRegion::Torso);
    std::vector<std::string> lines = CombatLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "combat\n");
    EXPECT_EQ(lines[1], "[\n");
    EXPECT_EQ(lines.back(), "]\n");
    EXPECT_TRUE(Traced("    regionHit = Torso\n"));
    EXPECT_EQ(defender->GetAttackerId(), attacker->GetObjectId());
    EXPECT_EQ(defender->GetPlayStats().GetHitsReceived(), 1u);
    EXPECT_EQ(defender->calls.resets, 1);
    EXPECT_EQ(defender->calls.disarms, 1);
    EXPECT_EQ(defender->calls.impactSounds, 1);
}

// Both chances are 100, so both rolls succeed. A dodge does not cut the sequence short: the fumble
// is still traced, and the step left out is the probability to hit.
TEST_F(CombatAttackTest, ADodgeStillDrawsTheFumbleRollAndSkipsTheHitRoll) {
    Fighter* attacker = Make("Attacker");
    Fighter* defender = Make<Fighter>("Defender", [](Fighter& f) { f.attributes = Attribute(T::DodgePercent, 100); });
    ParametersCombat params = Attack(attacker, Style::Probability);
    params.fumbleChance = 100.0f;
    log.Clear();
    EXPECT_FALSE(defender->TakeAttack(params));
    EXPECT_TRUE(Traced("    ^yDodge Chance (100.000000) caused a miss\n"));
    EXPECT_TRUE(Traced("    ^yFumble Chance (100.000000) caused a miss\n")) << "the fumble roll is drawn";
    EXPECT_FALSE(Traced("PTH")) << "no probability to hit after a miss";
    EXPECT_TRUE(Traced("    Miss occured\n"));
    EXPECT_EQ(defender->GetCurrentLife(), 1000.0f);
}

TEST_F(CombatAttackTest, AProjectileIsNeverDodgedFumbledOrRolledToHit) {
    Fighter* attacker = Make("Attacker");
    Fighter* defender = Make<Fighter>("Defender", [](Fighter& f) { f.attributes = Attribute(T::DodgePercent, 100); });
    // A block chance of 0 makes the block step run and fail, so its trace can be checked while the
    // full 20 damage still lands.
    GiveShield(defender, 0.0f, 1.0f);
    ParametersCombat params = Attack(attacker, Style::Projectile);
    params.fumbleChance = 100.0f;
    log.Clear();
    EXPECT_TRUE(defender->TakeAttack(params));
    EXPECT_TRUE(Traced("    combatType = Projectile Attack\n"));
    EXPECT_FALSE(Traced("Dodge"));
    EXPECT_FALSE(Traced("Fumble"));
    EXPECT_FALSE(Traced("PTH Offensive"));
    EXPECT_TRUE(Traced("    Projectile Block PTH 0.000000\n"));
    EXPECT_TRUE(Traced("    Projectile Block False\n"));
    EXPECT_EQ(defender->GetCurrentLife(), 980.0f);
}

TEST_F(CombatAttackTest, ADeflectionMissesAProjectile) {
    Fighter* attacker = Make("Attacker");
    Fighter* defender =
        Make<Fighter>("Defender", [](Fighter& f) { f.attributes = Attribute(T::DeflectProjectile, 100); });
    ParametersCombat params = Attack(attacker, Style::Projectile);
    EXPECT_FALSE(defender->TakeAttack(params));
    EXPECT_TRUE(log.Contains("    ^yDeflect Projectile Chance (100.000000) caused a deflection\n"));
    EXPECT_EQ(attacker->GetPlayStats().GetDamageInflicted().size(), 0u);
}

// Retaliation (20 fire) and reflection (50 percent) on the defender.
void Answering(Fighter& f) {
    // This adds 10 fire, and reflection returns half of the 20 that Attack carries, which is 10 as
    // well. Each answer that lands therefore costs the attacker 10 life: 980 means two answers,
    // 990 one and 1000 none.
    f.retaliation = [](CombatAttributeAccumulator& a) { a.AddDamage(new CombatAttributeAbsDamage(C::Fire, 10.0f)); };
    f.defenses = [](CombatAttributeAccumulator& a) { a.AddDefense(new CombatAttributeDefenseMisc(C::Reflect, 50.0f)); };
}

// Answers are sent as direct attacks, and a direct attack is not answered. That ends the exchange
// after one round; if answers drew answers, two fighters with retaliation could strike back at
// each other without end.
TEST_F(CombatAttackTest, AnswersFollowEveryStyleButDirect) {
    struct Case {
        Style style;
        float fumble;
        float attackerLife;
        size_t reactions;
        const char* why;
    };
    // In the second row the fumble makes the attack miss, yet the attacker still loses 20:
    // reflection works from the damage the attack carried, not from the life the defender lost.
    const Case cases[] = {
        {Style::Probability, 0, 1000 - 10 - 10, 1, "retaliation 10 and half of 20 reflected"},
        {Style::Probability, 100, 1000 - 10 - 10, 1, "a missed melee attack is still answered"},
        {Style::Projectile, 0, 1000 - 10, 1, "no retaliation for a projectile, but reflection"},
        {Style::Direct, 0, 1000, 0, "a direct attack is not answered and stirs no reaction"},
        {Style{7}, 0, 1000 - 10, 1, "an unknown style resolves as direct but is reflected"},
    };
    for (const Case& c : cases) {
        // Each row gets a fresh engine, so life totals and recorded calls start anew and the names
        // Attacker and Defender can be used again. Fighters from the row before must not be
        // touched after this.
        ResetEngine();
        SetUp();
        Fighter* attacker = Make("Attacker");
        Fighter* defender = Make<Fighter>("Defender", Answering);
        ParametersCombat params = Attack(attacker, c.style);
        params.fumbleChance = c.fumble;
        defender->TakeAttack(params);
        EXPECT_FLOAT_EQ(attacker->GetCurrentLife(), c.attackerLife) << c.why;
        EXPECT_EQ(defender->calls.underAttack.size(), c.reactions) << c.why;
        EXPECT_TRUE(attacker->calls.underAttack.empty()) << "answers are direct: " << c.why;
    }
}

TEST_F(CombatAttackTest, AnswersCarryTheNumbersAndDamageTheyAlwaysHad) {
    for (bool withDefence : {false, true}) {
        ResetEngine();
        SetUp();
        RecordingFighter* attacker = Make<RecordingFighter>("Attacker");
        Fighter* defender = Make<Fighter>("Defender", Answering);
        ParametersCombat params = Attack(attacker, Style::Probability);
        // The record's region chance would turn this into Torso, so finding Legs on the reflected
        // attack shows that it was built from the attack as it arrived, before the region was
        // rolled.
        params.accumulator.SetRegion(CombatAttributeRegion::Legs);
        // An attack that arrives with a defence of its own is reflected with it.
        if (withDefence) params.accumulator.AddDefense(new CombatAttributeAbsDefense(C::Cold, 5.0f));
        const AttackRandoms arrived = params.randoms;
        const unsigned arrivedSeed = params.accumulator.GetSeed();
        defender->TakeAttack(params);
        ASSERT_EQ(attacker->received.size(), 2u) << "retaliation, then reflection";

        // Retaliation: the seven numbers of an attack built from the fourth number.
        RandomUniform gen;
        // Building an attack draws from its generator, so a second ParametersCombat from a
        // generator with the same seed must match the retaliation number for number.
        gen.Seed(arrived.randoms[AttackRandoms::RetaliationSeed]);
        ParametersCombat expected(gen);
        const ParametersCombat& answer = attacker->received[0];
        EXPECT_TRUE(std::equal(std::begin(answer.randoms.randoms), std::end(answer.randoms.randoms),
                               std::begin(expected.randoms.randoms)));
        EXPECT_EQ(answer.accumulator.GetSeed(), expected.accumulator.GetSeed());
        EXPECT_EQ(attacker->generatorStates[0], expected.accumulator.GetRandomGen().GetState());
        EXPECT_EQ(answer.style, Style::Direct);
        ASSERT_EQ(answer.accumulator.GetDamage().size(), 1u);

        // Reflection: the attack as it arrived, without the defender's defences.
        const ParametersCombat& reflected = attacker->received[1];
        EXPECT_TRUE(std::equal(std::begin(reflected.randoms.randoms), std::end(reflected.randoms.randoms),
                               std::begin(arrived.randoms)));
        EXPECT_EQ(reflected.accumulator.GetSeed(), arrivedSeed);
        EXPECT_EQ(reflected.accumulator.GetRegion(), CombatAttributeRegion::Legs);
        // The defender's own Reflect defence must not travel with the reflection: the count is 0,
        // or 1 when the attack brought its cold defence.
        EXPECT_EQ(reflected.accumulator.GetDefenses().size(), withDefence ? 1u : 0u);
        ASSERT_EQ(reflected.accumulator.GetDamage().size(), 1u);
        float absolute = 0.0f;
        float overTime = 0.0f;
        reflected.accumulator.GetTotalDamage(absolute, overTime);
        EXPECT_EQ(absolute, 10.0f) << "half of the 20 fire";
    }
}

TEST_F(CombatAttackTest, AProbabilityToHitThatIsNoNumberCountsAsZero) {
    // Both abilities 0: the usual formula divides 0 by 0.
    Fighter* attacker = Make("Attacker");
    // The record's 10 plus this -10 makes a defensive ability of 0. With an offensive ability of 0
    // the formula becomes 0 / (0 + 0), which is not a number.
    Fighter* defender =
        Make<Fighter>("Defender", [](Fighter& f) { f.attributes = Attribute(T::DefensiveAbility, -10); });
    // Both attacks strike the same defender, because the message belongs to its combat manager:
    // one entry after the first attack, none after the second, with the log cleared in between.
    for (int attack = 0; attack < 2; ++attack) {
        ParametersCombat params = Attack(attacker, Style::Probability, 5 + attack);
        params.offensiveAbility = 0.0f;
        log.Clear();
        EXPECT_FALSE(defender->TakeAttack(params)) << "a probability of 0 misses";
        EXPECT_TRUE(Traced("    PTH 0.000000\n"));
        EXPECT_TRUE(Traced("    PTH Missed Hit\n"));
        EXPECT_FALSE(Traced("nan"));
        // Logged once per combat manager.
        EXPECT_EQ(log.Texts(1).size(), attack == 0 ? 1u : 0u);
    }
    EXPECT_EQ(defender->GetCurrentLife(), 1000.0f);
}

TEST_F(CombatAttackTest, InvulnerabilityStopsTheDamageButNotTheReactions) {
    // A PlayerFighter collects damage statistics when its hit lands, as
    // APlayersHitsAreCountedByType shows, so the empty statistics below are a result of the
    // invulnerability.
    PlayerFighter* attacker = Make<PlayerFighter>("Attacker");
    Fighter* defender = Make<Fighter>("Defender", [](Fighter& f) {
        f.attributes = Attribute(T::EnergyAbsorptionPercent, 50);
        f.defenses = [](CombatAttributeAccumulator& a) { a.AddDefense(new CombatAttributeDefenseMisc(C::Reflect, 50.0f)); };
    });
    TestFilter shield;
    shield.invulnerable = true;
    defender->AddCombatFilter(&shield);
    ParametersCombat params = Attack(attacker, Style::Probability);
    // Half of this cost is absorbed: 50 % of 30 gives the 15 in the mana feed store, though no
    // life was lost.
    params.manaCost = 30.0f;
    log.Clear();
    EXPECT_FALSE(defender->TakeAttack(params));
    EXPECT_EQ(defender->GetCurrentLife(), 1000.0f);
    EXPECT_TRUE(Traced("    ^ySkill provided Invulerability\n"));
    EXPECT_TRUE(Traced("    ^bInvulnerable Shield in place\n"));
    std::vector<std::string> lines = CombatLines();
    // The reflected attack is resolved inside the defender's TakeAttack, so the traces of both
    // attacks end up in the same log and have to be told apart by count.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("Total Damage") != std::string::npos; }),
              1)
        << "only the reflected attack, resolved on the attacker, deals damage";
    EXPECT_TRUE(attacker->GetPlayStats().GetDamageInflicted().empty()) << "no statistics";
    EXPECT_EQ(defender->GetCharacterBio().GetManaFeedStore(), 15.0f) << "energy absorption still runs";
    EXPECT_EQ(defender->calls.underAttack.size(), 1u) << "reactions still run";
    EXPECT_FLOAT_EQ(attacker->GetCurrentLife(), 990.0f) << "reflection still runs";
}

TEST_F(CombatAttackTest, ABlockWaitsForTheShieldToRecover) {
    Fighter* attacker = Make("Attacker");
    Fighter* defender = Make<Fighter>(
        "Defender", [](Fighter& f) { f.attributes = Attribute(T::DefensiveBlockRecoveryReduction, 25); });
    // A block chance of 100 blocks whenever the shield is ready, so a missing block below can only
    // mean that it is still recovering.
    WeaponArmor_Shield* shield = GiveShield(defender, 100.0f, 2.0f);
    ParametersCombat first = Attack(attacker, Style::Probability, 5);
    EXPECT_TRUE(defender->TakeAttack(first));
    EXPECT_TRUE(log.Contains("    Melee Block True\n"));
    EXPECT_EQ(defender->GetCombatManager().GetShieldRecoveryTimer(), 1500) << "2000 ms less 25 percent";
    EXPECT_EQ(defender->GetCurrentLife(), 995.0f) << "15 blocked of 20";
    SoundPak* sound = Objects().GetObject<SoundPak>(shield->GetBlockSoundId());
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetNumPlays(), 1) << "the block is heard";

    log.Clear();
    ParametersCombat second = Attack(attacker, Style::Probability, 6);
    defender->TakeAttack(second);
    EXPECT_FALSE(log.Contains("Melee Block")) << "the shield is recovering";
    EXPECT_EQ(defender->GetCurrentLife(), 975.0f);

    // No time has passed between the attacks so far; UpdateSelf is what runs the timer down. 1499
    // of 1500 ms leaves 1, so the third attack is not blocked, and one more millisecond readies
    // the shield for the fourth.
    UpdateSelf(*defender, 1499);
    ParametersCombat third = Attack(attacker, Style::Probability, 7);
    log.Clear();
    defender->TakeAttack(third);
    EXPECT_FALSE(log.Contains("Melee Block")) << "1 ms of recovery left";
    UpdateSelf(*defender, 1);
    log.Clear();
    ParametersCombat fourth = Attack(attacker, Style::Probability, 8);
    defender->TakeAttack(fourth);
    EXPECT_TRUE(log.Contains("    Melee Block True\n"));
    EXPECT_EQ(sound->GetNumPlays(), 2);
}

TEST_F(CombatAttackTest, RacialDefenceFiltersDamageUntilItIsUsedUp) {
    Fighter* attacker = Make("Attacker");
    Fighter* defender = Make<Fighter>("Defender", [](Fighter& f) { f.racial = {0.0f, 30.0f}; });
    ParametersCombat params = Attack(attacker, Style::Direct);
    // An attack without damage makes the combat manager take up the racial defence of 30 and uses
    // none of it.
    params.accumulator.Clear();
    defender->TakeAttack(params);
    EXPECT_EQ(defender->GetCombatManager().GetRacialDefenseAbsolute(), 30.0f);
    // ApplyDamage tells whether some damage got through. The first 20 is swallowed whole and
    // leaves 10 of the 30; the second loses those 10 and takes 10 life.
    EXPECT_FALSE(defender->GetCombatManager().ApplyDamage(20, PlayStatsDamageType(1, 6), C::Fire));
    EXPECT_EQ(defender->GetCombatManager().GetRacialDefenseAbsolute(), 10.0f);
    EXPECT_EQ(defender->GetCurrentLife(), 1000.0f);
    EXPECT_TRUE(defender->GetCombatManager().ApplyDamage(20, PlayStatsDamageType(1, 6), C::Fire));
    EXPECT_EQ(defender->GetCurrentLife(), 990.0f);
}

TEST_F(CombatAttackTest, LifeLeechReturnsAShareOfTheLifeTaken) {
    Fighter* attacker = Make("Attacker");
    Fighter* defender = Make("Defender");
    // The attacker is hurt first, down to 900, so there is room to heal; at full life the returned
    // 10 might not show.
    attacker->GetCombatManager().ApplyDamage(100, PlayStatsDamageType(1, 6), C::Fire);
    ParametersCombat params = Attack(attacker, Style::Direct);
    params.accumulator.AddDamage(new CombatAttributeAbsDamage_LifeLeech(C::LifeLeech, 50.0f));
    defender->TakeAttack(params);
    EXPECT_EQ(defender->GetCurrentLife(), 980.0f);
    EXPECT_EQ(attacker->GetCurrentLife(), 910.0f) << "half of the 20 taken";
    EXPECT_TRUE(log.Contains("    ^b50.000000% Life Leech return 10.000000 Life\n"));

    // All damage filtered: nothing taken, nothing returned.
    TestFilter none;
    // With nothing kept of the 20 fire, the share is 50 % of 0. The leech goes by the life really
    // lost, not by the damage the attack carried.
    none.keep = 0.0f;
    defender->AddCombatFilter(&none);
    ParametersCombat again = Attack(attacker, Style::Direct);
    again.accumulator.AddDamage(new CombatAttributeAbsDamage_LifeLeech(C::LifeLeech, 50.0f));
    defender->TakeAttack(again);
    EXPECT_EQ(attacker->GetCurrentLife(), 910.0f);
}

TEST_F(CombatAttackTest, ADeadOrMissingDefenderTakesNothing) {
    Fighter* defender = Make("Defender");
    defender->SetLifeState(LifeState_Dead);
    ParametersCombat params = Attack(nullptr, Style::Probability);
    log.Clear();
    EXPECT_FALSE(defender->TakeAttack(params));
    EXPECT_TRUE(CombatLines().empty());
    // The refusal comes before the trace opens and before the accumulator is cleared, so the
    // caller is left with its one damage item.
    EXPECT_EQ(params.accumulator.GetDamage().size(), 1u);
}

// Statistics of answers: the total is taken before the receiver clears it,
// and counted only when the answer landed.
TEST_F(CombatAttackTest, AnswersAreCountedOnlyWhenTheyLand) {
    for (bool attackerAlive : {true, false}) {
        ResetEngine();
        SetUp();
        Fighter* attacker = Make("Attacker");
        // The defender is the one whose statistics are read, since an answer is credited to the
        // fighter that sends it.
        PlayerFighter* defender = Make<PlayerFighter>("Defender", [](PlayerFighter& f) {
            f.retaliation = [](CombatAttributeAccumulator& a) { a.AddDamage(new CombatAttributeAbsDamage(C::Fire, 10.0f)); };
            f.defenses = [](CombatAttributeAccumulator& a) { a.AddDefense(new CombatAttributeDefenseMisc(C::Reflect, 50.0f)); };
        });
        ParametersCombat params = Attack(attacker, Style::Probability);
        // The attacker dies while its blow is on its way.
        if (!attackerAlive) attacker->SetLifeState(LifeState_Dead);
        // Both answers are addressed to the attacker, and a dead receiver takes nothing, as in
        // ADeadOrMissingDefenderTakesNothing, so with a dead attacker neither is counted.
        defender->TakeAttack(params);
        const auto& inflicted = defender->GetPlayStats().GetDamageInflicted();
        // A kind that was not counted has no entry, and here that means 0. The map is const, so
        // operator[] could not be used to look it up.
        auto tally = [&](int kind) {
            auto it = inflicted.find(PlayStatsDamageType(kind, 0));
            return it == inflicted.end() ? 0.0f : it->second;
        };
        EXPECT_EQ(tally(PlayStatsDamageType::Retaliation), attackerAlive ? 10.0f : 0.0f) << attackerAlive;
        EXPECT_EQ(tally(PlayStatsDamageType::Reflection), attackerAlive ? 10.0f : 0.0f) << attackerAlive;
    }
}

// A creature's own resistances of 0 stay out of an attack until something
// needs them: a defence that a buff or an item gives one of those types later
// must count exactly as in a creature that had it from the start.
TEST_F(CombatAttackTest, ADefenceGivenAfterAnAttackCountsAsInAFreshCreature) {
    Fighter* attacker = Make("Attacker");
    AccumulatorHook buff = [](CombatAttributeAccumulator& a) {
        a.AddDefense(new CombatAttributeAbsDefense(C::Fire, 30));
        a.AddDefense(new CombatAttributeDurDefense(C::Cold, 40));  // merges into the creature's cold of 0
        a.AddDefenseModifier(new CombatAttributeAbsDefenseMod(C::Poison, 50));
    };
    Fighter* changed = Make("Changed");
    Fighter* fresh = Make<Fighter>("Fresh", [&](Fighter& f) { f.defenses = buff; });
    // Returns the life lost in this one attack, so a defender can be struck several times and the
    // results still compare.
    auto hit = [&](Fighter* defender) {
        ParametersCombat params = Attack(attacker, Style::Direct);
        params.accumulator.AddDamage(new CombatAttributeAbsDamage(C::Cold, 20.0f));
        params.accumulator.AddDamage(new CombatAttributeAbsDamage(C::Poison, 20.0f));
        const float before = defender->GetCurrentLife();
        defender->TakeAttack(params);
        return before - defender->GetCurrentLife();
    };
    // This first hit has to come before the buff: the case under test is a creature that has
    // already been attacked without those defences.
    const float plain = hit(changed);
    EXPECT_EQ(plain, 60.0f);
    changed->defenses = buff;
    const float buffed = hit(changed);
    EXPECT_EQ(buffed, hit(fresh));
    // 20 fire less 30 % is 14, and 20 cold less 40 % is 12. A 50 % modifier on a poison resistance
    // of 0 still gives 0, so that 20 stays whole.
    EXPECT_EQ(buffed, 14.0f + 12.0f + 20.0f) << "fire and cold cut, poison's modifier has nothing to raise";
    // Taking the hook away must bring the loss back to 60, so no buffed defence may be kept from
    // one attack to the next.
    changed->defenses = nullptr;
    EXPECT_EQ(hit(changed), plain) << "the buff's end counts at once";
}

TEST_F(CombatAttackTest, APlayersHitsAreCountedByType) {
    PlayerFighter* attacker = Make<PlayerFighter>("Attacker");
    Fighter* defender = Make("Defender");
    ParametersCombat params = Attack(attacker, Style::Probability);
    // The bonus comes on top of the 20 fire and has a kind of its own in the statistics, so the
    // defender loses 24 while the fire entry stays at 20.
    params.racialBonusDamage = 4.0f;
    defender->TakeAttack(params);
    const auto& inflicted = attacker->GetPlayStats().GetDamageInflicted();
    EXPECT_EQ(inflicted.at(PlayStatsDamageType(1, static_cast<int>(C::Fire))), 20.0f);
    EXPECT_EQ(inflicted.at(PlayStatsDamageType(4, 0)), 4.0f);
    EXPECT_EQ(defender->GetCurrentLife(), 976.0f);
}

}  // namespace
}  // namespace GAME::test
