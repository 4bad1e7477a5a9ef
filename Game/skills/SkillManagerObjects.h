#pragma once
// What the skill manager's sources share: its skills and buffs found and destroyed by id.
#include <cstdint>

#include "Engine/ObjectManager.h"
#include "Game/skills/Skill.h"

namespace GAME {

inline constexpr const char* kSkillManagerSource = "Project/Game/SkillManager";

// A skill by default: null for id 0, a vanished object or one of another class.
template <class T = Skill>
T* FindSkillObject(uint32_t id) {
    return FindObject<T>(id);
}

inline void DestroySkillObject(uint32_t id) {
    if (Object* object = id ? Objects().GetObject(id) : nullptr) Objects().DestroyObjectEx(object, kSkillManagerSource, __LINE__);
}

}  // namespace GAME
