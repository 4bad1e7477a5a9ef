#pragma once
// Turns the enum words of records into enum values and back.
#include <string>

#include "Game/characters/CharacterEnums.h"

namespace GAME {

struct EnumConverter {
    // Exact, case-sensitive match of the whole word; no match gives the enum's
    // fallback (-1, or the default path style).
    template <class E>
    static E GetStringAsEnum(const std::string& word);

    // The value's word, or "None" for a value without one.
    static std::string GetEnumAsString(PlayerCharacterClassType value);
    static std::string GetEnumAsString(ActorMountType value);
    static std::string GetEnumAsString(CharacterPathGenerationStyle value);
};

template <>
PlayerCharacterClassType EnumConverter::GetStringAsEnum<PlayerCharacterClassType>(const std::string& word);
template <>
ActorMountType EnumConverter::GetStringAsEnum<ActorMountType>(const std::string& word);
template <>
CharacterPathGenerationStyle EnumConverter::GetStringAsEnum<CharacterPathGenerationStyle>(const std::string& word);

}  // namespace GAME
