/*
 * Turns the mastery name in a skill's record into a number from 0 to 7.
 */
#include "Game/skills/Skill_Mastery.h"

#include <cstring>

#include "Engine/LoadTable.h"

namespace GAME {

GAME_DEFINE_CLASS(Skill_Mastery, Skill_Passive)

Skill_Mastery::Skill_Mastery() { typeText_ = "^bSkill Mastery"; }

void Skill_Mastery::Load(const LoadTable& table) {
    Skill_Passive::Load(table);
    // The position is the stored number, so "MasteryStorm" gives 4; a new order would change what
    // GetEnumeration returns.
    static const char* const kMasteries[] = {"MasterySpirit", "MasteryNature",  "MasteryStealth", "MasteryHunting",
                                             "MasteryStorm",  "MasteryEarth",   "MasteryDefense", "MasteryWarfare"};
    const char* text = table.GetString("MasteryEnumeration", "");
    for (uint32_t i = 0; i < 8; ++i)
        if (std::strcmp(text, kMasteries[i]) == 0) enumeration_ = i;
}

}  // namespace GAME
