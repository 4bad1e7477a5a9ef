/*
 * Tests how a character's skill manager holds and runs skills: loading and linking them from
 * records, finding them by name or reference number, drawing weapon pool skills by weight,
 * starting, updating and cancelling them, putting buffs on and off, and saving and replicating
 * levels. The fixture supplies the records and one character, and a test loads the skills it
 * needs, acts on the manager and looks the objects up by id. ScriptedSkill and NotedBuff write
 * into one static list, so the order of calls can be compared across objects; the fixture empties
 * it before each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Engine/IOStream.h"
#include "Engine/Name.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/characters/Character.h"
#include "Game/core/RandomUniform.h"
#include "Game/skills/SkillActivated.h"
#include "Game/skills/SkillBuff.h"
#include "Game/skills/SkillManager.h"
#include "Game/skills/SkillSecondary.h"
#include "Game/skills/SkillServicesBase.h"
#include "Game/skills/Skill_Mastery.h"
#include "Game/skills/Skill_Modifier.h"
#include "Game/skills/Skill_WPAttack.h"
#include "Game/skills/TargetLeadingData.h"
#include "Game/world/Prop.h"
#include "tests/support/GameFixture.h"
#include "tests/support/SkillSupport.h"

namespace GAME::test {

// An activated skill that writes what the manager asks of it into one shared list.
class ScriptedSkill : public SkillActivated {
    GAME_DECLARE_CLASS()
public:
    // Being a function-local static, the list outlives the skills, so a call can still be read
    // after the object that made it is destroyed.
    static std::vector<std::string>& Calls() {
        static std::vector<std::string> calls;
        return calls;
    }
    // Answers as the test chose without calling the base, so no animation is needed. The manager
    // reports a false answer as a failed start.
    bool StartAction(Character&, uint32_t, const WorldVec3&, unsigned int, const TargetLeadingData&) override {
        Calls().push_back("start");
        return startAnswer;
    }
    void HitAction(Character&, const Name& event, uint32_t, const WorldVec3&) override {
        Calls().push_back("hit " + event.ToString());
    }
    bool EndAction(Character&) override {
        Calls().push_back("end");
        return endAnswer;
    }
    // The name is noted before the skill leaves the active list, and the base update still runs
    // afterwards, so a skill that removes itself finishes its own turn.
    void Update(Character& character, int ms) override {
        Calls().push_back("update " + GetObjectName());
        if (leaveOnUpdate) GetManager()->RemoveFromActiveList(this);
        SkillActivated::Update(character, ms);
    }
    void TargetResult(Character&, const std::vector<uint32_t>& ids, const WorldCoords&, unsigned int seed,
                      unsigned int, bool) override {
        Calls().push_back("targets " + std::to_string(ids.size()) + " seed " + std::to_string(seed));
    }
    // Unlike StartAction and EndAction this passes on to the base, so the base's own cancelling
    // still takes place.
    void Cancel(Character& character) override {
        Calls().push_back("cancel");
        SkillActivated::Cancel(character);
    }
    bool WarmUpStart() override {
        Calls().push_back("warm up");
        return warmUpAnswer;
    }
    void WarmUpEnd() override { Calls().push_back("warmed up"); }
    // Writes the flag straight into the skill's state. A skill loaded for a plain character starts
    // out disabled, and StartSkill turns it down before asking the skill.
    void Enable() { State().skillEnabled = true; }

    bool warmUpAnswer = true;
    bool startAnswer = true;
    bool endAnswer = true;
    bool leaveOnUpdate = false;
};
GAME_DEFINE_CLASS(ScriptedSkill, SkillActivated)

// A buff that notes being put on and taken off its host.
class NotedBuff : public SkillBuff {
    GAME_DECLARE_CLASS()
public:
    // The object id is part of the text, so two buffs made from one record can be told apart when
    // one replaces the other. The base versions are not called, so nothing but the note happens
    // here.
    void Install(Character*) override { ScriptedSkill::Calls().push_back("install " + std::to_string(GetObjectId())); }
    void UnInstall(Character*) override {
        ScriptedSkill::Calls().push_back("uninstall " + std::to_string(GetObjectId()));
    }
};
GAME_DEFINE_CLASS(NotedBuff, SkillBuff)

// Answers a chosen draw and keeps the range it was asked for.
class FixedDraw : public RandomUniform {
public:
    // Gives the answer whatever the range is and does not check that it lies inside; the test
    // compares the range by itself through asked.
    int IGenerate(int min, int max) override {
        asked = {min, max};
        return answer;
    }
    std::pair<int, int> asked;
    int answer = 0;
};

// Gives each test a character in the world that has no skills yet. The records added here become
// skills only when a test loads them, so the skill list holds just what the test put there.
class SkillManagerTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ScriptedSkill::Calls().clear();
        AddRecord("Records/Skills/Mastery.dbr", "Class = Skill_Mastery\nskillMaxLevel = 10");
        // Strike has a cooldown of 2 seconds and Cleave's record names none; the disruption test
        // relies on that difference.
        AddRecord("Records/Skills/Strike.dbr", "Class = ScriptedSkill\nskillMaxLevel = 10\nskillCooldownTime = 2");
        AddRecord("Records/Skills/Cleave.dbr", "Class = ScriptedSkill\nskillMaxLevel = 10");
        AddRecord("Records/Skills/Sharpen.dbr", "Class = Skill_Modifier\nskillMaxLevel = 10");
        AddRecord("Records/Skills/Echo.dbr", "Class = SkillSecondary\nskillMaxLevel = 10");
        AddRecord("Records/Skills/PoolA.dbr", "Class = Skill_WPAttack\nskillMaxLevel = 3\nskillChanceWeight = 30");
        AddRecord("Records/Skills/PoolB.dbr", "Class = Skill_WPAttack\nskillMaxLevel = 3\nskillChanceWeight = 50");
        // LoadDefaultSkills takes no names, so it finds this record and the default weapon attack
        // by their paths. Tests that call it depend on both being here.
        AddRecord("Records/Skills/Default/DefaultWPBasicAttack.dbr",
                  "Class = Skill_WPAttack\nskillMaxLevel = 1\nskillChanceWeight = 100");
        AddRecord("Records/Skills/Default/DefaultWeaponAttack.dbr", "Class = SkillActivated\nskillMaxLevel = 1");
        AddRecord("Records/Skills/Buffs/Haste.dbr", "Class = NotedBuff\nskillMaxLevel = 5");
        AddRecord("Records/Skills/Buffs/HasteBoost.dbr", "Class = Skill_Modifier\nskillMaxLevel = 5");
        character = Objects().CreateObject<Character>("Character");
        // The start test expects this name in the manager's log message.
        character->SetObjectName("Records/Creatures/Hero.dbr");
        gEngine->GetWorld()->AddEntity(character, WorldCoords());
    }

    SkillManager& Skills() { return character->GetSkillManager(); }
    // Looks an id up among the existing objects. Tests take a null answer as the proof that a
    // skill or buff was destroyed.
    template <class T = Skill>
    static T* Get(uint32_t id) {
        return Objects().GetObject<T>(id);
    }
    // Puts a buff on the character, or only takes it off when level is 0. The arguments that these
    // tests do not vary are left empty, 0 or false; the replica test is the one that sets ttl and
    // caster.
    void Buff(const std::string& name, uint32_t level, int32_t ttl = 0, uint32_t caster = 0) {
        Skills().CreateRemoveSkillBuff(0, name, level, "", 0, "", 0, ttl, caster, false);
    }

    Character* character = nullptr;
};

TEST_F(SkillManagerTest, RecordsLinkMasteriesSkillsModifiersAndSecondarySkills) {
    // Position makes the links. Sharpen follows Strike and then Cleave, so it modifies both; Echo
    // comes after Cleave and becomes its secondary skill; the mastery at the front becomes the
    // mastery of those behind it. Strike comes again at the end with level 1, where level 2 is
    // already held.
    const LoadTable& hero = AddRecord("Records/Creatures/Hero.dbr",
                                      "skillName1 = Records/Skills/Mastery.dbr\nskillLevel1 = 1\n"
                                      "skillName2 = Records/Skills/Strike.dbr\nskillLevel2 = 2\n"
                                      "skillName3 = Records/Skills/Sharpen.dbr\nskillLevel3 = 1\n"
                                      "skillName4 = Records/Skills/Cleave.dbr\nskillLevel4 = 1\n"
                                      "skillName5 = Records/Skills/Sharpen.dbr\nskillLevel5 = 1\n"
                                      "skillName6 = Records/Skills/Echo.dbr\nskillLevel6 = 1\n"
                                      "skillName7 = Records/Skills/Strike.dbr\nskillLevel7 = 1\n");
    // Both counts are turned down whole, not cut to the seven entries that exist, so the load with
    // 7 below starts from an empty list.
    Skills().LoadSkills(hero, 32);
    Skills().LoadSkills(hero, 0);
    EXPECT_TRUE(Skills().GetSkillList().empty()) << "a count of 0 or above 31 loads nothing";

    Skills().LoadSkills(hero, 7);
    uint32_t mastery = Skills().FindSkillId("Records/Skills/Mastery.dbr");
    uint32_t strike = Skills().FindSkillId("Records/Skills/Strike.dbr");
    uint32_t sharpen = Skills().FindSkillId("Records/Skills/Sharpen.dbr");
    uint32_t cleave = Skills().FindSkillId("Records/Skills/Cleave.dbr");
    uint32_t echo = Skills().FindSkillId("Records/Skills/Echo.dbr");
    EXPECT_EQ(Skills().GetSkillList(), (std::vector<uint32_t>{mastery, strike, sharpen, cleave, echo}))
        << "the modifier named twice is made once";
    EXPECT_EQ(Skills().GetUISkillList(), Skills().GetSkillList());
    EXPECT_EQ(Get(strike)->GetMasteryId(), mastery);
    EXPECT_EQ(Get(sharpen)->GetMasteryId(), mastery);
    EXPECT_EQ(Get(strike)->GetModifiers(), std::vector<uint32_t>{sharpen});
    EXPECT_EQ(Get(cleave)->GetModifiers(), std::vector<uint32_t>{sharpen}) << "linked to both bases";
    EXPECT_EQ(Get(cleave)->GetSecondarySkills(), std::vector<uint32_t>{echo});
    EXPECT_EQ(Get(strike)->GetSkillLevel(), 2u) << "the duplicate changes nothing";
    EXPECT_TRUE(log.Contains("SkillManager::Tried to create duplicate non-modifier skill (Records/Skills/Strike.dbr)"));
    // References of listed skills are positions from 0: mastery 0, Strike 1, Sharpen 2, Cleave 3.
    // The repeated Sharpen takes no position, so Echo follows at 4.
    EXPECT_EQ(Skills().GetSkillReferenceNumber(cleave), 3u);
    EXPECT_EQ(Skills().GetSkillIdFromReference(3), cleave);
}

// A name finds the first listed skill it equals but for case and slashes,
// whichever spelling the records made them under. The default attack is
// listed twice here: once from the records in lower case, once by
// LoadDefaultSkills in its own spelling.
TEST_F(SkillManagerTest, ASkillIsFoundUnderAnySpellingAsTheFirstListed) {
    // The load order matters: the lower-case default attack goes in before LoadDefaultSkills adds
    // the other spelling, so it is the first listed of the two.
    const uint32_t strike = LoadSkill(Skills(), "Records/Skills/Strike.dbr", 1);
    const uint32_t lower = LoadSkill(Skills(), "records/skills/default/defaultweaponattack.dbr", 1);
    ASSERT_NE(Skills().LoadDefaultSkills(), 0u);
    const uint32_t proper = Skills().GetDefaultSkillId();
    ASSERT_NE(lower, 0u);
    ASSERT_NE(proper, lower) << "both spellings are listed";
    Buff("Records/Skills/Buffs/Haste.dbr", 1);
    const uint32_t haste = Skills().FindSkillId("Records/Skills/Buffs/Haste.dbr");
    ASSERT_NE(haste, 0u);

    const struct {
        const char* name;
        uint32_t found;
        const char* why;
    } cases[] = {
        {"Records/Skills/Strike.dbr", strike, "spelled as made"},
        {"RECORDS\\skills\\strike.DBR", strike, "case and slash direction aside"},
        {"Records/Skills/Default/DefaultWeaponAttack.dbr", lower, "the second spelling finds the first listed"},
        {"records/skills/default/defaultweaponattack.dbr", lower, "the first spelling finds itself"},
        {"Records/Skills/Strike.dbr ", 0u, "a name one byte longer is another"},
        {"Records/Skills/Cleave.dbr", 0u, "a skill never listed"},
        {"records/skills/buffs/haste.dbr", haste, "no listed skill: the buffs are asked"},
    };
    for (const auto& c : cases) EXPECT_EQ(Skills().FindSkillId(c.name), c.found) << c.name << ": " << c.why;

    // The first one gone, the next of its name is the first listed.
    Objects().DestroyObjectEx(Get(lower), "test", 1);
    // A lookup must forget a destroyed skill. Both spellings now reach the second entry, while
    // Strike below has no second entry and gives 0.
    EXPECT_EQ(Skills().FindSkillId("Records/Skills/Default/DefaultWeaponAttack.dbr"), proper);
    EXPECT_EQ(Skills().FindSkillId("records/skills/default/defaultweaponattack.dbr"), proper);
    Objects().DestroyObjectEx(Get(strike), "test", 1);
    EXPECT_EQ(Skills().FindSkillId("Records/Skills/Strike.dbr"), 0u) << "none is left of that name";
}

TEST_F(SkillManagerTest, ItemSkillsTakeReferencesFrom4096AndKeepTheirCopy) {
    uint32_t strike = LoadSkill(Skills(), "Records/Skills/Strike.dbr", 1);
    EXPECT_EQ(Skills().GetSkillIdFromReference(4096), 0u) << "no item skills";
    EXPECT_EQ(Skills().GetSkillReferenceNumber(12345), 0xFFFFFFFFu);

    // AddItemSkill takes the id of a source skill and lists a copy of it. The source stays an
    // object of its own, which is why the UI list at the end holds both ids.
    Skills().AddItemSkill(strike, 2);
    ASSERT_EQ(Skills().GetItemSkillList().size(), 1u);
    uint32_t copy = Skills().GetItemSkillList()[0];
    EXPECT_NE(copy, strike);
    // Item skills are numbered by their place in their own list, starting from 4096: the first is
    // 4096, the second 4097. That keeps them apart from the listed skills, which count from 0.
    EXPECT_EQ(Skills().GetSkillReferenceNumber(copy), 4096u);
    EXPECT_EQ(Skills().GetSkillIdFromReference(4096), copy);
    EXPECT_EQ(Skills().FindItemSkillId("records\\skills\\STRIKE.dbr"), copy);

    // Removal goes by the source's id, not the copy's, and leaves the copy listed at level 0. So
    // its reference stays valid, and adding the same source again raises the same object to level
    // 3.
    Skills().RemoveItemSkill(strike);
    EXPECT_EQ(Get(copy)->GetSkillLevel(), 0u);
    EXPECT_TRUE(Skills().IsSkillValidForUse(copy, true)) << "an item's skill is valid for its item";
    EXPECT_FALSE(Skills().IsSkillValidForUse(copy, false));
    Skills().AddItemSkill(strike, 3);
    EXPECT_EQ(Skills().GetItemSkillList(), std::vector<uint32_t>{copy}) << "the copy is reused";
    EXPECT_EQ(Get(copy)->GetSkillLevel(), 3u);
    EXPECT_EQ(Skills().GetUISkillList(), (std::vector<uint32_t>{strike, copy}));
}

TEST_F(SkillManagerTest, ABuffIsFoundUnderAnySpellingOfItsName) {
    // The buff is made with backslashes in lower case and asked for in two other spellings, so
    // both FindSkillId and IsSkillBuffActive must match without regard to case or slash direction.
    Buff("records\\skills\\buffs\\haste.dbr", 2);
    uint32_t buff = Skills().FindSkillId("RECORDS/SKILLS/BUFFS/HASTE.DBR");
    ASSERT_NE(buff, 0u);
    EXPECT_NE(Get<SkillBuff>(buff), nullptr);
    EXPECT_TRUE(Skills().IsSkillBuffActive("Records/Skills/Buffs/Haste.dbr"));
    EXPECT_EQ(Skills().GetUITempSkillList(), std::vector<uint32_t>{buff});
}

TEST_F(SkillManagerTest, WeaponPoolDrawsOverCumulativeWeightsWithTheDefaultsShare) {
    Skills().ParentIsMonster();  // monsters' skills are enabled at once
    uint32_t a = LoadSkill(Skills(), "Records/Skills/PoolA.dbr", 1);
    uint32_t b = LoadSkill(Skills(), "Records/Skills/PoolB.dbr", 1);
    ASSERT_NE(Skills().LoadDefaultSkills(), 0u);
    uint32_t fallback = Skills().GetDefaultWPSkillId();
    ASSERT_NE(fallback, 0u);

    FixedDraw draw;
    // Weights add up in list order: PoolA answers for 0 to 30, PoolB for 31 to 80 and the default
    // for 81 to 180. Both ends of the draw are included, so the first band holds 31 values for a
    // weight of 30, one more than its weight, while the others hold exactly 50 and 100.
    struct Case {
        int r;
        uint32_t chosen;
        const char* why;
    } cases[] = {{0, a, "first band"}, {30, a, "a band's top is its own"}, {31, b, "second band"},
                 {80, b, "30 + 50"},  {81, fallback, "the default's share of 100"}, {180, fallback, "the top"}};
    for (const Case& c : cases) {
        draw.answer = c.r;
        EXPECT_EQ(Skills().SelectWeaponPoolSkill(draw), c.chosen) << c.why;
        EXPECT_EQ(draw.asked, (std::pair<int, int>{0, 180}));
    }

    AddRecord("Records/Skills/PoolC.dbr", "Class = Skill_WPAttack\nskillMaxLevel = 3\nskillChanceWeight = 70");
    // A second character keeps PoolA out of the sum: 70 + 50 + 100 = 220. The pool's own weights
    // exceed 100 here, and the default's share is neither scaled nor dropped. Only the range is
    // checked, so the answer left in draw from the last case does not matter.
    SkillManager& heavier = Objects().CreateObject<Character>("Character")->GetSkillManager();
    heavier.ParentIsMonster();
    LoadSkill(heavier, "Records/Skills/PoolC.dbr", 1);
    LoadSkill(heavier, "Records/Skills/PoolB.dbr", 1);
    heavier.LoadDefaultSkills();
    heavier.SelectWeaponPoolSkill(draw);
    EXPECT_EQ(draw.asked, (std::pair<int, int>{0, 220})) << "70 + 50, and the default keeps its own 100";
}

TEST_F(SkillManagerTest, ACopyGoesWithItsItemAndLeavesTheOtherReferencesWhereTheyWere) {
    uint32_t strike = LoadSkill(Skills(), "Records/Skills/Strike.dbr", 1);
    // Makes a source skill such as an item brings. Each call gives a new object with its own id,
    // even from a record used before, and that id is what AddItemSkill and RemoveItemSkill take.
    auto granted = [](const char* record) { return Objects().CreateObjectFromFile<Skill>(record)->GetObjectId(); };
    uint32_t first = granted("Records/Skills/Strike.dbr");
    uint32_t second = granted("Records/Skills/Cleave.dbr");
    Skills().AddItemSkill(first, 1);
    Skills().AddItemSkill(second, 1);
    const uint32_t firstCopy = Skills().GetSkillIdFromReference(4096);
    const uint32_t secondCopy = Skills().GetSkillIdFromReference(4097);

    Skills().RemoveItemSkill(first);
    Objects().DestroyObjectEx(Get(first), "test", 1);  // its item is sold
    // Five more items from the same record are put on, taken off and destroyed in turn. If copies
    // of destroyed sources were never released, the count below would be 7, the two early copies
    // and these five, instead of 2.
    for (int worn = 0; worn < 5; ++worn) {
        uint32_t next = granted("Records/Skills/Strike.dbr");
        Skills().AddItemSkill(next, 1);
        Skills().RemoveItemSkill(next);
        Objects().DestroyObjectEx(Get(next), "test", 1);
    }
    EXPECT_EQ(Get(firstCopy), nullptr) << "the copy of a gone item is released";
    size_t held = 0;
    // A released copy can leave its id in the list, since closing the gap would shift the
    // references behind it. So the loop counts only ids that still lead to an object.
    for (uint32_t id : Skills().GetItemSkillList()) held += Get(id) != nullptr;
    EXPECT_EQ(held, 2u) << "the second item's copy and the last one worn; no pile";
    EXPECT_EQ(Skills().GetSkillIdFromReference(4096), 0u) << "its reference names nothing";
    EXPECT_EQ(Skills().GetSkillIdFromReference(4097), secondCopy) << "the others keep theirs";
    EXPECT_EQ(Skills().GetUISkillList().front(), strike);
    EXPECT_EQ(std::count(Skills().GetUISkillList().begin(), Skills().GetUISkillList().end(), firstCopy), 0);
}

TEST_F(SkillManagerTest, MasteriesAndReclamationPoints) {
    // The recording UI and auto save are both switched on so that the save asked for by a mastery
    // step can be counted.
    Game().SetUI(&ui);
    Game().SetAutoSave(true);
    Skills().Load(AddRecord("Records/Creatures/Tiers.dbr", "masteryIncrementLevel = 2;4;8\n"
                                                           "reclamationPointTiers = 0;5;10\n"
                                                           "reclamationPointCosts = 100;200;300"));
    // Level 5 has passed two of the thresholds 2, 4 and 8, yet one call raises the allowance only
    // from 0 to 1.
    Skills().UpdateMasteriesAllowed(5);
    EXPECT_EQ(Skills().GetSkillMasteriesAllowed(), 1u) << "one step per call";
    EXPECT_EQ(ui.Count("SaveGame"), 1);

    EXPECT_FALSE(Skills().UseReclamationPoints(1)) << "no money";
    EXPECT_EQ(Skills().GetSkillReclamationPointsUsed(), 0u);
    // The money covers the price exactly. The first five points fall in the tier from 0 and cost
    // 100 each; the sixth is bought with 5 used, which reaches the next tier, and costs 200.
    character->AddMoney(700);
    EXPECT_TRUE(Skills().UseReclamationPoints(6)) << "5 x 100 + 200";
    EXPECT_EQ(character->GetCurrentMoney(), 0u);
    EXPECT_EQ(Skills().GetCurrentSkillReclamationCost(), 200u) << "6 lies in the tier from 5";

    // A negative count gives points back, each at the price of its own tier: the sixth returns 200
    // and the four before it 100 each, leaving 1 used. The next call asks for 2 but can return
    // only that one, for 100, so the total is the 700 paid.
    EXPECT_TRUE(Skills().UseReclamationPoints(-5));
    EXPECT_EQ(Skills().GetSkillReclamationPointsUsed(), 1u);
    EXPECT_TRUE(Skills().UseReclamationPoints(-2)) << "only the point used comes back";
    EXPECT_EQ(Skills().GetSkillReclamationPointsUsed(), 0u);
    EXPECT_EQ(character->GetCurrentMoney(), 200u + 4 * 100 + 100);

    Skills().Load(AddRecord("Records/Creatures/Dear.dbr", "reclamationPointTiers = 0\nreclamationPointCosts = 1500000000"));
    character->SubtractMoney(character->GetCurrentMoney());
    // 3 x 1500000000 = 4500000000, and less 4294967296 that leaves 205032704. The character could
    // pay the wrapped sum, so holding 1000000000 makes the refusal prove that the price is worked
    // out in more than 32 bits.
    character->AddMoney(1000000000);
    EXPECT_FALSE(Skills().UseReclamationPoints(3)) << "4.5 billion, which 32 bits would wrap to 0.2 billion";
    EXPECT_EQ(character->GetCurrentMoney(), 1000000000u);
    EXPECT_EQ(Skills().GetSkillReclamationPointsUsed(), 0u);

    Skills().Load(AddRecord("Records/Creatures/Short.dbr", "reclamationPointTiers = 0;5;10\nreclamationPointCosts = 100"));
    EXPECT_EQ(Skills().GetCurrentSkillReclamationCost(), 100u) << "a short list gives its last cost";
    // With tiers but no costs the price is 0; there is no last cost to fall back on.
    Skills().Load(AddRecord("Records/Creatures/None.dbr", "reclamationPointTiers = 0;5"));
    EXPECT_EQ(Skills().GetCurrentSkillReclamationCost(), 0u);
}

TEST_F(SkillManagerTest, TheShownEnchantmentFallsBackToTheNewestLeft) {
    // Reads the enchantment from the character's equip manager, not from the skill manager, so the
    // checks see what was really passed on.
    auto shown = [this] { return character->GetCombatManager().GetEquipManager().GetWeaponEnchantment(); };
    // The number stands for whoever asked for the enchantment, and the same number takes it back.
    // Removing 3, 1 and 2 in that order covers the shown one, an older hidden one and the last one
    // left.
    Skills().AddWeaponEnchantment(1, "Records/Fx/Fire.dbr");
    Skills().AddWeaponEnchantment(2, "Records/Fx/Frost.dbr");
    Skills().AddWeaponEnchantment(3, "Records/Fx/Storm.dbr");
    EXPECT_EQ(shown(), "Records/Fx/Storm.dbr") << "the newest shows";
    Skills().RemoveWeaponEnchantment(3);
    EXPECT_EQ(shown(), "Records/Fx/Frost.dbr") << "the shown one goes: the newest left";
    Skills().RemoveWeaponEnchantment(1);
    EXPECT_EQ(shown(), "Records/Fx/Frost.dbr") << "an older one goes: no change";
    Skills().RemoveWeaponEnchantment(2);
    EXPECT_EQ(shown(), "") << "none left";
}

TEST_F(SkillManagerTest, StartingSkillsAndTheirAnimationEvents) {
    Skills().SetAsControllingManager();
    uint32_t strike = LoadSkill(Skills(), "Records/Skills/Strike.dbr", 1);
    auto* skill = Get<ScriptedSkill>(strike);
    // The character's skill calls take this reference number, not the object id.
    uint32_t ref = Skills().GetSkillReferenceNumber(strike);
    TargetLeadingData leading{};

    EXPECT_FALSE(character->StartSkill(ref, 0, WorldVec3(), 0, leading)) << "disabled";
    EXPECT_TRUE(ScriptedSkill::Calls().empty());
    skill->Enable();
    // The skill is enabled now, so StartAction runs and itself says no, and the manager logs the
    // character's and the skill's names. The disabled try above never got that far, so the call
    // list below begins with two starts, not three.
    skill->startAnswer = false;
    EXPECT_FALSE(character->StartSkill(ref, 0, WorldVec3(), 0, leading));
    EXPECT_TRUE(log.Contains("Animation failed to start in SkillManager::StartSkill - Records/Creatures/Hero.dbr Records/Skills/Strike.dbr"));
    skill->startAnswer = true;
    EXPECT_TRUE(character->StartSkill(ref, 0, WorldVec3(), 0, leading));

    SkillServicesBase& services = *Skills().GetSkillServices();
    // For End the callback passes on what EndAction answers, so the same event gives false and
    // then true.
    skill->endAnswer = false;
    EXPECT_FALSE(character->HandleSkillAnimationCallback(Name("End"), ref, 0, WorldVec3()));
    skill->endAnswer = true;
    EXPECT_TRUE(character->HandleSkillAnimationCallback(Name("End"), ref, 0, WorldVec3()));
    EXPECT_FALSE(character->HandleSkillAnimationCallback(Name("Hit"), ref, 0, WorldVec3())) << "only End answers";
    EXPECT_FALSE(character->HandleSkillAnimationCallback(Name("SpecialHit03"), ref, 0, WorldVec3()));
    // Hit and SpecialHit03 each add one to the count, and neither of the End events did.
    EXPECT_EQ(services.GetHitIteration(), 2u);
    // None of these reaches the skill, as the call list below shows. Strike's record names no
    // prop, so the prop events have nothing to add or remove, and the last name matches no event.
    for (const char* prop : {"SkillPropRemove", "SkillProp1Remove", "SkillProp2Add", "NoSuchEvent"})
        EXPECT_FALSE(character->HandleSkillAnimationCallback(Name(prop), ref, 0, WorldVec3())) << prop;
    EXPECT_FALSE(character->HandleSkillAnimationCallback(Name("End"), 999, 0, WorldVec3())) << "no such skill";
    EXPECT_EQ(ScriptedSkill::Calls(),
              (std::vector<std::string>{"start", "start", "end", "end", "hit Hit", "hit SpecialHit03"}));
    EXPECT_TRUE(character->StartSkill(ref, 0, WorldVec3(), 0, leading));
    EXPECT_EQ(services.GetHitIteration(), 0u) << "a start clears the count of hits";
}

TEST_F(SkillManagerTest, CancellingEndsTheEffectsAndPropsThenTheSkillAndWarmUpsAnswerByTheirEnd) {
    AddRecord("Records/Effects/Glow.dbr", "Class = EffectEntity\n");
    AddRecord("Records/Props/Totem.dbr", "Class = Prop\n");
    AddRecord("Records/Skills/Brand.dbr", "Class = ScriptedSkill\nskillMaxLevel = 1\n"
                                          "particleEffectName1 = Records/Effects/Glow.dbr\n"
                                          "propName1 = Records/Props/Totem.dbr\n");
    // Brand is never started. Its effect and prop are brought up by animation events alone, which
    // is enough for a cancel to have something to undo.
    uint32_t brand = LoadSkill(Skills(), "Records/Skills/Brand.dbr", 1);
    auto* skill = Get<ScriptedSkill>(brand);
    const uint32_t ref = Skills().GetSkillReferenceNumber(brand);
    for (int twice = 0; twice < 2; ++twice)  // made, then started
        EXPECT_FALSE(character->HandleSkillAnimationCallback(Name("PS1Start"), ref, 0, WorldVec3()));
    EXPECT_FALSE(character->HandleSkillAnimationCallback(Name("SkillPropAdd"), ref, 0, WorldVec3()));
    // The prop is hidden after being added, so that the visibility check after the cancel can
    // fail; a prop never hidden would pass it from the start.
    EXPECT_FALSE(character->HandleSkillAnimationCallback(Name("SkillPropHide"), ref, 0, WorldVec3()));
    const uint32_t glow = skill->GetParticleEffectHandle(0);
    ASSERT_TRUE(character->GetPFxManager().GetParticleEffects().at(glow).emitting);
    ASSERT_FALSE(skill->GetProp1()->IsVisible());

    ScriptedSkill::Calls().clear();
    Skills().CancelSkillAction(ref);
    EXPECT_FALSE(character->GetPFxManager().GetParticleEffects().at(glow).emitting);
    EXPECT_TRUE(skill->GetProp1()->IsVisible()) << "the prop is taken off and shown again";
    EXPECT_EQ(ScriptedSkill::Calls(), std::vector<std::string>{"cancel"});
    Skills().CancelSkillAction(999);  // no such skill: nothing

    // An end of 0 begins the warm-up and passes on the skill's own answer. An end of 1 finishes it
    // and gives false, even though the skill's answer is set to true in that case.
    struct Case {
        uint32_t end;
        bool answer, expected;
        const char* call;
    } cases[] = {{0, true, true, "warm up"}, {0, false, false, "warm up"}, {1, true, false, "warmed up"}};
    for (const Case& c : cases) {
        ScriptedSkill::Calls().clear();
        skill->warmUpAnswer = c.answer;
        EXPECT_EQ(Skills().SkillWarmUp(ref, c.end), c.expected) << c.call;
        EXPECT_EQ(ScriptedSkill::Calls(), std::vector<std::string>{c.call});
    }
    EXPECT_FALSE(Skills().SkillWarmUp(999, 0)) << "no such skill";
}

TEST_F(SkillManagerTest, ADisruptionRestartsTheCooldownOfActivatedSkillsBuffsAndItemSkillsOnly) {
    // Hardy and Ward are both passive, but Ward is a buff. That decides the outcome: the buff
    // takes the 500 and the plain passive skill stays at 0.
    AddRecord("Records/Skills/Hardy.dbr", "Class = Skill_Passive\nskillMaxLevel = 1");
    AddRecord("Records/Skills/Buffs/Ward.dbr", "Class = SkillBuff_Passive\nskillMaxLevel = 1");
    uint32_t strike = LoadSkill(Skills(), "Records/Skills/Strike.dbr", 1);
    uint32_t cleave = LoadSkill(Skills(), "Records/Skills/Cleave.dbr", 1);
    uint32_t hardy = LoadSkill(Skills(), "Records/Skills/Hardy.dbr", 1);
    // Cleave is now present twice, as a listed skill and as an item's copy. They are separate
    // objects, so each must get a cooldown of its own.
    Skills().AddItemSkill(cleave, 1);
    const uint32_t item = Skills().GetItemSkillList()[0];
    Buff("Records/Skills/Buffs/Ward.dbr", 1);
    const uint32_t ward = Skills().FindSkillId("Records/Skills/Buffs/Ward.dbr");
    // The longer time wins. Strike has 2000 ms left against a disruption of 500 and keeps 2000;
    // Cleave has nothing running and goes up to 500.
    Get(strike)->StartCooldown();  // 2 s, longer than the disruption

    Skills().ApplyCooldownDamage(500.0f);
    struct Case {
        uint32_t id;
        int remaining;
        const char* why;
    } cases[] = {{strike, 2000, "a longer cooldown is never shortened"}, {cleave, 500, "an activated skill"},
                 {item, 500, "an item skill"}, {ward, 500, "a passive buff"}, {hardy, 0, "a passive skill ignores it"}};
    for (const Case& c : cases) EXPECT_EQ(Get(c.id)->GetCooldownRemaining(), c.remaining) << c.why;
}

TEST_F(SkillManagerTest, ASkillLeavingTheActiveListWhileUpdatingDisturbsNoOther) {
    uint32_t strike = LoadSkill(Skills(), "Records/Skills/Strike.dbr", 1);
    uint32_t cleave = LoadSkill(Skills(), "Records/Skills/Cleave.dbr", 1);
    // Strike stands first in the active list and takes itself out during its own update. If the
    // walk ran over the list being changed, Cleave would move into Strike's place and be passed
    // over.
    Get<ScriptedSkill>(strike)->leaveOnUpdate = true;
    Skills().Update(33);
    EXPECT_EQ(ScriptedSkill::Calls(), (std::vector<std::string>{"update Records/Skills/Strike.dbr",
                                                                "update Records/Skills/Cleave.dbr"}));
    EXPECT_EQ(Skills().GetActiveList(), std::vector<uint32_t>{cleave});
}

// The walk copies the list first: on the stack up to 16 skills, in the
// manager's own list beyond that; either way each skill updates once, in order,
// even when the first leaves the list as it updates.
TEST_F(SkillManagerTest, EveryActiveSkillUpdatesOnceInOrderHoweverLongTheList) {
    // 16 is the longest list that fits on the stack and 17 the shortest that does not, so the two
    // sides of the switch are both tried, with 2 and 40 further away on either side.
    for (int count : {2, 16, 17, 40}) {
        SCOPED_TRACE(count);
        ScriptedSkill::Calls().clear();
        // A new character for each count, so its active list holds only the skills loaded here.
        // The count is part of the record names too, which keeps the names of different rounds
        // apart.
        auto* hero = Objects().CreateObject<Character>("Character");
        std::vector<std::string> expected;
        std::vector<uint32_t> ids;
        for (int i = 0; i < count; ++i) {
            const std::string name = "Records/Skills/Many" + std::to_string(count) + "_" + std::to_string(i) + ".dbr";
            AddRecord(name, "Class = ScriptedSkill\nskillMaxLevel = 1");
            ids.push_back(LoadSkill(hero->GetSkillManager(), name, 1));
            expected.push_back("update " + name);
        }
        Get<ScriptedSkill>(ids.front())->leaveOnUpdate = true;
        hero->GetSkillManager().Update(33);
        EXPECT_EQ(ScriptedSkill::Calls(), expected);
        EXPECT_EQ(hero->GetSkillManager().GetActiveList(), std::vector<uint32_t>(ids.begin() + 1, ids.end()));
    }
}

TEST_F(SkillManagerTest, BuffsAreReplacedWholeRemovedByLevel0AndNotMadeOnTheDead) {
    Buff("Records/Skills/Buffs/Haste.dbr", 2);
    uint32_t first = Skills().FindSkillId("Records/Skills/Buffs/Haste.dbr");
    Buff("Records/Skills/Buffs/Haste.dbr", 3);
    uint32_t second = Skills().FindSkillId("Records/Skills/Buffs/Haste.dbr");
    EXPECT_NE(second, first);
    EXPECT_EQ(Get(first), nullptr) << "the old buff is destroyed";
    EXPECT_EQ(Get(second)->GetSkillLevel(), 3u);
    EXPECT_EQ(Skills().GetUITempSkillList(), std::vector<uint32_t>{second});

    Buff("Records/Skills/Buffs/Haste.dbr", 0);
    EXPECT_FALSE(Skills().IsSkillBuffActive("Records/Skills/Buffs/Haste.dbr")) << "level 0 only removes";
    EXPECT_TRUE(Skills().GetUITempSkillList().empty());
    const std::vector<std::string>& calls = ScriptedSkill::Calls();
    // Gives a call's distance from the end of the list: 0 for the newest, the list's size if it is
    // not there. A larger number means an earlier call, so for a list of install 5, uninstall 5
    // the answers are 1 and 0.
    auto last = [&calls](const std::string& call) { return std::find(calls.rbegin(), calls.rend(), call) - calls.rbegin(); };
    EXPECT_GT(last("install " + std::to_string(first)), last("uninstall " + std::to_string(first)))
        << "the old buff is taken off its host";
    EXPECT_EQ(last("uninstall " + std::to_string(second)), 0) << "and so is the removed one";

    // The character holds the level 1 buff when it dies. The call with level 2 then takes that
    // buff off and puts nothing in its place.
    Buff("Records/Skills/Buffs/Haste.dbr", 1);
    character->SetLifeState(LifeState_Dead);
    Buff("Records/Skills/Buffs/Haste.dbr", 2);
    EXPECT_FALSE(Skills().IsSkillBuffActive("Records/Skills/Buffs/Haste.dbr")) << "on the dead a level only removes";
}

// Items raise every skill by 2; the buff adds 3 for as long as it lasts, and
// each way it ends takes its 3 back exactly once.
TEST_F(SkillManagerTest, ABuffsAllSkillBonusComesOffOnceWhicheverWayItEnds) {
    // Zeal is a plain SkillBuff, because NotedBuff replaces Install and UnInstall with notes and
    // this test is about what a real buff does to the other skills.
    AddRecord("Records/Skills/Buffs/Zeal.dbr", "Class = SkillBuff\nskillMaxLevel = 5\nallSkillEnhancement = 3");
    const std::string zeal = "Records/Skills/Buffs/Zeal.dbr";
    uint32_t strike = LoadSkill(Skills(), "Records/Skills/Strike.dbr", 1);
    // These 2 levels stand for the items and must survive every case. Strike's learned level of 1
    // is not part of the augmented level, which is why the checks expect 2 and 5 and not 3 and 6.
    Skills().SetAllSkillAugment(2, "");
    enum class End { Removed, Replaced, Death };
    struct Case {
        End end;
        const char* why;
    } cases[] = {{End::Removed, "removed"}, {End::Replaced, "replaced, then removed"}, {End::Death, "at death"}};
    // The cases run one after another on the same character, so a bonus left behind or taken off
    // twice would also upset the next case. With the buff on, 2 + 3 = 5; after a replacement it is
    // still 5, where a missed removal would give 8.
    for (const Case& c : cases) {
        Buff(zeal, 1);
        EXPECT_EQ(Get(strike)->GetAugmentedLevel(), 5u) << c.why;
        if (c.end == End::Replaced) {
            Buff(zeal, 2);
            EXPECT_EQ(Get(strike)->GetAugmentedLevel(), 5u) << c.why;
        }
        if (c.end == End::Death)
            Skills().ImDead();
        else
            Buff(zeal, 0);
        EXPECT_FALSE(Skills().IsSkillBuffActive(zeal)) << c.why;
        EXPECT_EQ(Get(strike)->GetAugmentedLevel(), 2u) << c.why << ": the items' levels stay";
    }

    // Each buff object is put on and taken off once.
    Buff("Records/Skills/Buffs/Haste.dbr", 2);
    const uint32_t first = Skills().FindSkillId("Records/Skills/Buffs/Haste.dbr");
    Buff("Records/Skills/Buffs/Haste.dbr", 3);
    const uint32_t second = Skills().FindSkillId("Records/Skills/Buffs/Haste.dbr");
    Buff("Records/Skills/Buffs/Haste.dbr", 0);
    const std::vector<std::string>& calls = ScriptedSkill::Calls();
    for (uint32_t id : {first, second}) {
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "install " + std::to_string(id)), 1);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "uninstall " + std::to_string(id)), 1);
    }
}

// What a skill makes from its record (sounds, a prop, pet previews) goes
// with it: with a buff taken down, with a character destroyed.
TEST_F(SkillManagerTest, SkillsAndBuffsReleaseTheSoundsPropsAndPreviewsTheyMade) {
    AddRecord("Records/Sounds/Thud.dbr", "Class = SoundPak\n");
    AddRecord("Records/Props/Totem.dbr", "Class = Prop\n");
    AddRecord("Records/Creatures/Imp.dbr", "Class = Monster\n");
    // Appended to both records below, so the buff and the summoning skill each ask for three
    // sounds and a prop.
    const std::string made = "skillHitSound = Records/Sounds/Thud.dbr\nskillCastSound = Records/Sounds/Thud.dbr\n"
                             "skillSound2 = Records/Sounds/Thud.dbr\npropName1 = Records/Props/Totem.dbr\n";
    AddRecord("Records/Skills/Buffs/Loud.dbr", "Class = SkillBuff\nskillMaxLevel = 5\n" + made);
    AddRecord("Records/Skills/Summon.dbr", "Class = Skill_SpawnPet\nskillMaxLevel = 5\n"
                                           "spawnObjects = Records/Creatures/Imp.dbr\n" + made);
    // Objects waiting to be destroyed are cleared out before counting. Otherwise they would be
    // part of the starting number, vanish later and hide something left behind.
    Objects().DestroyPendingObjects();
    const size_t before = Objects().GetNumObjects();

    Buff("Records/Skills/Buffs/Loud.dbr", 1);
    const Skill* loud = Get(Skills().FindSkillId("Records/Skills/Buffs/Loud.dbr"));
    ASSERT_NE(loud->GetProp1(), nullptr);
    // The character now holds the prop as equipment too, so taking the buff down must release a
    // prop that is in use, not just one that lies idle.
    character->AddEquipmentProp(loud->GetProp1());
    EXPECT_GT(Objects().GetNumObjects(), before + 4) << "the buff, three sounds and a prop";
    Buff("Records/Skills/Buffs/Loud.dbr", 0);
    Objects().DestroyPendingObjects();
    EXPECT_EQ(Objects().GetNumObjects(), before) << "a buff taken down leaves nothing";

    // Three rounds, so that anything a summoner leaves behind adds up in the count.
    for (int i = 0; i < 3; ++i) {
        auto* summoner = Objects().CreateObject<Character>("Character");
        ASSERT_NE(LoadSkill(summoner->GetSkillManager(), "Records/Skills/Summon.dbr", 1), 0u);
        Objects().DestroyObjectEx(summoner, "test", 1);
        Objects().DestroyPendingObjects();
    }
    EXPECT_EQ(Objects().GetNumObjects(), before) << "nor does a summoner with its previews";

    // A copy shares what the original made and leaves it alone.
    auto* original = Objects().CreateObjectFromFile<Skill>("Records/Skills/Summon.dbr");
    { Skill copy(*original); }
    // The copy is gone at the closing brace above. Had its destructor released what it only
    // shares, the original would have lost its prop.
    EXPECT_NE(original->GetProp1(), nullptr);
}

TEST_F(SkillManagerTest, AReplicaOfAHeldBuffReplacesIt) {
    // The time to live of 5000 and the caster 77 are there to be found again in the replica. No
    // update runs before it is read, so the whole time is still left.
    Buff("Records/Skills/Buffs/Haste.dbr", 2, 5000, 77);
    uint32_t old = Skills().FindSkillId("Records/Skills/Buffs/Haste.dbr");
    std::vector<SkillManager::_SkillBuffReplica> replicas;
    Skills().GetSkillBuffReplica(replicas);
    ASSERT_EQ(replicas.size(), 1u);
    EXPECT_EQ(replicas[0].timeToLive, 5000) << "the remaining time travels";
    EXPECT_EQ(replicas[0].casterId, 77u);
    EXPECT_EQ(replicas[0].buff.state.skillLevel, 2);

    // Only the level changes, so the replica still names the buff already held. Applying it must
    // end with one buff under that name, a new object at level 4.
    replicas[0].buff.state.skillLevel = 4;
    Skills().SetSkillBuffReplica(replicas);
    uint32_t now = Skills().FindSkillId("Records/Skills/Buffs/Haste.dbr");
    EXPECT_EQ(Get(old), nullptr) << "the old buff is taken off and destroyed";
    ASSERT_NE(Get<SkillBuff>(now), nullptr);
    EXPECT_EQ(Get(now)->GetSkillLevel(), 4u);
    EXPECT_EQ(Get<SkillBuff>(now)->GetCasterId(), 77u);
    // Together with the count below this settles the order: the new buff's install is the very
    // last call, so the old one's uninstall came before it.
    EXPECT_EQ(ScriptedSkill::Calls().back(), "install " + std::to_string(now));
    EXPECT_NE(std::count(ScriptedSkill::Calls().begin(), ScriptedSkill::Calls().end(),
                         "uninstall " + std::to_string(old)),
              0) << "the old buff is taken off its host";
}

TEST_F(SkillManagerTest, TheSkillsSectionSavesLearnedLevelsAndReadsThemIntoAFreshCharacter) {
    Skills().Load(AddRecord("Records/Creatures/Tiers.dbr", "masteryIncrementLevel = 2;4\nreclamationPointTiers = 0\n"
                                                           "reclamationPointCosts = 10"));
    uint32_t strike = LoadSkill(Skills(), "Records/Skills/Strike.dbr", 3);
    LoadSkill(Skills(), "Records/Skills/Cleave.dbr", 0);
    Get<ScriptedSkill>(strike)->Enable();
    // Puts Strike in the middle of something, with sub-level 2 and both flags set. The zeros read
    // back below then prove that saving leaves this out, not that it was never set.
    Get<ScriptedSkill>(strike)->ReceiveActiveUpdate(*character, SkillActiveState(2, true, true), true);
    // Level 9 has passed both thresholds, but a single call allows one mastery, and that 1 is what
    // the fresh character must read back.
    Skills().UpdateMasteriesAllowed(9);
    character->AddMoney(10);
    ASSERT_TRUE(Skills().UseReclamationPoints(1));

    IOStreamWrite out;
    Skills().StreamProperties(&out);
    // Reads the bytes field by field, which pins down the layout itself: an outer block that
    // starts with the count, then for each skill a block with name, state and active state.
    // Letting the manager read its own output, as done further down, would not notice a change
    // made on both sides.
    IOStreamRead check(out.GetBytes(), IOStream::kState);
    ASSERT_TRUE(check.BeginBlock());
    // Starts at -1 so that a read that leaves the variable alone cannot pass for a count.
    int32_t max = -1;
    check.StreamInt32("max", max);
    EXPECT_EQ(max, 1) << "only skills above level 0";
    SkillManager::_SkillReplica saved;
    check.BeginBlock();
    check.StreamString("skillName", saved.skillName);
    saved.state.StreamProperties(&check);
    saved.activeState.StreamProperties(&check);
    EXPECT_EQ(saved.skillName, "Records/Skills/Strike.dbr");
    EXPECT_EQ(saved.state.skillLevel, 3);
    EXPECT_TRUE(saved.state.skillEnabled);
    EXPECT_EQ(saved.activeState.skillSubLevel, 0) << "what the skill was doing is never saved";
    EXPECT_FALSE(saved.activeState.skillActive || saved.activeState.skillTransition);

    auto* fresh = Objects().CreateObject<Character>("Character");
    SkillManager& freshSkills = fresh->GetSkillManager();
    // The fresh character already has Strike, at level 1. The saved entry is matched to it by name
    // and lifts it to level 3.
    uint32_t freshStrike = LoadSkill(freshSkills, "Records/Skills/Strike.dbr", 1);
    IOStreamRead in(out.GetBytes(), IOStream::kState);
    freshSkills.StreamProperties(&in);
    EXPECT_EQ(Get(freshStrike)->GetSkillLevel(), 3u);
    EXPECT_EQ(freshSkills.GetSkillMasteriesAllowed(), 1u);
    EXPECT_EQ(freshSkills.GetSkillReclamationPointsUsed(), 1u);

    // Builds a section by hand whose first entry names a skill the character does not have. The
    // reader must still get past that entry's fields, or it would take Strike's from the wrong
    // place.
    IOStreamWrite unknown;
    unknown.BeginBlock();
    int32_t two = 2;
    unknown.StreamInt32("max", two);
    for (const char* name : {"Records/Skills/Gone.dbr", "Records/Skills/Strike.dbr"}) {
        SkillManager::_SkillReplica replica{name, SkillState{5, true}, SkillActiveState()};
        unknown.BeginBlock();
        unknown.StreamString("skillName", replica.skillName);
        replica.state.StreamProperties(&unknown);
        replica.activeState.StreamProperties(&unknown);
        unknown.EndBlock();
    }
    uint32_t allowed = 3, used = 4;
    unknown.StreamUInt32("masteriesAllowed", allowed);
    unknown.StreamUInt32("skillReclamationPointsUsed", used);
    unknown.EndBlock();
    IOStreamRead skipping(unknown.GetBytes(), IOStream::kState);
    freshSkills.StreamProperties(&skipping);
    EXPECT_EQ(Get(freshStrike)->GetSkillLevel(), 5u) << "an unknown name is skipped, the next one read";
    // These two numbers come after the skill entries in the section, so their right values also
    // show that the reader's position was not upset by the entry it skipped.
    EXPECT_EQ(freshSkills.GetSkillMasteriesAllowed(), 3u);
    EXPECT_EQ(freshSkills.GetSkillReclamationPointsUsed(), 4u);
}

TEST_F(SkillManagerTest, LevelsFromAFileOrAPeerStayWithinTheSkillsRange) {
    // The maximum of 4 and the ultimate level of 6 differ, so the results tell which limit applies
    // to a file and which to a peer.
    AddRecord("Records/Skills/Deep.dbr", "Class = ScriptedSkill\nskillMaxLevel = 4\nskillUltimateLevel = 6");
    const uint32_t deep = LoadSkill(Skills(), "Records/Skills/Deep.dbr", 1);
    // Builds a saved section with one entry for Deep. The level is written as given, out of range
    // or not, and both counts at the end are 0.
    auto section = [](int32_t level) {
        IOStreamWrite out;
        out.BeginBlock();
        int32_t one = 1;
        out.StreamInt32("max", one);
        SkillManager::_SkillReplica replica{"Records/Skills/Deep.dbr", SkillState{level, true}, SkillActiveState()};
        out.BeginBlock();
        out.StreamString("skillName", replica.skillName);
        replica.state.StreamProperties(&out);
        replica.activeState.StreamProperties(&out);
        out.EndBlock();
        uint32_t zero = 0;
        out.StreamUInt32("masteriesAllowed", zero);
        out.StreamUInt32("skillReclamationPointsUsed", zero);
        out.EndBlock();
        return out.GetBytes();
    };
    // A level below 0, which the game never saves, refuses the file; the skill keeps its level.
    struct Case {
        int32_t level;
        unsigned int saved, replicated;
        const char* refused;
        const char* why;
    } cases[] = {{50, 4, 6, "", "a file holds learned levels (at most the maximum), a peer up to the ultimate"},
                 {3, 3, 3, "", "within the range: as given"},
                 {-3, 3, 0, "skill Records/Skills/Deep.dbr level -3 is below 0", "never below 0"},
                 {0, 0, 0, "", "level 0"}};
    // One skill goes through the cases in turn, so each starts from the level the last one left.
    // The refused -3 keeps level 3 only because the case before it ended there.
    for (const Case& c : cases) {
        IOStreamRead in(section(c.level), IOStream::kState);
        Skills().StreamProperties(&in);
        EXPECT_EQ(in.GetError(), c.refused) << c.why;
        EXPECT_EQ(Get(deep)->GetSkillLevel(), c.saved) << c.why;
        // A replica is not read from a stream that could carry an error, so a level out of range
        // is brought to the nearest limit: 50 becomes 6 and -3 becomes 0.
        Skills().SetSkillReplica({{"Records/Skills/Deep.dbr", SkillState{c.level, true}, SkillActiveState()}});
        EXPECT_EQ(Get(deep)->GetSkillLevel(), c.replicated) << c.why;
    }
}

// A pet counts its initial updates.
class CountedPet : public Character {
    GAME_DECLARE_CLASS()
public:
    // Does not call the base, so the counter is the only thing an initial update changes here.
    void InitialUpdate() override { ++initialUpdates; }
    int initialUpdates = 0;
};
GAME_DEFINE_CLASS(CountedPet, Character)

TEST_F(SkillManagerTest, PetsPushedAreInitialisedOnceEachAtTheNextUpdate) {
    auto* pet = Objects().CreateObject<CountedPet>("CountedPet");
    auto* gone = Objects().CreateObject<CountedPet>("CountedPet");
    Skills().PushPetInitialize(pet);
    Skills().PushPetInitialize(pet);
    Skills().PushPetInitialize(gone);
    // The pet is destroyed for good while it still waits in the queue, so the update meets an
    // entry whose object no longer exists and must pass over it.
    Objects().DestroyObjectEx(gone, "test", 1);
    Objects().DestroyPendingObjects();
    Skills().Update(33);
    EXPECT_EQ(pet->initialUpdates, 2) << "pushed twice, initialised twice; the destroyed one is skipped";
    // The first update emptied the queue, so a second one must leave the count at 2.
    Skills().Update(33);
    EXPECT_EQ(pet->initialUpdates, 2);
}

TEST_F(SkillManagerTest, DeathTakesEveryBuffDown) {
    Buff("Records/Skills/Buffs/Haste.dbr", 2);
    uint32_t buff = Skills().FindSkillId("Records/Skills/Buffs/Haste.dbr");
    // Called straight on the manager without setting the character's life state, so the buff's
    // removal comes from ImDead alone.
    Skills().ImDead();
    EXPECT_FALSE(Skills().IsSkillBuffActive("Records/Skills/Buffs/Haste.dbr"));
    EXPECT_EQ(Get(buff), nullptr);
}

}  // namespace GAME::test
