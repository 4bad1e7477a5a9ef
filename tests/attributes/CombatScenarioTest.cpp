// The road of an attack from end to end: two characters made from records,
// a player's blows against the defences their records give, damage over time,
// a death and its handlers; the combat trace is compared with a recorded one
// line by line.
#include <bit>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "Engine/EventManager.h"
#include "Engine/World.h"
#include "Game/attributes/CombatAttributeDamage.h"
#include "Game/attributes/CombatAttributeDefense.h"
#include "Game/attributes/DeathHandler.h"
#include "Game/attributes/ParametersCombat.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Pet.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/Armor.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/quests/GameEvents.h"
#include "Game/skills/Skill.h"
#include "Game/skills/SkillManager.h"
#include "tests/attributes/CombatTestSupport.h"

namespace GAME::test {
namespace {

using C = CombatAttributeType;

// The combat record is named here rather than in the creatures' records, so each test must add
// text under that path before it spawns anyone.
constexpr const char* kGameRecord =
    "defaultCombatManagerRecord = Records/Combat/Default.dbr\n"
    "CriticalHitOnMonsterStyle = CriticalHitOnMonster\n"
    "CriticalHitOnPlayerStyle = CriticalHitOnPlayer\n";

// The region weights add up to 100. An offensive ability of 150 against a defensive one of 50
// gives 150 / 200 x 100 = 75 percent to hit, so the thresholds from 50 upward leave room for
// misses, normal hits and critical ones. The normal formula is a constant 1, which keeps ordinary
// blows at their plain damage.
constexpr const char* kCombatRecord =
    "combatRegionHeadChance = 20\ncombatRegionTorsoChance = 50\ncombatRegionArmsChance = 15\n"
    "combatRegionLegsChance = 15\n"
    "offensiveAbilityEquation = offensiveAbilityDV*1\n"
    "defensiveAbilityEquation = defensiveAbilityDV*1\n"
    "probabilityToHitEquation = (offensiveAbilityDV/(offensiveAbilityDV+defensiveAbilityDV))*100\n"
    "normalPTHEquation = 1*1\n"
    "pthThreshold1 = 50\npthDamageModifier1 = 1.1\npthThreshold2 = 55\npthDamageModifier2 = 1.2\n"
    "pthThreshold3 = 60\npthDamageModifier3 = 1.3\npthThreshold4 = 65\npthDamageModifier4 = 1.4\n"
    "pthThreshold5 = 70\npthDamageModifier5 = 1.5\npthThreshold6 = 75\npthDamageModifier6 = 2\n";

// Collects floating texts for as long as it lives. It has to be created before the blows it should
// hear, and the destructor takes it off the event manager so that no event reaches a listener that
// is gone.
class FloatingTextListener : public EventHandlerInterface {
public:
    FloatingTextListener() { Singleton<EventManager>::Get()->Register("GameEvent_FloatingText", this); }
    ~FloatingTextListener() override { Singleton<EventManager>::Get()->UnRegister("GameEvent_FloatingText", this); }
    void HandleEvent(const GameEvent* event) override {
        // The cast relies on the listener being registered for this one event name. The event is
        // copied, so the list does not depend on how long the sender keeps it.
        texts.push_back(*static_cast<const GameEvent_FloatingText*>(event));
    }
    std::vector<GameEvent_FloatingText> texts;
};

// Spawns characters into a running world and turns the combat channel of the log into one text.
// The record must be added before the object is created from it, which is why the helper does
// both.
class CombatScenarioTest : public ModuleTest {
protected:
    template <class T>
    T* Spawn(const std::string& path, const std::string& record, const std::function<void(T&)>& setup) {
        AddRecord(path, record);
        T* character = Objects().CreateObjectFromFile<T>(path);
        // A failed load gives null before the setup could touch it; the tests assert on the
        // pointers they get back.
        if (!character) return nullptr;
        // The setup runs before the character enters the world, so a hook placed by it is already
        // there for the first update.
        setup(*character);
        gEngine->GetWorld()->AddEntity(character, WorldCoords());
        return character;
    }

    // One blow of the hero: a fiery strike with a poisoned edge.
    ParametersCombat Blow(const Character& hero, RandomUniform& gen) {
        ParametersCombat params(gen);
        params.attackerId = hero.GetObjectId();
        params.style = ParametersCombatStyle::Probability;
        // Read from the hero at the moment of the blow, so a change to his attributes between
        // blows would show in the next one.
        params.offensiveAbility = hero.DesignerCalculateOffensiveAbility(0.0f);
        params.accumulator.AddDamage(new CombatAttributeAbsDamage(C::Fire, 25.0f));
        params.accumulator.AddDamage(new CombatAttributeDurDamage(C::Poison, 10.0f, 1.0f));
        // Comes after both additions, because it works on the damage gathered so far.
        params.accumulator.ProcessDamage(hero, 0.0f, 0.0f, 0.0f, 0.0f);
        return params;
    }

    std::string CombatTrace() const {
        std::string text;
        for (const LogLine& line : log.Lines())
            if (line.channel == "Combat") text += line.text;
        // The pieces are joined without a separator, since the logged texts bring their own line
        // ends.
        return text;
    }
};

// A final line end adds no empty entry: "a\nb\n" gives two lines. The comparison of line counts
// below depends on this.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(CombatScenarioTest, AHeroKillsABruteAndTheBruteFadesAway) {
    AddRecord("Records/Game/GameEngine.dbr", kGameRecord);
    AddRecord("Records/Combat/Default.dbr", kCombatRecord);
    // Switched on before the fight, as the test ends by reading the floating texts.
    gEngine->GetOptions().SetBool(Options::FloatingCombatText, true);
    FloatingTextListener floating;

    auto* hero = Spawn<PlayerFighter>("Records/Creatures/Hero.dbr",
                                      "Class = PlayerFighter\ncharacterLife = 200\ncharacterOffensiveAbility = 150\n",
                                      [](PlayerFighter&) {});
    // The brute's own record resists fire by 20 percent.
    auto* brute = Spawn<Fighter>(
        "Records/Creatures/Brute.dbr",
        "Class = Fighter\ncharacterLife = 90\ncharacterDefensiveAbility = 50\ndeleteBehavior = Fade\n"
        "dissolveTime = 0.3\ndefensiveFire = 20\n",
        [](Fighter&) {});
    ASSERT_TRUE(hero && brute);
    // The style of a critical hit's text depends on who the main player is, so the hero is named
    // before the first blow.
    if (PlayerManagerClient* players = gGameEngine->GetPlayerManagerClient()) players->SetMainPlayer(hero->GetObjectId());
    // An update of zero length brings the spawned characters into their first state without
    // letting time pass; the life read below is the full 90.
    gEngine->GetWorld()->Update(0);
    // The id is kept because the brute is destroyed later, and from then on the pointer must not
    // be used.
    uint32_t bruteId = brute->GetObjectId();
    ASSERT_EQ(brute->GetCurrentLife(), 90.0f);
    EXPECT_EQ(brute->GetCombatManager().GetRegionChanceTotal(), 100u) << "the game's default combat record";
    // The trace compared with the fixture begins at the first blow, not at the spawning.
    log.Clear();

    RandomUniform swing;
    // The fixed seed makes the trace repeatable. Since all blows share this generator, one extra
    // or missing draw anywhere in an attack shifts the rolls after it, and the recorded trace then
    // differs from that blow on.
    swing.Seed(321);
    int blows = 0;
    int frames = 0;
    // The cap of ten blows ends the loop if the brute cannot be killed; the check after the loop
    // then reports it.
    while (brute->IsAlive() && blows < 10) {
        ParametersCombat blow = Blow(*hero, swing);
        brute->TakeAttack(blow);
        // Five updates of 100 ms. The loop stops early once life is gone, so the death is handled
        // at once and not after more updates of a lifeless body.
        ++blows;
        // Half a second between blows; the poison ticks meanwhile.
        for (int i = 0; i < 5 && brute->GetCurrentLife() > 0.0f; ++i, ++frames) gEngine->GetWorld()->Update(100);
        if (brute->GetCurrentLife() <= 0.0f) {
            // What the brute's controller does: the die action starts the death handlers.
            brute->SetLifeState(LifeState_Dying);
            DeathHandlerList* list = brute->GetDeathHandlerList();
            // The handlers get their object ids before they are run.
            list->AssignObjectIds(list->CreateObjectIds());
            list->ExecuteAll();
        }
    }
    EXPECT_FALSE(brute->IsAlive());
    EXPECT_TRUE(brute->calls.dying);
    EXPECT_GT(hero->GetPlayStats().GetDamageInflicted().size(), 0u);

    // The fade runs its 300 ms, the list finishes and the body leaves the world.
    gEngine->GetWorld()->Update(100);
    EXPECT_LT(brute->GetTintColor().r, 1.0f) << "the body fades";
    // Up to three more steps bring the fade to 400 ms, past its 300. The loop looks the body up by
    // id and leaves as soon as it is gone.
    for (int i = 0; i < 3 && Objects().GetObject(bruteId); ++i) gEngine->GetWorld()->Update(100);
    EXPECT_EQ(Objects().GetObject(bruteId), nullptr) << "the body is destroyed";
    // The hero alone is left.
    ASSERT_EQ(gEngine->GetWorld()->GetAllEntities().size(), 1u);

    std::string trace = CombatTrace();
    std::string fixture = TestDataDir() + "/Combat/HeroKillsBrute.log";
    // With the variable set, the fixture is replaced by the present trace and the comparison below
    // holds by itself, so such a run records and does not test. The temporary stream closes at the
    // end of this statement, which lets the next one read the whole file.
    if (std::getenv("GAME_WRITE_FIXTURES")) std::ofstream(fixture, std::ios::binary) << trace;
    std::ifstream in(fixture, std::ios::binary);
    ASSERT_TRUE(in) << "missing fixture " << fixture;
    std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> want = SplitLines(expected), got = SplitLines(trace);
    // Stops at the first line that differs, since the lines after it would mostly differ as a
    // consequence. A trace that is merely cut short or longer passes this loop and is caught by
    // the count.
    for (size_t i = 0; i < std::min(want.size(), got.size()); ++i) ASSERT_EQ(got[i], want[i]) << "line " << i + 1;
    EXPECT_EQ(got.size(), want.size());
    // Checked with an assert because the lines below read the first entry.
    ASSERT_FALSE(floating.texts.empty()) << "critical hits float over the brute";
    EXPECT_EQ(floating.texts[0].objectId, bruteId);
    EXPECT_EQ(floating.texts[0].style, "CriticalHitOnMonster") << "the hero is the main player";
    // 20 agrees with the 25 fire damage less the brute's 20 percent, and 1.1 is the modifier of
    // the first threshold.
    EXPECT_EQ(floating.texts[0].text, u"CriticalHitFormat(20,1.1)");
}

// Armour worn and resistances of the creature's own record, at the game's
// difficulty, against a direct hit (no avoidance, no critical multiplier).
TEST_F(CombatScenarioTest, ArmourAndResistancesFromRecordsCutAHit) {
    // The absorption is a setting of the game's record, not of the armour, which has just its
    // protection.
    AddRecord("Records/Game/GameEngine.dbr", std::string(kGameRecord) + "armorDefensiveAbsorption = 66\n");
    AddRecord("Records/Combat/Default.dbr",
              std::string(kCombatRecord) +
                  "physicalDamageDefenseEquationDGP = physicalDamageDV-(sumProtectionDV*sumAbsorptionDV)\n"
                  "physcialDamageDefenseEquationDLEP = physicalDamageDV*(1-sumAbsorptionDV)\n");
    // Only the game engine made from those records reads them.
    ShutdownObjects();
    InitializeObjects();
    // Set on the newly made engine and before the brute exists. Done ahead of the restart, it
    // would have been applied to the engine being shut down.
    gGameEngine->SetGameDifficulty(GameDifficulty_Epic);

    auto* hero = Spawn<PlayerFighter>("Records/Creatures/Hero.dbr", "Class = PlayerFighter\ncharacterLife = 200\n",
                                      [](PlayerFighter&) {});
    // One entry per difficulty: Epic takes the second.
    auto* brute = Spawn<Fighter>("Records/Creatures/Brute.dbr",
                                 "Class = Fighter\ncharacterLife = 500\ndefensivePhysical = 10;20;30\n"
                                 "defensiveFire = 10;50;90\n",
                                 [](Fighter&) {});
    ASSERT_TRUE(hero && brute);
    AddRecord("Records/Items/Mail.dbr", "Class = Armor\ndefensiveProtection = 10\n");
    auto* mail = Objects().CreateObjectFromFile<Armor>("Records/Items/Mail.dbr");
    ASSERT_TRUE(mail);
    ItemReplicaInfo description;
    description.seed = 77;
    // The description with its seed is given to the item before it is initialised, and the item is
    // attached when it is complete.
    mail->SetItemReplicaInfo(description);
    mail->InitializeItem();
    brute->GetCombatManager().AttachItemAction(mail->GetObjectId(), EquipLocations::UpperBody);
    gEngine->GetWorld()->Update(0);
    // Confirms that the mail adds no life, so the loss measured later comes from the hit alone.
    ASSERT_EQ(brute->GetCurrentLife(), 500.0f);
    log.Clear();

    RandomUniform swing;
    swing.Seed(5);
    ParametersCombat hit(swing);
    hit.attackerId = hero->GetObjectId();
    hit.style = ParametersCombatStyle::Direct;
    hit.accumulator.AddDamage(new CombatAttributeDamage_BasePhysical(C::BasePhysical, 40.0f, 0.0f, false));
    hit.accumulator.AddDamage(new CombatAttributeAbsDamage(C::Fire, 25.0f));
    hit.accumulator.ProcessDamage(*hero, 0.0f, 0.0f, 0.0f, 0.0f);
    // The direct style takes the hit chance out of the test: the attack has to land, and with no
    // multiplier the sums can be done by hand.
    ASSERT_TRUE(brute->TakeAttack(hit));

    // Physical: 40 less the creature's 20 percent is 32, above the armour's
    // protection of 10, so 32 - 10 x 0.66 (66 percent of the protection absorbs).
    // Fire: 25 less 50 percent.
    const float physical = 32.0f - 10.0f * 0.66f;
    const float fire = 12.5f;
    // 32 - 6.6 = 25.4 physical and 12.5 fire make 37.9, which leaves 462.1. The tolerance allows
    // for float rounding in the chain of steps.
    EXPECT_NEAR(brute->GetCurrentLife(), 500.0f - physical - fire, 1e-3f);
    std::string trace = CombatTrace();
    EXPECT_NE(trace.find("    protection = 10.000000\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("    absorption = 0.660000\n"), std::string::npos) << trace;
}


// The sums every frame makes afresh: base attributes at the game difficulty,
// worn items, skills, sets and balance, in that order.
CharAttributeAccumulator FreshSums(const Character& c) {
    // Begins empty, so the result owes nothing to sums kept from an earlier frame.
    CharAttributeAccumulator sums;
    c.GetBaseCharAttributes(sums);
    c.GetEquipCharAttributes(sums);
    c.GetSkillCharAttributes(sums);
    c.ContributeItemSetCharAttributes(sums);
    c.ContributeGameBalanceCharAttributes(sums);
    return sums;
}

// Bit for bit: a sum made in another order would differ in its last bits.
void ExpectSameSums(const CharAttributeAccumulator& held, const CharAttributeAccumulator& fresh, int frame) {
    // Starts at 1, so the type with number 0 is not compared.
    for (int i = 1; i < kNumCharAttributeTypes; ++i) {
        auto type = static_cast<CharAttributeType>(i);
        // Comparing the bits is stricter than comparing the floats, for which 0 and -0 are equal;
        // it also lets two identical NaN values match.
        EXPECT_EQ(std::bit_cast<uint32_t>(held.GetValue(type)), std::bit_cast<uint32_t>(fresh.GetValue(type)))
            << "type " << i << ", frame " << frame;
        EXPECT_EQ(std::bit_cast<uint32_t>(held.GetModifier(type)), std::bit_cast<uint32_t>(fresh.GetModifier(type)))
            << "type " << i << ", frame " << frame;
    }
}

// The base and equipment shares of the totals are kept across frames; through
// a fight in which armour is put on, a buff comes and goes, points are spent,
// the difficulty rises and a worn item is destroyed, the totals of each frame
// are still the sums made afresh from what the frame began with.
TEST_F(CombatScenarioTest, AttributeTotalsAreTheFreshSumsThroughAFight) {
    AddRecord("Records/Game/GameEngine.dbr", kGameRecord);
    AddRecord("Records/Combat/Default.dbr", kCombatRecord);
    AddRecord("Records/Items/Mail.dbr",
              "Class = Armor\ncharacterLife = 33.3\ncharacterStrengthModifier = 7\ncharacterRunSpeedModifier = 3\n");
    AddRecord("Records/Items/Ring.dbr", "Class = Armor\ncharacterStrength = 0.7\ncharacterLifeModifier = 2.5\n");
    AddRecord("Records/Skills/Might.dbr",
              "Class = SkillBuff\nskillMaxLevel = 5\ncharacterLife = 12.5\ncharacterStrength = 4.1\n"
              "characterLifeModifier = 1.5\n");
    auto* hero = Spawn<PlayerFighter>("Records/Creatures/Hero.dbr",
                                      "Class = PlayerFighter\ncharacterLife = 200\ncharacterStrength = 30.3\n"
                                      "characterOffensiveAbility = 150\n",
                                      [](PlayerFighter&) {});
    // Per-difficulty bases; the balance adds after the skills.
    auto* brute = Spawn<Fighter>("Records/Creatures/Brute.dbr",
                                 "Class = Fighter\ncharacterLife = 5000;6000;7000\ncharacterStrength = 50.1;60.2;70.3\n"
                                 "characterLifeModifier = 5\ncharacterDefensiveAbility = 50\n",
                                 [](Fighter& f) {
                                     // Adds 0.1 life on top of the records. The value has no exact
                                     // binary form, so adding it at another place in the order can
                                     // change the last bits.
                                     f.attributes = [](CharAttributeAccumulator& a) {
                                         a.AddValue(CharAttributeType::Life, 0.1f);
                                     };
                                 });
    ASSERT_TRUE(hero && brute);
    // Makes a fresh item, finishes it and only then attaches it to the brute. The pointer is
    // returned because later frames detach or destroy that very item.
    auto wear = [&](const char* record, uint32_t seed) {
        auto* item = Objects().CreateObjectFromFile<Armor>(record);
        ItemReplicaInfo description;
        description.seed = seed;
        item->SetItemReplicaInfo(description);
        item->InitializeItem();
        brute->GetCombatManager().AttachItemAction(item->GetObjectId(), EquipLocations::UpperBody);
        return item;
    };
    gEngine->GetWorld()->Update(0);

    RandomUniform swing;
    swing.Seed(321);
    Armor* mail = nullptr;
    Armor* ring = nullptr;
    auto shown = [&] {
        const CharacterBio& bio = brute->GetCharacterBio();
        return std::pair(bio.GetAttribute(CharAttributeType::Strength), bio.GetAttribute(CharAttributeType::Life));
    };
    std::pair<float, float> before;
    for (int frame = 0; frame < 80; ++frame) {
        // True on exactly the frames that have a case below: multiples of 5 from 10 to 65 without
        // 35, 45 and 55. A new case needs this condition changed along with it.
        const bool change = frame % 5 == 0 && frame >= 10 && frame <= 65 && frame != 35 && frame != 45 && frame != 55;
        switch (frame) {
            case 10: mail = wear("Records/Items/Mail.dbr", 7); break;
            case 15: ring = wear("Records/Items/Ring.dbr", 8); break;
            case 20:
                brute->GetSkillManager().CreateRemoveSkillBuff(0, "Records/Skills/Might.dbr", 2, "", 0, "", 0, 0, 0, false);
                break;
            // The brute's base life moves from 5000 to 6000 and his strength from 50.1 to 60.2,
            // the second entries of his lists, so a base share kept from before would be wrong.
            case 25: gGameEngine->SetGameDifficulty(GameDifficulty_Epic); break;
            case 30: brute->IncrementBaseAttribute(CharAttributeType::Strength, 1.3f); break;
            case 40: brute->GetCombatManager().DetachItemAction(mail->GetObjectId()); break;
            // Destroyed while still worn and without a detach, so the equipment share has to
            // notice an item that vanished by itself.
            case 50: Objects().DestroyObjectEx(ring, "test", __LINE__); break;
            // Level 0 takes off the buff that level 2 put on at frame 20.
            case 60:
                brute->GetSkillManager().CreateRemoveSkillBuff(0, "Records/Skills/Might.dbr", 0, "", 0, "", 0, 0, 0, false);
                break;
            case 65: mail = wear("Records/Items/Mail.dbr", 9); break;
            default: break;
        }
        if (frame % 5 == 0) {
            ParametersCombat blow = Blow(*hero, swing);
            brute->TakeAttack(blow);
        }
        // Taken after this frame's change and blow but before the update. Taken later, the sums
        // could include what the update itself altered, which the totals do not yet show.
        CharAttributeAccumulator bruteSums = FreshSums(*brute), heroSums = FreshSums(*hero);
        gEngine->GetWorld()->Update(100);
        ASSERT_TRUE(brute->IsAlive());
        ExpectSameSums(brute->GetCharacterBio().GetCharAttributes(), bruteSums, frame);
        ExpectSameSums(hero->GetCharacterBio().GetCharAttributes(), heroSums, frame);
        // The fight does what it says: each change moves the brute's strength or life.
        if (change) {
            // Guards against a test that proves nothing: if a change had no effect, the kept and
            // the fresh sums would agree without the change being tested.
            EXPECT_NE(shown(), before) << "frame " << frame;
        }
        // Renewed on every frame, so a change is measured against the frame right before it.
        before = shown();
    }
    EXPECT_LT(brute->GetCurrentLife(), brute->GetLifeLimit()) << "the blows landed";
}

// A monster's and a pet's totals are kept whole across frames while nothing
// but their game balance adds to the base and equipment sums and its share
// comes from the same bundle at the same level. Through a fight in which a
// ring is put on and taken off, a buff comes and goes, the balance level and
// the difficulty change, points are spent, the level rises and at last a
// skill that gives life is learned, each frame's totals, and the values the
// regeneration formulas read, are those made afresh.
TEST_F(CombatScenarioTest, KeptTotalsOfMonstersAreTheFreshSumsThroughAFight) {
    AddRecord("Records/Game/GameEngine.dbr", std::string(kGameRecord) +
                                                 "monsterAttributePak = Records/Game/MonsterBalance.dbr\n"
                                                 "petAttributePak = Records/Game/PetBalance.dbr\n");
    // The balance level goes to 2, then 1, then 0 during the fight, and each step must move the
    // totals. The two entries of a list therefore have to stay different from one another.
    AddRecord("Records/Game/MonsterBalance.dbr", "characterLife = 0.3;500.7\ncharacterLifeModifier = 1.5;2.5\n");
    AddRecord("Records/Game/PetBalance.dbr", "characterLife = 7.1;9.9\ncharacterManaModifier = 0;4\n");
    AddRecord("Records/Combat/Default.dbr", kCombatRecord);
    AddRecord("Records/Items/Ring.dbr", "Class = Armor\ncharacterStrength = 0.7\ncharacterLifeModifier = 2.5\n");
    AddRecord("Records/Skills/Might.dbr",
              "Class = SkillBuff\nskillMaxLevel = 5\ncharacterLife = 12.5\ncharacterLifeModifier = 1.5\n");
    AddRecord("Records/Skills/Ward.dbr", "Class = Skill_Passive\nskillMaxLevel = 3\ncharacterLife = 15\n");
    // Only the game engine made from those records reads them.
    ShutdownObjects();
    InitializeObjects();
    auto* hero = Spawn<PlayerFighter>("Records/Creatures/Hero.dbr",
                                      "Class = PlayerFighter\ncharacterLife = 200\ncharacterOffensiveAbility = 150\n",
                                      [](PlayerFighter&) {});
    auto* brute = Spawn<Monster>("Records/Creatures/Brute.dbr",
                                 "Class = Monster\ncharacterLife = 5000;6000;7000\ncharacterMana = 30.3\n"
                                 "characterIntelligence = 11.1;12.2;13.3\ncharacterDefensiveAbility = 50\n",
                                 [](Monster&) {});
    auto* pet = Spawn<Pet>("Records/Creatures/Wolf.dbr", "Class = Pet\ncharacterLife = 300.1\ncharacterMana = 20\n",
                           [](Pet&) {});
    ASSERT_TRUE(hero && brute && pet);
    Armor* ring = nullptr;
    auto wear = [&](uint32_t seed) {
        // Stored in the outer variable, so frame 45 detaches the ring of frame 10 and frame 60
        // destroys the one made at frame 55.
        ring = Objects().CreateObjectFromFile<Armor>("Records/Items/Ring.dbr");
        ItemReplicaInfo description;
        description.seed = seed;
        ring->SetItemReplicaInfo(description);
        ring->InitializeItem();
        brute->GetCombatManager().AttachItemAction(ring->GetObjectId(), EquipLocations::UpperBody);
    };
    auto buff = [&](uint32_t level) {
        brute->GetSkillManager().CreateRemoveSkillBuff(0, "Records/Skills/Might.dbr", level, "", 0, "", 0, 0, 0, false);
    };
    gEngine->GetWorld()->Update(0);

    RandomUniform swing;
    swing.Seed(321);
    // Returns the bits of the value, ready to compare with the limits and totals. The name must be
    // known to the bio, or the expectation fails and the bits of -1 come back.
    auto variable = [](Character& c, const char* name) {
        float value = -1.0f;
        EXPECT_TRUE(c.GetCharacterBio().GetDesignerVariable(name, value)) << name;
        return std::bit_cast<uint32_t>(value);
    };
    std::vector<float> before;
    for (int frame = 0; frame < 80; ++frame) {
        // Every multiple of 5 from 10 to 70 has a case below, so no frame is left out here.
        const bool change = frame % 5 == 0 && frame >= 10 && frame <= 70;
        switch (frame) {
            case 10: wear(8); break;
            case 15: buff(2); break;
            case 20: buff(0); break;
            case 25: gGameEngine->SetGameBalanceLevel(2); break;
            case 30: gGameEngine->SetGameDifficulty(GameDifficulty_Epic); break;
            case 35: brute->IncrementBaseAttribute(CharAttributeType::Life, 1.3f); break;
            // Level 7 is checked through the charLevel variable, which the regeneration formulas
            // read and which must not lag behind.
            case 40: brute->GetExperienceLevelControl().SetLevelAndExperience(7, 0); break;
            case 45: brute->GetCombatManager().DetachItemAction(ring->GetObjectId()); break;
            case 50: gGameEngine->SetGameBalanceLevel(1); break;
            case 55: wear(9); break;
            case 60: Objects().DestroyObjectEx(ring, "test", __LINE__); break;
            case 65: gGameEngine->SetGameBalanceLevel(0); break;
            // Comes last because from here on a skill adds life too. The brute's totals can then
            // no longer be made of base, equipment and balance alone, and the frames up to 79
            // check that the skill's share is counted.
            case 70: {
                uint32_t mastery = 0, base = 0;
                brute->GetSkillManager().CreateAndLoadSkill("Records/Skills/Ward.dbr", 2, mastery, base);
                break;
            }
            default: break;
        }
        if (frame % 5 == 0) {
            ParametersCombat blow = Blow(*hero, swing);
            brute->TakeAttack(blow);
        }
        // The pet gets its own fresh sums although nothing strikes it: the balance level and the
        // difficulty are the game's, and both can move its totals too.
        CharAttributeAccumulator bruteSums = FreshSums(*brute), petSums = FreshSums(*pet);
        gEngine->GetWorld()->Update(100);
        ASSERT_TRUE(brute->IsAlive());
        ExpectSameSums(brute->GetCharacterBio().GetCharAttributes(), bruteSums, frame);
        ExpectSameSums(pet->GetCharacterBio().GetCharAttributes(), petSums, frame);
        for (Character* c : {static_cast<Character*>(brute), static_cast<Character*>(pet)}) {
            // The limits are what current life and mana are held against, so they must equal the
            // totals to the last bit and not just nearly.
            EXPECT_EQ(std::bit_cast<uint32_t>(c->GetLifeLimit()),
                      std::bit_cast<uint32_t>(c->GetTotalCharAttribute(CharAttributeType::Life)));
            EXPECT_EQ(std::bit_cast<uint32_t>(c->GetManaLimit()),
                      std::bit_cast<uint32_t>(c->GetTotalCharAttribute(CharAttributeType::Mana)));
            EXPECT_EQ(variable(*c, "lifeTotal"), std::bit_cast<uint32_t>(c->GetLifeLimit())) << "frame " << frame;
            EXPECT_EQ(variable(*c, "intelligence"),
                      std::bit_cast<uint32_t>(c->GetTotalCharAttribute(CharAttributeType::Intelligence)))
                << "frame " << frame;
            EXPECT_EQ(variable(*c, "charLevel"), std::bit_cast<uint32_t>(static_cast<float>(c->GetCharLevel())))
                << "frame " << frame;
        }
        // The fight does what it says: each change moves the brute's totals or level.
        const std::vector<float> shown{brute->GetLifeLimit(), brute->GetTotalCharModifier(CharAttributeType::Life),
                                       brute->GetTotalCharAttribute(CharAttributeType::Strength),
                                       brute->GetTotalCharAttribute(CharAttributeType::Intelligence),
                                       static_cast<float>(brute->GetCharLevel()), pet->GetLifeLimit()};
        if (change) {
            EXPECT_NE(shown, before) << "frame " << frame;
        }
        before = shown;
    }
    EXPECT_LT(brute->GetCurrentLife(), brute->GetLifeLimit()) << "the blows landed";
    // Its limit moves with the balance level, so this also shows that the pet's current life has
    // followed the limit.
    EXPECT_EQ(pet->GetCurrentLife(), pet->GetLifeLimit()) << "the untouched pet stays full";
}

// A character's skill shares of its character and skill attribute sums pass
// over the listed skills whose records give none (what each record gives is
// kept beside its id). Through a fight in which skills are learned and
// raised, a skill that gives nothing of its own gains a modifier, an item
// lends a skill and a buff comes and goes, each frame's shares, and the
// draws the skill sums make, are those of a walk over every skill.
TEST_F(CombatScenarioTest, SkillSharesAreThoseOfEverySkillThroughAFight) {
    AddRecord("Records/Game/GameEngine.dbr", kGameRecord);
    AddRecord("Records/Combat/Default.dbr", kCombatRecord);
    // Strength is listed by skill level, so raising this skill at frame 40 moves the share. The
    // cooldown reduction has a chance of 50, which makes the skill sums draw a random number.
    AddRecord("Records/Skills/Brawn.dbr",
              "Class = Skill_Passive\nskillMaxLevel = 5\ncharacterStrength = 2;4;6;8;10\n"
              "skillCooldownReduction = 20\nskillCooldownReductionChance = 50\n");
    // Gives no attributes at all, so a walk may pass over it until Keen is attached to it.
    AddRecord("Records/Skills/Calm.dbr", "Class = Skill_Passive\nskillMaxLevel = 5\n");
    AddRecord("Records/Skills/Keen.dbr",
              "Class = Skill_Modifier\nskillMaxLevel = 5\ncharacterLifeModifier = 3\n"
              "skillManaCostReduction = 4\nskillManaCostReductionChance = 40\n");
    AddRecord("Records/Skills/Ward.dbr",
              "Class = Skill_Passive\nskillMaxLevel = 3\ncharacterLife = 15\n"
              "skillCooldownReductionModifier = 10\nskillCooldownReductionModifierChance = 70\n");
    AddRecord("Records/Skills/Might.dbr",
              "Class = SkillBuff\nskillMaxLevel = 5\ncharacterStrength = 4.1\n"
              "skillManaCostReductionModifier = 6\nskillManaCostReductionModifierChance = 30\n");
    AddRecord("Records/Skills/Swing.dbr", "Class = Skill_AttackWeapon\nskillMaxLevel = 1\noffensivePhysicalMin = 5\n");
    auto* hero = Spawn<PlayerFighter>("Records/Creatures/Hero.dbr",
                                      "Class = PlayerFighter\ncharacterLife = 200\ncharacterOffensiveAbility = 150\n",
                                      [](PlayerFighter&) {});
    auto* brute = Spawn<Fighter>("Records/Creatures/Brute.dbr",
                                 "Class = Fighter\ncharacterLife = 5000\ncharacterStrength = 50\n"
                                 "characterDefensiveAbility = 50\n",
                                 [](Fighter&) {});
    ASSERT_TRUE(hero && brute);
    SkillManager& skills = brute->GetSkillManager();
    skills.SetAsControllingManager();
    auto learn = [&skills](const char* record, unsigned int level, uint32_t base = 0) {
        uint32_t mastery = 0;
        return skills.CreateAndLoadSkill(record, level, mastery, base);
    };
    ASSERT_NE(learn("Records/Skills/Swing.dbr", 1), 0u) << "a skill that gives neither";
    // Stands for the skill an item lends. It is made on its own and not learned, and it reaches
    // the manager by id at frame 50.
    auto* wardSource = Objects().CreateObjectFromFile<Skill>("Records/Skills/Ward.dbr");
    ASSERT_TRUE(wardSource);
    gEngine->GetWorld()->Update(0);

    // The reference walk: learned skills, then skills lent by items, then the buff, which is
    // looked up by its record. The order has to match the manager's, because both the float sums
    // and the random draws depend on it. A skill at level 0 is left out.
    auto everySkill = [&](auto collect) {
        for (const std::vector<uint32_t>* list : {&skills.GetActiveList(), &skills.GetItemSkillList()})
            for (uint32_t id : *list)
                if (const Skill* skill = Objects().GetObject<Skill>(id); skill && skill->GetCurrentLevel() != 0)
                    collect(*skill);
        if (const Skill* buff = Objects().GetObject<Skill>(skills.FindSkillId("Records/Skills/Might.dbr")))
            collect(*buff);
    };
    RandomUniform swing;
    swing.Seed(321);
    uint32_t brawn = 0, calm = 0;
    std::vector<float> before;
    for (int frame = 0; frame < 80; ++frame) {
        // Frame 20 is excluded because Calm gives nothing, so learning it must not be expected to
        // move the share. Frame 75 is no multiple of 10 and takes the buff off without this check.
        const bool change = frame % 10 == 0 && frame >= 10 && frame <= 70 && frame != 20;
        switch (frame) {
            case 10: brawn = learn("Records/Skills/Brawn.dbr", 1); break;
            case 20: calm = learn("Records/Skills/Calm.dbr", 1); break;
            // Calm's id is passed as the base. A skill passed over since frame 20 now has
            // something to give, so a note that it gives nothing must not outlive this step.
            case 30: learn("Records/Skills/Keen.dbr", 1, calm); break;
            case 40: skills.IncrementSkill(brawn, 2); break;
            case 50: skills.AddItemSkill(wardSource->GetObjectId(), 2); break;
            case 60:
                skills.CreateRemoveSkillBuff(0, "Records/Skills/Might.dbr", 2, "", 0, "", 0, 0, 0, false);
                break;
            case 70: skills.RemoveItemSkill(wardSource->GetObjectId()); break;
            case 75:
                skills.CreateRemoveSkillBuff(0, "Records/Skills/Might.dbr", 0, "", 0, "", 0, 0, 0, false);
                break;
            default: break;
        }
        if (frame % 5 == 0) {
            ParametersCombat blow = Blow(*hero, swing);
            brute->TakeAttack(blow);
        }
        // The update comes first here, unlike in the tests above: both sides below are collected
        // on the spot from the same state, not compared with totals held since the frame began.
        gEngine->GetWorld()->Update(100);

        CharAttributeAccumulator kept, fresh;
        skills.GetCharAttributes(kept);
        everySkill([&fresh](const Skill& skill) { skill.CollectPassiveCharAttributes(fresh); });
        ExpectSameSums(kept, fresh, frame);
        SkillAttributeAccumulator keptSkill, freshSkill;
        // Both accumulators start from the same seed, so the reductions that depend on a chance
        // fall alike as long as both walks draw in the same order. The seed changes with the
        // frame, which varies the outcomes.
        keptSkill.SetSeed(1000 + frame);
        freshSkill.SetSeed(1000 + frame);
        skills.GetSkillAttributes(keptSkill);
        everySkill([&freshSkill](const Skill& skill) { skill.CollectPassiveSkillAttributes(freshSkill); });
        for (int i = 1; i < kNumSkillAttributeTypes; ++i) {
            auto type = static_cast<SkillAttributeType>(i);
            EXPECT_EQ(std::bit_cast<uint32_t>(keptSkill.GetValue(type)), std::bit_cast<uint32_t>(freshSkill.GetValue(type)))
                << "type " << i << ", frame " << frame;
        }
        // Takes one more number from each generator. If a skipped skill had drawn even once in the
        // full walk, the generators would be at different places, and the wide range makes an
        // accidental match unlikely.
        EXPECT_EQ(keptSkill.GetRandomGen().IGenerate(0, 1 << 30), freshSkill.GetRandomGen().IGenerate(0, 1 << 30))
            << "the same draws, frame " << frame;
        // The fight does what it says: each change moves the skills' share.
        const std::vector<float> shown{kept.GetValue(CharAttributeType::Strength),
                                       kept.GetValue(CharAttributeType::Life),
                                       kept.GetModifier(CharAttributeType::Life)};
        if (change) {
            EXPECT_NE(shown, before) << "frame " << frame;
        }
        before = shown;
    }
    EXPECT_LT(brute->GetCurrentLife(), brute->GetLifeLimit()) << "the blows landed";
}

}  // namespace
}  // namespace GAME::test
