#pragma once
// What the skill manager's sources share: its skills and buffs found and destroyed by id.
#include <cstdint>

#include "Engine/ObjectManager.h"
#include "Game/skills/Skill.h"

namespace GAME::skill_manager {

inline constexpr const char* kSource = "Project/Game/SkillManager";

// Null for id 0, a vanished object or one of another class.
template <class T = Skill>
T* Find(uint32_t id) {
    return id ? Objects().GetObject<T>(id) : nullptr;
}

inline void Destroy(uint32_t id) {
    if (Object* object = id ? Objects().GetObject(id) : nullptr) Objects().DestroyObjectEx(object, kSource, __LINE__);
}

}  // namespace GAME::skill_manager
