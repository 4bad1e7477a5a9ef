#include <gtest/gtest.h>

#include "Game/characters/Character.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/skills/Skill.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

class Skills : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        AddRecord("Records/Skills/Fire/Blast.dbr",
                  "Class = Skill\nskillDisplayName = tagBlast\nskillMaxLevel = 5\nskillUltimateLevel = 6");
        AddRecord("Records/Skills/Fire/Mastery.dbr", "Class = Skill\nskillDisplayName = tagFire");
        character = Objects().CreateObject<Character>("Character");
    }
    Character* character = nullptr;
};

TEST_F(Skills, ASkillIsMadeOnceAndFoundByItsRecord) {
    SkillManager& skills = character->GetSkillManager();
    uint32_t id = skills.AddSkill("Records/Skills/Fire/Blast.dbr", 3);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(skills.AddSkill("records\\skills\\fire\\BLAST.dbr", 1), id) << "case and slashes ignored";
    EXPECT_EQ(character->FindSkillId("Records/Skills/Fire/Blast.dbr"), id);
    EXPECT_EQ(character->FindSkillId("Records/Skills/Fire/Other.dbr"), 0u);

    Skill* skill = Objects().GetObject<Skill>(id);
    EXPECT_EQ(skill->GetManager(), &skills);
    EXPECT_EQ(skill->GetSkillLevel(), 3u) << "the level of its first making";
    EXPECT_EQ(skill->GetDisplayNameTag(), "tagBlast") << "read through the shared profile";
    EXPECT_EQ(skill->GetResourceName(), Name("records\\skills\\fire\\blast.dbr"));

    EXPECT_EQ(skills.AddSkill("Records/Skills/Missing.dbr", 1), 0u);
    EXPECT_TRUE(log.Contains("SkillManager::Unable to create skill (Records/Skills/Missing.dbr)"));
}

TEST_F(Skills, CurrentLevelAddsAugmentsUpToTheUltimateLevel) {
    auto* skill = Objects().GetObject<Skill>(character->GetSkillManager().AddSkill("Records/Skills/Fire/Blast.dbr", 3));
    skill->IncrementAugmentedSkillLevel(4);
    EXPECT_EQ(skill->GetCurrentLevel(), 6u) << "3 + 4, at most 6";
    skill->SetSkillLevel(0);
    EXPECT_EQ(skill->GetCurrentLevel(), 0u) << "augments do not teach a skill";
    skill->DecrementAugmentedSkillLevel(9);
    EXPECT_EQ(skill->GetAugmentedLevel(), 0u) << "never below 0";

    Skill bare;
    EXPECT_EQ(&bare.GetSkillProfile(), gGameEngine->GetNullSkillResource()) << "no profile: the null one";
}

TEST_F(Skills, MasteryAndBaseSkills) {
    SkillManager& skills = character->GetSkillManager();
    auto* mastery = Objects().GetObject<Skill>(skills.AddSkill("Records/Skills/Fire/Mastery.dbr", 4));
    auto* skill = Objects().GetObject<Skill>(skills.AddSkill("Records/Skills/Fire/Blast.dbr", 1));
    EXPECT_TRUE(skill->IsSkillTheMasterySkill());
    skill->AddMastery(0);
    EXPECT_TRUE(skill->IsSkillTheMasterySkill()) << "0 is no mastery";
    skill->AddMastery(mastery->GetObjectId());
    EXPECT_FALSE(skill->IsSkillTheMasterySkill());
    EXPECT_EQ(skill->GetMasteryLevel(), 4u);

    EXPECT_EQ(skill->GetBaseNameText(), "");
    skill->AddBaseSkill(mastery->GetObjectId());
    EXPECT_EQ(skill->GetBaseNameText(), "tagFire");

    Objects().DestroyObjectEx(mastery, "test", 0);
    EXPECT_EQ(skill->GetMasteryLevel(), 0u) << "a mastery that is gone";
    EXPECT_EQ(skill->GetBaseNameText(), "");
}

}  // namespace
}  // namespace GAME::test
