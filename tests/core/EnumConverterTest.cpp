/*
 * Checks EnumConverter in both directions, enum to word and word to enum, for three enum types,
 * along with the fallback value each type gives for a word it does not know.
 */
#include <gtest/gtest.h>

#include "Game/core/EnumConverter.h"

namespace GAME::test {
namespace {

TEST(EnumConverter, WordsRoundTrip) {
    using C = PlayerCharacterClassType;
    // The round trip proves that the two directions agree, not which words are used.
    for (C value : {C::Warrior, C::Archer, C::Sorceress})
        EXPECT_EQ(EnumConverter::GetStringAsEnum<C>(EnumConverter::GetEnumAsString(value)), value);
    using P = CharacterPathGenerationStyle;
    for (P value : {P::Default, P::Sheep})
        EXPECT_EQ(EnumConverter::GetStringAsEnum<P>(EnumConverter::GetEnumAsString(value)), value);
    EXPECT_EQ(EnumConverter::GetStringAsEnum<ActorMountType>("Centaur"), ActorMountType::Centaur);
}

TEST(EnumConverter, UnknownWordsAndValues) {
    EXPECT_EQ(EnumConverter::GetStringAsEnum<PlayerCharacterClassType>("warrior"),
              PlayerCharacterClassType::Invalid);  // case matters
    EXPECT_EQ(EnumConverter::GetStringAsEnum<PlayerCharacterClassType>("Sorceress"),
              PlayerCharacterClassType::Sorceress);
    EXPECT_EQ(EnumConverter::GetStringAsEnum<ActorMountType>("Horse"), ActorMountType::Invalid);
    // This type falls back to Default, a usable style, where the other two give Invalid; the
    // caller cannot tell an unknown word from a real Default.
    EXPECT_EQ(EnumConverter::GetStringAsEnum<CharacterPathGenerationStyle>("Goat"),
              CharacterPathGenerationStyle::Default);
    EXPECT_EQ(EnumConverter::GetStringAsEnum<CharacterPathGenerationStyle>(""),
              CharacterPathGenerationStyle::Default);
    // Invalid is written as "None".
    EXPECT_EQ(EnumConverter::GetEnumAsString(PlayerCharacterClassType::Invalid), "None");
    EXPECT_EQ(EnumConverter::GetEnumAsString(ActorMountType::Centaur), "Centaur");
}

}  // namespace
}  // namespace GAME::test
