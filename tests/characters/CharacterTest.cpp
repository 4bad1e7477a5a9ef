#include "Game/characters/Character.h"

#include <gtest/gtest.h>

#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

using T = CharAttributeType;

class CharacterTest : public EngineTest {
protected:
    // Loads the base attributes and lets the bio fill life and mana.
    Character* Make(const std::string& record) {
        AddRecord("Records/Creatures/Test.dbr", "Class = Character\n" + record);
        Character* c = Objects().CreateObjectFromFile<Character>("Records/Creatures/Test.dbr");
        if (c) {
            c->GetCharacterBio().InitialUpdate(*c);
            c->GetCharacterBio().Update(*c, 16);
        }
        return c;
    }
};

TEST_F(CharacterTest, IsCreatedByNameBelowActor) {
    EXPECT_EQ(Character::classInfo.GetParent(), &Actor::classInfo);
    Character* c = Objects().CreateObject<Character>("Character");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetCharLevel(), 1u);
    EXPECT_EQ(c->GetDefenseAttributeCap(), 0.0f);
    EXPECT_EQ(c->GetSkillManager().GetParent(), c);
}

TEST_F(CharacterTest, LoadsItsBaseAttributesAndStartsFull) {
    Character* c = Make("characterLife = 300\ncharacterMana = 120\ncharacterStrength = 14\n");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetLifeLimit(), 300.0f);
    EXPECT_EQ(c->GetCurrentLife(), 300.0f);
    EXPECT_EQ(c->GetCurrentMana(), 120.0f);
    EXPECT_EQ(c->GetTotalCharAttribute(T::Strength), 14.0f);
}

TEST_F(CharacterTest, LifeAndManaRespectTheProtectiveFlags) {
    Character* c = Make("characterLife = 300\ncharacterMana = 120\n");
    ASSERT_NE(c, nullptr);
    PlayStatsDamageType kind(1, static_cast<int>(CombatAttributeType::Fire));
    c->ApplyDamage(50, kind, CombatAttributeType::Fire);
    c->ApplyDamage(-50, kind, CombatAttributeType::Fire);
    EXPECT_EQ(c->GetCurrentLife(), 250.0f);
    c->SetInvincible(true);
    c->SubtractLife(50, kind);
    c->SetInvincible(false);
    c->SetGod(true);
    c->SubtractLife(50, kind);
    EXPECT_EQ(c->GetCurrentLife(), 250.0f);

    c->SetOmnipotent(true);
    c->SubtractMana(30);
    EXPECT_EQ(c->GetCharacterBio().GetManaDrainStore(), 0.0f);
    c->SetOmnipotent(false);
    c->SubtractMana(30);
    EXPECT_EQ(c->GetCharacterBio().GetManaDrainStore(), 30.0f) << "mana cost drains over time";
    c->GetCharacterBio().Update(*c, 16);
    EXPECT_EQ(c->GetCurrentLife(), 250.0f) << "a tainted bio is not refilled";
}

TEST_F(CharacterTest, DesignerFormulasWithoutACombatRecordGiveTheDamageBack) {
    Character c;
    EXPECT_EQ(c.DesignerCalculatePhysicalDamage(12), 12.0f);
    EXPECT_EQ(c.DesignerCalculatePierceDamage(13), 13.0f);
    EXPECT_EQ(c.DesignerCalculateElementalDamage(14), 14.0f);
    EXPECT_EQ(c.DesignerCalculateElementalDurationDamage(15), 15.0f);
    EXPECT_EQ(c.DesignerCalculatePhysicalDamageDefense(16, 10, 5, 0), 16.0f);
    EXPECT_EQ(c.DesignerCalculateShieldBlockDamageReduction(17, 10, 5), 17.0f);
}

}  // namespace
}  // namespace GAME::test
