// Item sets as worn by a character, and the skill augments items carry.
#include <gtest/gtest.h>

#include "Engine/LocalizationManager.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Character.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/ItemSet.h"
#include "Game/items/ItemSkillAugment.h"
#include "Game/skills/Skill.h"
#include "tests/support/SkillSupport.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

using Line = std::pair<GameTextClass, std::string>;
// Pairs each line's style with its text as a narrow string, so a whole display can be compared at
// once, including the order of its lines.
std::vector<Line> Texts(const std::vector<GameTextLine>& lines) {
    std::vector<Line> out;
    for (const GameTextLine& line : lines) out.emplace_back(line.textClass, LocalizationManager::ToChar(line.text));
    return out;
}

// Provides two item sets, two skills and a character. The character records which set members are
// worn and owns the skill manager that the augments act on.
class SetsAndAugments : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        // With this format a name is shown as it is, so the expected lines can be the bare tag
        // names.
        LocalizationManager::Instance()->SetTag("SimpleStringFormat", "%s");
        AddRecord("Records/Items/Helm.dbr", "itemNameTag = tagHelm\n");
        AddRecord("Records/Items/Boots.dbr", "itemNameTag = tagBoots\n");
        // The two strength values go by the number of members worn: with one of the two items on,
        // the bonus is 5.
        AddRecord("Records/Sets/Guard.dbr", "setName = tagGuard\nsetDescription = tagGuardText\n"
                                            "setMembers = Records/Items/Helm.dbr;Records/Items/Boots.dbr\n"
                                            "characterStrength = 5;9\n");
        AddRecord("Records/Sets/Plain.dbr", "setName = tagPlain\nsetMembers = Records/Items/Helm.dbr\n");
        AddRecord("Records/Skills/Blast.dbr", "Class = Skill\nskillDisplayName = tagBlast\nskillMaxLevel = 9\n");
        AddRecord("Records/Skills/Ward.dbr", "Class = Skill\nskillDisplayName = tagWard\nskillMaxLevel = 9\n");
        character = Objects().CreateObject<Character>("Character");
    }
    Character* character = nullptr;
};

TEST_F(SetsAndAugments, SetTextForTheMembersWorn) {
    ItemSet set;
    set.LoadFromDatabase("Records/Sets/Guard.dbr");
    EXPECT_EQ(set.GetRecordName(), "Records/Sets/Guard.dbr");

    std::vector<GameTextLine> none;
    // The set does not know its wearer. The character supplies the names of the members worn, and
    // the set turns that list into lines.
    set.GetUIDisplayText(character->GetItemsInSet("Records/Sets/Guard.dbr"), none);
    EXPECT_EQ(Texts(none), (std::vector<Line>{
                               {GameTextClass::ItemSetName, "tagGuard"},
                               {GameTextClass::ItemSetDescription, "tagGuardText"},
                               {GameTextClass::ItemSetComponentNotAvailable, "tagHelm"},
                               {GameTextClass::ItemSetComponentNotAvailable, "tagBoots"},
                           })) << "nothing worn: every member missing, no bonus lines";

    // The wearer records names as the items carry them; case and slashes do not matter.
    character->AddItemToSet("records\\sets\\GUARD.dbr", "RECORDS\\Items\\boots.DBR");
    std::vector<GameTextLine> one;
    set.GetUIDisplayText(character->GetItemsInSet("Records/Sets/Guard.dbr"), one);
    // Name and description come first, then the members in the order of the record, helm before
    // boots, and the bonus last. Index 3 is therefore the boots.
    ASSERT_EQ(one.size(), 5u);
    EXPECT_EQ(one[2].textClass, GameTextClass::ItemSetComponentNotAvailable);
    EXPECT_EQ(one[3].textClass, GameTextClass::ItemSetComponentAvailable);
    EXPECT_EQ(one[4].textClass, GameTextClass::ItemSetBonuses);
    EXPECT_NE(LocalizationManager::ToChar(one[4].text).find("5"), std::string::npos) << "the bonus for one worn";

    // The removal spells both names differently from the call that added them and must still find
    // the entry; otherwise the boots would count as worn after they were taken off.
    character->RemoveItemFromSet("Records/Sets/Guard.dbr", "Records/Items/Boots.dbr");
    EXPECT_TRUE(character->GetItemsInSet("Records/Sets/Guard.dbr").empty());

    ItemSet plain;
    plain.LoadFromDatabase("Records/Sets/Plain.dbr");
    std::vector<GameTextLine> lines;
    plain.GetUIDisplayText({}, lines);
    EXPECT_EQ(Texts(lines), (std::vector<Line>{{GameTextClass::ItemSetName, "tagPlain"},
                                               {GameTextClass::ItemSetComponentNotAvailable, "tagHelm"}}))
        << "no description, no description line";
}

TEST_F(SetsAndAugments, AugmentsAddUpOverTheRecordsAndComeOffAgain) {
    // Both skills are loaded into the character at level 1, so the raises below have something to
    // act on. Ward is not named by any of the three records and can only gain from the raise for
    // all skills.
    uint32_t blastId = LoadSkill(character->GetSkillManager(), "Records/Skills/Blast.dbr", 1);
    uint32_t wardId = LoadSkill(character->GetSkillManager(), "Records/Skills/Ward.dbr", 1);
    const LoadTable& base = AddRecord("Records/Items/A.dbr", "augmentSkillName1 = Records/Skills/Blast.dbr\n"
                                                             "augmentSkillLevel1 = 1\naugmentAllLevel = 2\n");
    // The second level has no skill name beside it. If it were counted there would be four entries
    // and the cost level would rise by 5.
    const LoadTable& prefix = AddRecord("Records/Affixes/B.dbr", "augmentSkillName1 = records\\skills\\BLAST.dbr\n"
                                                                 "augmentSkillLevel1 = 2\naugmentSkillLevel2 = 5\n");
    const LoadTable& suffix = AddRecord("Records/Affixes/C.dbr", "augmentSkillName1 = Records/Skills/Blast.dbr\n"
                                                                 "augmentSkillLevel1 = 3\n");
    ItemSkillAugment augment;
    // Each Load adds to what is already there, so the order of the calls is the order of the
    // entries. Three entries for the same skill stay separate.
    augment.Load(base);
    augment.Load(prefix);
    augment.Load(suffix);
    ASSERT_EQ(augment.GetSkillAugments().size(), 3u) << "a level without a name is ignored";
    std::vector<uint32_t> levels;
    for (const auto& entry : augment.GetSkillAugments()) {
        // Names are kept in lower case with backslashes, whichever way the record spelled them, so
        // the three entries name the same skill.
        EXPECT_EQ(entry.name, "records\\skills\\blast.dbr");
        levels.push_back(entry.level);
    }
    EXPECT_EQ(levels, (std::vector<uint32_t>{1, 2, 3})) << "base, prefix, suffix";
    CostInfo_Augments cost;
    augment.GetCostInfo(cost);
    EXPECT_EQ(cost.augmentCount, 4u) << "three skill entries and the all-skill raise once";
    // The levels of the three entries and the raise for all skills are summed: 1 + 2 + 3 + 2 = 8.
    EXPECT_EQ(cost.augmentLevel, 8u);

    augment.Install(*character);
    EXPECT_EQ(Objects().GetObject<Skill>(blastId)->GetAugmentedLevel(), 8u) << "1 + 2 + 3, and 2 for all";
    EXPECT_EQ(Objects().GetObject<Skill>(wardId)->GetAugmentedLevel(), 2u);
    // Remove must take off exactly what Install put on, the raise for all skills included, so both
    // skills return to 0.
    augment.Remove(*character);
    EXPECT_EQ(Objects().GetObject<Skill>(blastId)->GetAugmentedLevel(), 0u);
    EXPECT_EQ(Objects().GetObject<Skill>(wardId)->GetAugmentedLevel(), 0u);
}

TEST_F(SetsAndAugments, GrantedSkills) {
    ItemSkillAugment unlearned;
    unlearned.Load(AddRecord("Records/Items/Wand.dbr", "itemSkillName = Records/Skills/Ward.dbr\nitemSkillLevel = 0\n"));
    // Load only reads the name and level; the skill object exists after CreateSkills, which the
    // text and Install below work with.
    unlearned.CreateSkills();
    ASSERT_EQ(unlearned.GetGrantedSkills().size(), 1u);
    uint32_t shown = unlearned.GetGrantedSkills()[0].skillId;
    ASSERT_NE(Objects().GetObject<Skill>(shown), nullptr) << "made even at level 0";
    EXPECT_TRUE(Objects().GetObject<Skill>(shown)->IsItemSkill());
    std::vector<GameTextLine> lines;
    unlearned.GetUIDisplayText(GameTextClass::ItemBonuses, lines);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].textClass, GameTextClass::ItemSkillHeading);
    EXPECT_EQ(Texts(lines)[2], Line(GameTextClass::ItemSkillName, "tagWard"));
    unlearned.Install(*character);
    EXPECT_TRUE(character->GetSkillManager().GetItemSkillList().empty()) << "level 0 is shown, not added";

    ItemSkillAugment granted;
    granted.Load(AddRecord("Records/Items/Rod.dbr", "itemSkillName = Records/Skills/Blast.dbr\nitemSkillLevel = 3\n"));
    granted.CreateSkills();
    granted.Install(*character);
    // The character gets a skill of its own for the item, found here by the record name. It is a
    // different object from the one the item holds for display.
    uint32_t copy = character->GetSkillManager().FindItemSkillId("Records/Skills/Blast.dbr");
    ASSERT_NE(copy, 0u);
    EXPECT_EQ(Objects().GetObject<Skill>(copy)->GetSkillLevel(), 3u);
    granted.Remove(*character);
    // This one was never added to the character, because its level is 0, and removing it must
    // still work.
    unlearned.Remove(*character);
    // The character's skill object remains after the removal and is only set back to level 0, so
    // the id found earlier still leads to it.
    EXPECT_EQ(Objects().GetObject<Skill>(copy)->GetSkillLevel(), 0u) << "removed whatever its level";

    // Counted after Remove, so the difference of one is due to Clear alone: it frees the item's
    // own skill object and leaves the character's copy in place.
    size_t before = Objects().GetNumObjects();
    granted.Clear();
    EXPECT_EQ(Objects().GetNumObjects(), before - 1) << "the item's own skill object goes with it";
}

}  // namespace
}  // namespace GAME::test
