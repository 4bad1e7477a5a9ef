#include "Game/characters/CharacterBio.h"

#include <gtest/gtest.h>

#include <memory>

#include "Engine/LoadTable.h"
#include "Game/attributes/CombatAttributeAccumulator.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

class CharacterBioTest : public EngineTest {};

TEST_F(CharacterBioTest, CopiesKeepTheirOwnAttributesAndDefences) {
    LoadTable record;
    record.Parse("characterStrength = 40\ncharacterLife = 300\ndefensiveFire = 25;35\ndefensiveStun = 10\n");
    auto original = std::make_unique<CharacterBio>();
    original->Load(record);
    ASSERT_EQ(original->GetDefenseAttributeStore().GetAttributes().size(), 12u);

    CharacterBio copy(*original);
    CharacterBio assigned;
    assigned = *original;
    original.reset();  // the copies must own what they use

    for (CharacterBio* bio : {&copy, &assigned}) {
        EXPECT_EQ(bio->GetBaseAttributes().GetBaseValue(CharAttributeType::Strength), 40.0f);
        CombatAttributeAccumulator acc;
        bio->GetDefenseAttributes(acc);
        EXPECT_EQ(acc.GetDefenses().size(), 12u);
        EXPECT_EQ(acc.GetTotalDefenseType(CombatAttributeType::Fire), 25.0f) << "no game engine: level 1";
        EXPECT_EQ(acc.GetTotalDefenseType(CombatAttributeType::Stun), 10.0f);
    }
}

}  // namespace
}  // namespace GAME::test
