/*
 * Exercises a skill in three settings: loaded by a character's own manager, driven alone through
 * recording doubles, and among monsters placed in the world. Record text is registered in each
 * SetUp, because skills are then made from those records by path. In the second setting a test
 * sets plain fields on the recording manager, calls the skill, and reads back the manager calls
 * and state updates that the doubles kept. The third adds positions, teams and races, which range
 * checks, friend searches and combat parameters need.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Engine/LocalizationManager.h"
#include "Engine/World.h"
#include "Game/attributes/ParametersCombat.h"
#include "Game/core/RandomUniform.h"
#include "Game/characters/Character.h"
#include "Game/characters/Monster.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/skills/Skill.h"
#include "Game/skills/SkillProfile.h"
#include "tests/support/SkillSupport.h"
#include "tests/skills/SkillDoubles.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/PlayerWorld.h"

namespace GAME::test {
namespace {

// Skills here are loaded through a character's own SkillManager, so ids, duplicates and links
// between skills are resolved by the manager and not by a double.
class Skills : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        // The maximum of 5 and the ultimate level of 6 differ on purpose, so a result of 6 shows
        // which of the two limits was applied.
        AddRecord("Records/Skills/Fire/Blast.dbr",
                  "Class = Skill\nskillDisplayName = tagBlast\nskillMaxLevel = 5\nskillUltimateLevel = 6");
        AddRecord("Records/Skills/Fire/Mastery.dbr", "Class = Skill\nskillDisplayName = tagFire");
        character = Objects().CreateObject<Character>("Character");
    }
    Character* character = nullptr;
};

TEST_F(Skills, ASkillIsMadeOnceAndFoundByItsRecord) {
    SkillManager& skills = character->GetSkillManager();
    uint32_t id = LoadSkill(skills, "Records/Skills/Fire/Blast.dbr", 3);
    // An id of 0 means that no skill was made. The test stops here in that case, since the id is
    // used below to fetch the object.
    ASSERT_NE(id, 0u);
    // The repeated load asks for level 1 where the first asked for 3, so the level check further
    // down also proves that a refused duplicate leaves the existing skill as it was.
    EXPECT_EQ(LoadSkill(skills, "records\\skills\\fire\\BLAST.dbr", 1), 0u) << "made once: case and slashes ignored";
    // The message quotes the path just as the caller spelled it, not the spelling under which the
    // skill was first loaded.
    EXPECT_TRUE(log.Contains("SkillManager::Tried to create duplicate non-modifier skill (records\\skills\\fire\\BLAST.dbr)"));
    EXPECT_EQ(skills.GetSkillList().size(), 1u);
    EXPECT_EQ(character->FindSkillId("Records/Skills/Fire/Blast.dbr"), id);
    EXPECT_EQ(character->FindSkillId("Records/Skills/Fire/Other.dbr"), 0u);

    Skill* skill = Objects().GetObject<Skill>(id);
    EXPECT_EQ(skill->GetManager(), &skills);
    EXPECT_EQ(skill->GetSkillLevel(), 3u) << "the level of its first making";
    EXPECT_EQ(skill->GetDisplayNameTag(), "tagBlast") << "read through the shared profile";
    EXPECT_EQ(skill->GetResourceName(), Name("records\\skills\\fire\\blast.dbr"));
    EXPECT_EQ(skill->GetTypeText(), "^r--- Invalid Type ----");

    EXPECT_EQ(LoadSkill(skills, "Records/Skills/Missing.dbr", 1), 0u);
    EXPECT_TRUE(log.Contains("SkillManager::Unable to create skill (Records/Skills/Missing.dbr)"));
}

TEST_F(Skills, CurrentLevelAddsAugmentsUpToTheUltimateLevel) {
    auto* skill = Objects().GetObject<Skill>(LoadSkill(character->GetSkillManager(), "Records/Skills/Fire/Blast.dbr", 3));
    // 3 + 4 would give 7, which is past the ultimate level of 6. The plain maximum of 5 does not
    // cap the augmented sum.
    skill->IncrementAugmentedSkillLevel(4);
    EXPECT_EQ(skill->GetCurrentLevel(), 6u) << "3 + 4, at most 6";
    // The 4 augmented levels have not been taken back at this point, so a current level of 0 shows
    // that the sum is skipped entirely for an unlearned skill.
    skill->SetSkillLevel(0);
    EXPECT_EQ(skill->GetCurrentLevel(), 0u) << "augments do not teach a skill";
    // Only 4 augmented levels were added, so taking 9 must stop at 0. An unsigned subtraction
    // without that limit would wrap to a huge level.
    skill->DecrementAugmentedSkillLevel(9);
    EXPECT_EQ(skill->GetAugmentedLevel(), 0u) << "never below 0";

    // Built directly, without a record, so it has no profile of its own. The comparison is by
    // address: the getter must hand out the game engine's shared null profile.
    Skill bare;
    EXPECT_EQ(&bare.GetSkillProfile(), gGameEngine->GetNullSkillResource()) << "no profile: the null one";
}

TEST_F(Skills, MasteryAndBaseSkills) {
    SkillManager& skills = character->GetSkillManager();
    auto* mastery = Objects().GetObject<Skill>(LoadSkill(skills, "Records/Skills/Fire/Mastery.dbr", 4));
    auto* skill = Objects().GetObject<Skill>(LoadSkill(skills, "Records/Skills/Fire/Blast.dbr", 1));
    // A skill counts as a mastery as long as no mastery has been linked to it, so this one
    // qualifies until the real link is added below.
    EXPECT_TRUE(skill->IsSkillTheMasterySkill());
    skill->AddMastery(0);
    EXPECT_TRUE(skill->IsSkillTheMasterySkill()) << "0 is no mastery";
    skill->AddMastery(mastery->GetObjectId());
    EXPECT_FALSE(skill->IsSkillTheMasterySkill());
    EXPECT_EQ(skill->GetMasteryLevel(), 4u);

    EXPECT_EQ(skill->GetBaseNameText(), "");
    EXPECT_TRUE(skill->IsBaseSkillEnabled()) << "no base skill";
    // The same object now serves as both mastery and base skill, so destroying it once below
    // breaks both links.
    skill->AddBaseSkill(mastery->GetObjectId());
    EXPECT_EQ(skill->GetBaseNameText(), "tagFire");
    EXPECT_EQ(LocalizationManager::ToChar(skill->GetBaseNamesText()), "SkillBaseNamesFormat(tagFire)");

    // The test does not unlink anything, so the skill has to cope with ids that no longer lead to
    // an object. For base skills this differs from never having had one: with none the skill was
    // enabled above, but with one that has vanished it is disabled.
    Objects().DestroyObjectEx(mastery, "test", 0);
    EXPECT_EQ(skill->GetMasteryLevel(), 0u) << "a mastery that is gone";
    EXPECT_EQ(skill->GetBaseNameText(), "");
    EXPECT_FALSE(skill->IsBaseSkillEnabled()) << "its only base skill is gone";
}

// A skill driven through recording doubles of its owner and services.
class SkillRules : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        // The cost of 10 and the cooldown of 2 s, which is 2000 in the millisecond checks, are the
        // figures behind the mana and cooldown tests.
        AddRecord("Records/Skills/Strike.dbr",
                  "Class = Skill\nskillMaxLevel = 5\nskillUltimateLevel = 6\n"
                  "skillManaCost = 10\nskillCooldownTime = 2\n");
        // This skill has no mana cost, which makes it the free one in the mana cases, and its
        // cooldown is shorter than one whole millisecond.
        AddRecord("Records/Skills/Quick.dbr", "Class = Skill\nskillMaxLevel = 1\nskillCooldownTime = 0.0001\n");
        AddRecord("Records/Skills/Sword.dbr", "Class = Skill\nskillMaxLevel = 1\nSword = 1\nShield = 1\n");
        AddRecord("Records/Skills/Dual.dbr", "Class = Skill\nskillMaxLevel = 1\ndualWieldOnly = 1\n");
        // The skill reaches the services through its manager, so without this link its updates
        // would not land in the lists that the tests read.
        manager.services = &services;
    }
    // Makes a skill that is ready to be driven. The manager is set before the level, because a
    // level change is reported to it, and the recorded calls are cleared last, so whatever a test
    // then finds in them comes from its own steps. Only the manager's calls are cleared here, not
    // the updates kept by the services.
    Skill* Make(const char* record, unsigned int level) {
        Skill* skill = Objects().CreateObjectFromFile<Skill>(record);
        skill->SetManager(&manager);
        skill->SetSkillLevel(level);
        manager.calls.clear();
        return skill;
    }
    // Declared before the manager, which points to it, so that it is destroyed after the manager.
    RecordingServices services;
    RecordingManager manager;
};

TEST_F(SkillRules, LevelChangesClampAndReportOnce) {
    Skill* skill = Make("Records/Skills/Strike.dbr", 3);
    // 3 + 9 would be 12. Raising the level stops at the maximum of 5, not at the ultimate level of
    // 6.
    skill->IncrementSkillLevel(9);
    EXPECT_EQ(skill->GetSkillLevel(), 5u) << "clamped to the maximum";
    ASSERT_EQ(services.stateUpdates.size(), 1u);
    EXPECT_EQ(services.stateUpdates[0].second.skillLevel, 5);
    skill->IncrementSkillLevel(1);
    EXPECT_EQ(services.stateUpdates.size(), 1u) << "nothing changed, nothing sent";

    Skill* once = Make("Records/Skills/Quick.dbr", 1);
    // The return value tells whether a level was really lost: true from 1 to 0, then false at 0.
    EXPECT_TRUE(once->DecrementSkillLevel());
    EXPECT_EQ(once->GetSkillLevel(), 0u);
    EXPECT_EQ(manager.calls.back(), "remove skill") << "level 0 leaves the active list";
    EXPECT_FALSE(once->DecrementSkillLevel()) << "nothing left to lose";

    manager.monster = true;
    Skill* monsters = Make("Records/Skills/Strike.dbr", 1);
    EXPECT_TRUE(monsters->IsSkillEnabled()) << "a monster's skill is enabled by its level";
    // The flag has to be set before the level changes. Make has just emptied the recorded calls,
    // so an entry found afterwards could only come from this change.
    skill->SetAsTempSkill(true);
    skill->SetSkillLevel(2);
    EXPECT_TRUE(manager.calls.empty()) << "a temp skill never joins the active list";
}

TEST_F(SkillRules, ManaAndCooldownDecideTheReason) {
    Skill* skill = Make("Records/Skills/Strike.dbr", 1);
    // Completion is the finished share of the cooldown, so 1 means ready.
    EXPECT_EQ(skill->GetCooldownCompletion(), 1.0f) << "no cooldown ever started";
    manager.mana = 10;
    EXPECT_TRUE(skill->SetAvailability(false, false)) << "a cost equal to the mana is affordable";
    EXPECT_EQ(skill->GetReason(), Skill::UseQuery_Usable);

    skill->StartCooldown();
    EXPECT_EQ(skill->GetCooldownRemaining(), 2000);
    // Now two causes hold at once, 5 mana against a cost of 10 and a running cooldown, which lets
    // the reason show the order of the tests.
    manager.mana = 5;
    EXPECT_FALSE(skill->SetAvailability(false, false));
    EXPECT_EQ(skill->GetReason(), Skill::UseQuery_LowMana) << "mana is tested first";
    // With the first argument true, the lack of mana no longer decides the result, so the next
    // cause is the one reported.
    EXPECT_FALSE(skill->SetAvailability(true, false));
    EXPECT_EQ(skill->GetReason(), Skill::UseQuery_CoolingDown);
    EXPECT_TRUE(skill->IsShortOfMana()) << "every flag is stored whatever the result";

    skill->ReplaceCooldownTime(500.0f);
    EXPECT_EQ(skill->GetCooldownRemaining(), 2000) << "a shorter cooldown never replaces a longer one";
    // 500 of the 2000 ms pass, which leaves 1500 and a completion of 1 - 1500 / 2000 = 0.25. The
    // refused replacement must not have changed the total either, or this share would differ.
    skill->Update(*Objects().CreateObject<Character>("Character"), 500);
    EXPECT_FLOAT_EQ(skill->GetCooldownCompletion(), 0.25f);
    // A positive argument shortens what is left: 1500 - 300 = 1200.
    skill->EndCooldown(300);
    EXPECT_EQ(skill->GetCooldownRemaining(), 1200);
    skill->EndCooldown(0);
    EXPECT_EQ(skill->GetCooldownRemaining(), 0) << "0 ends it at once";

    // Reductions are percentages, so 100 takes away the whole cooldown and the whole cost. At 150
    // the cost of 10 would come out at -5 without the lower limit.
    manager.cooldownReduction = 100;
    manager.manaCostReduction = 100;
    skill->StartCooldown();
    EXPECT_EQ(skill->GetCooldownRemaining(), 0) << "no time left to cool down";
    EXPECT_EQ(skill->GetManaCost(), 0.0f);
    manager.manaCostReduction = 150;
    EXPECT_EQ(skill->GetManaCost(), 0.0f) << "never below 0";

    Skill* quick = Make("Records/Skills/Quick.dbr", 1);
    quick->StartCooldown();
    EXPECT_EQ(quick->GetCooldownRemaining(), 0) << "0.1 ms starts nothing";
}

// Each frame's availability skips the cost reduction of a skill that costs
// nothing; it must still answer as GetManaCost did and draw the same seeds.
TEST_F(SkillRules, ShortOfManaAnswersAndDrawsAsTheFullCostDid) {
    // A comparison with a value that is not a number is false, so "cost > mana" says the skill is
    // not short. A test written the other way round, as "not cost <= mana", would say that it is.
    const float nan = std::nanf("");
    // No expected answer is listed, because it is taken from GetManaCost at run time. Two kinds of
    // row are easy to get wrong: with mana at -1 even a free skill is short, since 0 > -1, and an
    // infinite reduction applied to a cost of 0 can yield a value that is not a number.
    struct Case {
        const char* record;
        float mana, reduction;
        const char* why;
    } cases[] = {
        {"Records/Skills/Strike.dbr", 5, 0, "costs more than held"},
        {"Records/Skills/Strike.dbr", 10, 0, "costs what is held"},
        {"Records/Skills/Strike.dbr", 5, 60, "reduced below what is held"},
        {"Records/Skills/Quick.dbr", 0, 0, "free, nothing held"},
        {"Records/Skills/Quick.dbr", 3, 150, "free, over-reduced"},
        {"Records/Skills/Quick.dbr", 0, INFINITY, "free, reduction not finite"},
        {"Records/Skills/Quick.dbr", -1, 0, "free, mana below 0"},
        {"Records/Skills/Quick.dbr", -1, INFINITY, "free, mana below 0, reduction not finite"},
        {"Records/Skills/Quick.dbr", nan, 0, "free, mana not a number"},
    };
    RandomUniform& generator = gGameEngine->GetRandomGen();
    for (const Case& c : cases) {
        Skill* skill = Make(c.record, 1);
        manager.mana = c.mana;
        manager.manaCostReduction = c.reduction;
        // Both ways of answering start from the same seed. The number drawn after each one then
        // reveals whether they used up the same draws, since one draw more or less would shift the
        // sequence.
        generator.Seed(99);
        const bool expected = skill->GetManaCost() > c.mana;
        // The wide span makes it very unlikely that two different positions in the sequence give
        // the same number by chance.
        const int nextDraw = generator.IGenerate(0, 1 << 20);
        generator.Seed(99);
        skill->SetAvailability(false, false);
        EXPECT_EQ(skill->IsShortOfMana(), expected) << c.why;
        EXPECT_EQ(generator.IGenerate(0, 1 << 20), nextDraw) << c.why << ": the same draws";
    }
}

TEST_F(SkillRules, WeaponsHandStateAndLevelDecideTheRest) {
    // Each row sets both hands, the hand state and the level, and names the one reason expected.
    // Sword lists swords and shields, so an axe with a shield passes through the left hand, while
    // an axe alone fails. Dual looks at the hand state: the same two axes fail as SingleHanded and
    // pass as DualWielded.
    struct Case {
        const char* record;
        unsigned int level;
        Weapon_Type right, left;
        EquipManager_HandState hands;
        Skill::Skill_UseQuery reason;
        const char* why;
    } cases[] = {
        {"Records/Skills/Sword.dbr", 1, Weapon_Axe, Weapon_Shield, EquipManager_HandState::SingleHanded,
         Skill::UseQuery_Usable, "the left hand qualifies"},
        {"Records/Skills/Sword.dbr", 1, Weapon_Axe, Weapon_None, EquipManager_HandState::SingleHanded,
         Skill::UseQuery_WeaponsUnqualified, "neither hand qualifies"},
        {"Records/Skills/Quick.dbr", 1, Weapon_Bow, Weapon_None, EquipManager_HandState::Bow, Skill::UseQuery_Usable,
         "no list: every weapon"},
        {"Records/Skills/Dual.dbr", 1, Weapon_Axe, Weapon_Axe, EquipManager_HandState::SingleHanded,
         Skill::UseQuery_WeaponsUnqualified, "dual wielding demanded"},
        {"Records/Skills/Dual.dbr", 1, Weapon_Axe, Weapon_Axe, EquipManager_HandState::DualWielded,
         Skill::UseQuery_Usable, "dual wielding held"},
        {"Records/Skills/Quick.dbr", 0, Weapon_Bow, Weapon_None, EquipManager_HandState::Bow, Skill::UseQuery_NoLevel,
         "not learned"},
    };
    for (const Case& c : cases) {
        manager.right = c.right;
        manager.left = c.left;
        manager.handState = c.hands;
        Skill* skill = Make(c.record, c.level);
        EXPECT_EQ(skill->SetAvailability(false, false), c.reason == Skill::UseQuery_Usable) << c.why;
        EXPECT_EQ(skill->GetReason(), c.reason) << c.why;
        // Falling back to the default is tied to the weapons being wrong. The unlearned row is
        // unavailable too, yet must not ask for it.
        EXPECT_EQ(skill->UseDefaultWhenUnavailable(), c.reason == Skill::UseQuery_WeaponsUnqualified) << c.why;
    }
}

TEST_F(SkillRules, TheControllingSideReportsAvailabilityAndIgnoresReports) {
    Skill* skill = Make("Records/Skills/Strike.dbr", 1);
    Character& owner = *Objects().CreateObject<Character>("Character");
    // 50 covers the cost of 10, so the first update finds the skill usable while its enabled flag
    // is still off. That difference is what triggers the report.
    manager.mana = 50;
    skill->Update(owner, 10);
    ASSERT_EQ(services.stateUpdates.size(), 1u) << "usable differs from the enabled flag";
    EXPECT_TRUE(services.stateUpdates[0].second.skillEnabled);
    skill->Update(owner, 10);
    EXPECT_EQ(services.stateUpdates.size(), 1u) << "no change, no report";

    // The last argument forces the update. Without it, a manager that is in control keeps its own
    // level, here 1 against the reported 0.
    skill->ReceiveStateUpdate(SkillState{0, false}, false);
    EXPECT_EQ(skill->GetSkillLevel(), 1u) << "the controlling side decides itself";
    skill->ReceiveStateUpdate(SkillState{0, false}, true);
    EXPECT_EQ(skill->GetSkillLevel(), 0u) << "unless forced";
    EXPECT_EQ(manager.calls.back(), "remove skill") << "a level below 1 leaves the active list";

    // With control given up, the same unforced kind of update is accepted, and a level of 3 puts
    // the skill back on the active list.
    manager.controlling = false;
    skill->ReceiveStateUpdate(SkillState{3, true}, false);
    EXPECT_EQ(skill->GetSkillLevel(), 3u);
    EXPECT_EQ(manager.calls.back(), "add skill");

    skill->ReceiveActiveUpdate(owner, SkillActiveState(2, true, true), false);
    EXPECT_EQ(skill->GetActiveState().skillSubLevel, 2);
    EXPECT_TRUE(skill->GetActiveState().skillTransition) << "the transition flag is kept";
}

// Skills among characters in a region of the world.
class SkillTargets : public PlayerWorldTest {
protected:
    void SetUp() override {
        PlayerWorldTest::SetUp();
        // The bonus race matches the ghoul's racial profile below. Monsters placed without a
        // record get no profile from this fixture.
        AddRecord("Records/Skills/Strike.dbr",
                  "Class = Skill\nskillMaxLevel = 5\nracialBonusRace = Undead\nracialBonusPercentDamage = 10\n");
        AddRecord("Records/Creatures/Ghoul.dbr", "Class = Monster\ncharacterRacialProfile = Undead\n");
        skill = Objects().CreateObjectFromFile<Skill>("Records/Skills/Strike.dbr");
        skill->SetManager(&manager);
        skill->SetSkillLevel(1);
    }
    // Puts a creature into the world at height 0. Without a record the object is made as class
    // "Monster" whatever T is, so another T needs a record of its own.
    template <class T = Monster>
    T* Place(float x, float z, const char* record = nullptr) {
        T* made = record ? Objects().CreateObjectFromFile<T>(record) : Objects().CreateObject<T>("Monster");
        gEngine->GetWorld()->AddEntity(made, WorldCoords(At(x, 0, z)));
        return made;
    }
    RecordingManager manager;
    Skill* skill = nullptr;
};

TEST_F(SkillTargets, RangeCountsBetweenTheEdges) {
    Monster* a = Place(100, 100);
    // The centers are 2.6 apart and each monster reaches 0.5, so the gap between the edges is 2.6
    // - 0.5 - 0.5 = 1.6. That is inside a range of 1.6 and outside 1.5.
    Monster* b = Place(102.6f, 100);
    // The arithmetic rests on this extent, so the test stops if it ever changes.
    ASSERT_EQ(a->GetExtents(), 0.5f);
    EXPECT_TRUE(skill->IsTargetInRange(*a, b->GetObjectId(), 1.6f));
    EXPECT_FALSE(skill->IsTargetInRange(*a, b->GetObjectId(), 1.5f));
    EXPECT_FALSE(skill->IsTargetInRange(*a, 12345, 100.0f)) << "no such character";
}

TEST_F(SkillTargets, AFriendSearchWithNobodyNearFindsTheCaster) {
    Monster* caster = Place(200, 200);
    caster->SetTeam(TeamManager::BuildTeam(TeamMajor_Monster, TeamMinorMonster_Red));
    gEngine->GetWorld()->Update(0);
    // The target is passed in and out: on entry it names a wanted character, or 0 for none, and on
    // return it holds the one chosen, or 0 on failure.
    uint32_t target = 0;
    EXPECT_TRUE(skill->GetValidFriendTarget(*caster, target, caster->GetCoords().GetPosition(), true, 5.0f));
    EXPECT_EQ(target, caster->GetObjectId());

    Monster* far = Place(300, 300);
    // Both are monsters by major team, and the different minor team alone makes them foes. Since a
    // target is named this time, the search must fail and clear it instead of falling back to the
    // caster as before.
    far->SetTeam(TeamManager::BuildTeam(TeamMajor_Monster, TeamMinorMonster_Orange));
    target = far->GetObjectId();
    EXPECT_FALSE(skill->GetValidFriendTarget(*caster, target, caster->GetCoords().GetPosition(), true, 5.0f))
        << "a foe is no friend";
    EXPECT_EQ(target, 0u);
}

TEST_F(SkillTargets, CallbackEventsNameAttachPoints) {
    Monster* m = Place(50, 50);
    // Three kinds of event: one translated to a differently named attach point, one whose own name
    // is the attach point, and an unrelated one that falls back to the character's own
    // coordinates.
    EXPECT_EQ(Skill::GetCoordsFromCallback(*m, Name("RightHandHit")), m->GetAttachedCoords(Name("R Hand")));
    EXPECT_EQ(Skill::GetCoordsFromCallback(*m, Name("SpecialHit02")), m->GetAttachedCoords(Name("SpecialHit02")));
    EXPECT_EQ(Skill::GetCoordsFromCallback(*m, Name("Footstep")), m->GetCoords());
}

TEST_F(SkillTargets, AnUnknownRangeClassReachesOne) {
    // Deriving from Skill gives access to the range field, so it can hold a value that the range
    // lookup has no case for.
    struct Odd : Skill {
        Odd() { rangeProfile_ = static_cast<Skill_RangeProfile>(7); }
    } odd;
    EXPECT_EQ(odd.GetRange(), 1.0f);
    EXPECT_EQ(skill->GetRange(), gGameEngine->GetMeleeRange()) << "melee after construction";
}

TEST_F(SkillTargets, CombatParametersTakeTheRacialBonus) {
    Monster* attacker = Place(10, 10);
    Monster* ghoul = Place(12, 10, "Records/Creatures/Ghoul.dbr");
    manager.offensiveAbility = 42;
    RandomUniform random;
    ParametersCombat params(random);
    // The last argument is the damage percentage. Passing 0 counts as 100, and the record's bonus
    // of 10 against Undead makes the logged 110.
    skill->CollectCombatParameters(*attacker, ghoul, ParametersCombatStyle::Probability, false, 0, params, 0.0f);
    EXPECT_TRUE(log.Contains("^bRacial Bonus Damage Percent 110.000000")) << "0 is full damage, then + 10";
    EXPECT_EQ(params.style, ParametersCombatStyle::Probability);
    EXPECT_EQ(params.attackerId, attacker->GetObjectId());
    EXPECT_EQ(params.offensiveAbility, 42.0f);

    // The bonus line from the first call would otherwise still be in the log and fail the check
    // below. The attacker is now its own target and has no Undead profile, so no bonus applies.
    log.Clear();
    ParametersCombat other(random);
    skill->CollectCombatParameters(*attacker, attacker, ParametersCombatStyle::Projectile, false, 0, other, 0.0f);
    EXPECT_FALSE(log.Contains("Racial Bonus")) << "no race matches";
}

}  // namespace
}  // namespace GAME::test
