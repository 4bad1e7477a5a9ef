#pragma once
// Makes one skill of a character as a record listing it alone would.
#include <string>

#include "Game/skills/SkillManager.h"

namespace GAME::test {

// The skill's id; 0 when the record makes none.
inline uint32_t LoadSkill(SkillManager& skills, const std::string& record, unsigned int level) {
    uint32_t masteryId = 0, baseSkillId = 0;
    return skills.CreateAndLoadSkill(record.c_str(), level, masteryId, baseSkillId);
}

}  // namespace GAME::test
