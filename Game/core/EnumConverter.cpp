/*
 * Converts enum values to words and back through one table per enum. Both directions read the same
 * table, so a new row serves reading and writing at once. The public functions only choose the
 * table and, for reading, the fallback.
 */
#include "Game/core/EnumConverter.h"

#include <utility>

namespace GAME {

namespace {
// N is deduced from the array, so tables can grow without a count to maintain. The scan stops at
// the first matching row.
template <class E, size_t N>
E FromWord(const std::pair<E, const char*> (&table)[N], const std::string& word, E fallback) {
    for (const auto& [value, text] : table)
        if (word == text) return value;
    return fallback;
}

template <class E, size_t N>
std::string ToWord(const std::pair<E, const char*> (&table)[N], E value) {
    for (const auto& [v, text] : table)
        if (v == value) return text;
    // No table holds the word "None", so reading it back gives the fallback: Invalid for a class
    // or mount, Default for a path style.
    return "None";
}

const std::pair<PlayerCharacterClassType, const char*> kClassWords[] = {
    {PlayerCharacterClassType::Warrior, "Warrior"},
    {PlayerCharacterClassType::Archer, "Archer"},
    {PlayerCharacterClassType::Sorceress, "Sorceress"},
};
const std::pair<ActorMountType, const char*> kMountWords[] = {
    {ActorMountType::Centaur, "Centaur"},
};
const std::pair<CharacterPathGenerationStyle, const char*> kPathWords[] = {
    {CharacterPathGenerationStyle::Default, "Default"},
    {CharacterPathGenerationStyle::Sheep, "Sheep"},
};
}  // namespace

template <>
PlayerCharacterClassType EnumConverter::GetStringAsEnum<PlayerCharacterClassType>(const std::string& word) {
    return FromWord(kClassWords, word, PlayerCharacterClassType::Invalid);
}

template <>
ActorMountType EnumConverter::GetStringAsEnum<ActorMountType>(const std::string& word) {
    return FromWord(kMountWords, word, ActorMountType::Invalid);
}

template <>
CharacterPathGenerationStyle EnumConverter::GetStringAsEnum<CharacterPathGenerationStyle>(const std::string& word) {
    // An unknown word such as "sheep" in lower case gives Default, which the caller cannot tell
    // from a real "Default".
    return FromWord(kPathWords, word, CharacterPathGenerationStyle::Default);
}

std::string EnumConverter::GetEnumAsString(PlayerCharacterClassType value) { return ToWord(kClassWords, value); }
std::string EnumConverter::GetEnumAsString(ActorMountType value) { return ToWord(kMountWords, value); }
std::string EnumConverter::GetEnumAsString(CharacterPathGenerationStyle value) { return ToWord(kPathWords, value); }

}  // namespace GAME
