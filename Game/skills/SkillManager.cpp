#include "Game/skills/SkillManager.h"

#include "Engine/ObjectManager.h"
#include "Game/characters/Character.h"
#include "Game/core/Utility.h"
#include "Game/skills/Skill.h"

namespace GAME {

SkillManager::~SkillManager() {
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    for (uint32_t id : skills_)
        if (Skill* skill = objects.GetObject<Skill>(id)) objects.DestroyObjectEx(skill, "Project/Game/SkillManager", __LINE__);
}

void SkillManager::Initialize(CombatManager* combatManager, Character* parent) {
    combatManager_ = combatManager;
    parent_ = parent;
}

// The skill list, its buffs and their updates arrive with the skill manager's
// lists: until then the lifecycle leaves the skills made by AddSkill alone.
void SkillManager::Load(const LoadTable&) {}
void SkillManager::PreLoad(bool) {}
void SkillManager::Update(int) {}
void SkillManager::OnDestroy() {}
void SkillManager::DispelSkillBuffs() {}
void SkillManager::DispelSkillDeBuffs() {}

float SkillManager::GetTotalSkillAttribute(SkillAttributeType type) const { return skillAttributes_.GetValue(type); }

void SkillManager::ApplyCooldownDamage(float) {
    // The manager holds no skills until skills are built; then every active
    // skill, buff and item skill gets ApplyDisruptionCooldownTime here.
}

// The manager holds no skills or buffs yet: they add nothing and do not react.
void SkillManager::GetDefenseAttributes(CombatAttributeAccumulator&) {}
void SkillManager::GetRetaliationAttributes(CombatAttributeAccumulator&) {}
void SkillManager::UnderAttack(ParametersCombat&) {}

uint32_t SkillManager::AddSkill(const std::string& recordName, unsigned int level) {
    if (uint32_t id = FindSkillId(recordName)) return id;
    Skill* skill = Singleton<ObjectManager>::Get()->CreateObjectFromFile<Skill>(recordName, 0, true);
    if (!skill) {
        gEngine->Log(1, "SkillManager::Unable to create skill (%s) (%s)", recordName.c_str(),
                     parent_ ? parent_->GetObjectName().c_str() : "");
        return 0;
    }
    skill->SetManager(this);
    skills_.push_back(skill->GetObjectId());
    skill->SetSkillLevel(level);
    return skill->GetObjectId();
}

uint32_t SkillManager::FindSkillId(const std::string& recordName) const {
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    for (uint32_t id : skills_) {
        const Skill* skill = objects.GetObject<Skill>(id);
        if (skill && FileNamesEqual(skill->GetObjectName(), recordName)) return id;
    }
    return 0;
}

}  // namespace GAME
