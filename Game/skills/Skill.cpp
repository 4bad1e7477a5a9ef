#include "Game/skills/Skill.h"

#include <algorithm>

#include "Engine/ObjectManager.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/Utility.h"
#include "Game/skills/SkillProfile.h"

namespace GAME {

GAME_DEFINE_CLASS(Skill, Object)

void Skill::Load(const LoadTable& table) {
    resourceName_ = Name(MakeFileNameKey(GetObjectName()));
    LoadResources(table);
}

void Skill::LoadResources(const LoadTable& table) {
    if (gGameEngine) profile_ = gGameEngine->LoadSkillResource(resourceName_, table);
}

const SkillProfile& Skill::GetSkillProfile() const {
    if (profile_) return *profile_;
    static const SkillProfile empty;
    return gGameEngine ? *gGameEngine->GetNullSkillResource() : empty;
}

unsigned int Skill::GetCurrentLevel() const {
    if (state_.skillLevel == 0) return 0;
    return std::min(GetSkillLevel() + augmentedLevel_, GetUltimateLevel());
}

unsigned int Skill::GetMaxLevel() const { return static_cast<unsigned int>(std::max(GetSkillProfile().GetMaxLevel(), 0)); }

unsigned int Skill::GetUltimateLevel() const {
    return static_cast<unsigned int>(std::max(GetSkillProfile().GetUltimateLevel(), 0));
}

unsigned int Skill::GetMasteryLevelRequirement() const { return GetSkillProfile().GetMasteryLevelRequirement(); }

const std::string& Skill::GetDisplayNameTag() const { return GetSkillProfile().GetDisplayNameTag(); }

const std::vector<std::string>& Skill::GetSkillDependancy() const { return GetSkillProfile().GetSkillDependancy(); }

unsigned int Skill::GetMasteryLevel() const {
    const Skill* mastery = Singleton<ObjectManager>::Get()->GetObject<Skill>(masteryId_);
    return mastery ? mastery->GetSkillLevel() : 0;
}

std::string Skill::GetBaseNameText() const {
    for (uint32_t id : baseSkills_)
        if (const Skill* base = Singleton<ObjectManager>::Get()->GetObject<Skill>(id)) return base->GetDisplayNameTag();
    return {};
}

}  // namespace GAME
