/*
 * Pins the text that the two name lookups return for attribute types and hit regions, and what
 * they return for numbers without a name.
 */
#include "Game/attributes/CombatAttributeType.h"

#include <gtest/gtest.h>

#include <string>

namespace GAME::test {
namespace {

TEST(CombatAttributeType, NamesKeepTheNumberingGaps) {
    EXPECT_STREQ(GetCombatAttributeTypeName(CombatAttributeType::BasePhysical), "BasePhysical");
    EXPECT_STREQ(GetCombatAttributeTypeName(CombatAttributeType::Protection), "Protection");
    // A number without a name yields null, not a neighbour's name, so a caller has to test the
    // result before printing it.
    EXPECT_EQ(GetCombatAttributeTypeName(static_cast<CombatAttributeType>(33)), nullptr);
    EXPECT_STREQ(GetCombatAttributeTypeName(CombatAttributeType::Stun), "Stun");
    EXPECT_EQ(static_cast<int>(CombatAttributeType::Immobilize), 38);
    EXPECT_STREQ(GetCombatAttributeTypeName(CombatAttributeType::Immobilize), "Immobilize");
    EXPECT_STREQ(GetCombatAttributeTypeName(CombatAttributeType::ManaBurnRatio), "ManaBurnRatio");
    EXPECT_EQ(GetCombatAttributeTypeName(static_cast<CombatAttributeType>(47)), nullptr);
    EXPECT_EQ(GetCombatAttributeTypeName(static_cast<CombatAttributeType>(-1)), nullptr);
}

TEST(CombatAttributeRegion, LogNames) {
    const char* names[] = {"FullyProtected", "Unprotected", "Head", "Torso", "Arms", "Legs"};
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(GetCombatAttributeRegionName(static_cast<CombatAttributeRegion>(i)), names[i]);
    // 6 is the first value past the list; unlike a type without a name it yields printable text
    // instead of null.
    EXPECT_STREQ(GetCombatAttributeRegionName(static_cast<CombatAttributeRegion>(6)), "Unknown Region");
}

}  // namespace
}  // namespace GAME::test
