#include "Game/skills/SkillManager.h"

#include "Engine/ObjectManager.h"
#include "Game/characters/Character.h"
#include "Game/core/Utility.h"
#include "Game/items/EquipManager.h"
#include "Game/items/ItemEnums.h"
#include "Game/skills/Skill.h"

namespace GAME {

SkillManager::~SkillManager() {
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    for (const std::vector<uint32_t>* list : {&skills_, &itemSkills_})
        for (uint32_t id : *list)
            if (Skill* skill = objects.GetObject<Skill>(id))
                objects.DestroyObjectEx(skill, "Project/Game/SkillManager", __LINE__);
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

// The skills' own death and mastery rules fill these.
void SkillManager::ImDead() {}

void SkillManager::UpdateMasteriesAllowed(uint32_t) {}

bool SkillManager::SkillWarmUp(uint32_t, uint32_t) { return false; }
void SkillManager::DispelSkillDeBuffs() {}

// The lists, the weapon state of each frame and the controlling side's
// services arrive with the manager's activation; until then those answers
// are neutral and these forward to the character.
EquipManager_HandState SkillManager::GetHandState() const {
    return combatManager_ ? combatManager_->GetHandState() : EquipManager_HandState::NoWeapon;
}

void SkillManager::GetWeaponTypes(Weapon_Type& right, Weapon_Type& left) const {
    right = Weapon_None;
    left = Weapon_None;
}

void SkillManager::SubtractMana(float amount) {
    if (parent_) parent_->SubtractMana(amount);
}

void SkillManager::SubtractLife(float amount, const PlayStatsDamageType& kind) {
    if (parent_) parent_->SubtractLife(amount, kind);
}

float SkillManager::GetCurrentMana() const { return parent_ ? parent_->GetCurrentMana() : 0.0f; }
uint32_t SkillManager::GetRightHandWeapon() const { return combatManager_ ? combatManager_->GetRightHandWeapon() : 0; }
uint32_t SkillManager::GetLeftHandWeapon() const { return combatManager_ ? combatManager_->GetLeftHandWeapon() : 0; }

float SkillManager::CalculateOffensiveAbility(float bonus) const {
    return parent_ ? parent_->DesignerCalculateOffensiveAbility(bonus) : 0.0f;
}

void SkillManager::ForceSpeedUpdate() {
    if (parent_) parent_->ForceSpeedUpdate();
}

float SkillManager::GetTotalSkillAttribute(SkillAttributeType type) const { return skillAttributes_.GetValue(type); }

void SkillManager::ApplyCooldownDamage(float) {
    // The manager holds no skills until skills are built; then every active
    // skill, buff and item skill gets ApplyDisruptionCooldownTime here.
}

// The manager holds no skills or buffs yet: they add nothing and do not react.
void SkillManager::GetDefenseAttributes(CombatAttributeAccumulator&) {}
void SkillManager::GetRetaliationAttributes(CombatAttributeAccumulator&) {}
void SkillManager::GetCharAttributes(CharAttributeAccumulator&) const {}
void SkillManager::CreateRemoveSkillBuff(uint32_t, const std::string&, uint32_t, const std::string&, uint32_t,
                                         const std::string&, uint32_t, int32_t, uint32_t, bool) {}
bool SkillManager::IsSkillBuffActive(const std::string&) const { return false; }
void SkillManager::ContributeRacialBonusDamage(const std::vector<std::string>&, RacialBonus_Damage&) const {}
void SkillManager::ContributeRacialBonusDefense(const std::vector<std::string>&, RacialBonus_Defense&) const {}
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

template <class Pass>
void SkillManager::ChangeAugments(unsigned int level, bool raise, Pass pass) {
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    for (uint32_t id : skills_) {
        Skill* skill = objects.GetObject<Skill>(id);
        if (!skill || !pass(*skill)) continue;
        if (raise)
            skill->IncrementAugmentedSkillLevel(level);
        else
            skill->DecrementAugmentedSkillLevel(level);
    }
}

void SkillManager::SetSkillLevelAugment(const std::string& skillName, unsigned int level) {
    uint32_t found = FindSkillId(skillName);
    ChangeAugments(level, true, [found](const Skill& skill) { return skill.GetObjectId() == found; });
}

void SkillManager::RemoveSkillLevelAugment(const std::string& skillName, unsigned int level) {
    uint32_t found = FindSkillId(skillName);
    ChangeAugments(level, false, [found](const Skill& skill) { return skill.GetObjectId() == found; });
}

// The name is compared byte for byte: items pass an empty one, so every skill counts.
void SkillManager::SetAllSkillAugment(unsigned int level, const std::string& exceptName) {
    ChangeAugments(level, true, [&exceptName](const Skill& skill) { return skill.GetObjectName() != exceptName; });
}

void SkillManager::RemoveAllSkillAugment(unsigned int level, const std::string& exceptName) {
    ChangeAugments(level, false, [&exceptName](const Skill& skill) { return skill.GetObjectName() != exceptName; });
}

void SkillManager::SetMasteryAugment(const std::string& masteryName, unsigned int level) {
    uint32_t mastery = FindSkillId(masteryName);
    ChangeAugments(level, true, [&masteryName, mastery](const Skill& skill) {
        return skill.GetObjectName() == masteryName || (mastery != 0 && skill.GetMasteryId() == mastery);
    });
}

void SkillManager::RemoveMasteryAugment(const std::string& masteryName, unsigned int level) {
    uint32_t mastery = FindSkillId(masteryName);
    ChangeAugments(level, false, [&masteryName, mastery](const Skill& skill) {
        return skill.GetObjectName() == masteryName || (mastery != 0 && skill.GetMasteryId() == mastery);
    });
}

void SkillManager::AddItemSkill(uint32_t sourceSkillId, unsigned int level) {
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    for (const auto& [source, copyId] : itemSkillSources_) {
        if (source != sourceSkillId) continue;
        if (Skill* copy = objects.GetObject<Skill>(copyId)) copy->SetSkillLevel(level);
        return;
    }
    const Skill* source = objects.GetObject<Skill>(sourceSkillId);
    if (!source) return;
    Skill* copy = objects.CreateObjectFromFile<Skill>(source->GetObjectName(), 0, true);
    if (!copy) return;
    copy->SetAsItemSkill(true);
    copy->SetManager(this);
    copy->SetSkillLevel(level);
    itemSkills_.push_back(copy->GetObjectId());
    itemSkillSources_.emplace_back(sourceSkillId, copy->GetObjectId());
}

void SkillManager::RemoveItemSkill(uint32_t sourceSkillId) {
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    for (const auto& [source, copyId] : itemSkillSources_)
        if (source == sourceSkillId)
            if (Skill* copy = objects.GetObject<Skill>(copyId)) copy->SetSkillLevel(0);
}

uint32_t SkillManager::FindItemSkillId(const std::string& recordName) const {
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    for (uint32_t id : itemSkills_) {
        const Skill* skill = objects.GetObject<Skill>(id);
        if (skill && FileNamesEqual(skill->GetObjectName(), recordName)) return id;
    }
    return 0;
}

}  // namespace GAME
