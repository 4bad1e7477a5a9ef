#pragma once
// The base of every skill a character can own: its level, mastery, shared
// profile and user-interface texts. The kinds override what they do differently.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Name.h"
#include "Engine/Object.h"
#include "Game/core/GameTextLine.h"
#include "Game/skills/SkillState.h"

namespace GAME {

class SkillManager;
class SkillProfile;

class Skill : public Object {
    GAME_DECLARE_CLASS()
public:
    // Why the skill can or cannot be used now.
    enum Skill_UseQuery : int32_t {
        UseQuery_Usable = 0,
        UseQuery_CoolingDown = 1,
        UseQuery_LowMana = 2,
        UseQuery_WeaponsUnqualified = 4,
        UseQuery_NoLevel = 5,
    };

    // The resource name from the record path, then LoadResources.
    void Load(const LoadTable& table) override;
    // The shared profile of the record, through the game engine's cache.
    virtual void LoadResources(const LoadTable& table);

    virtual void SetSkillLevel(unsigned int level) { state_.skillLevel = static_cast<int32_t>(level); }
    virtual void IncrementAugmentedSkillLevel(unsigned int n) { augmentedLevel_ += n; }
    // Never below 0.
    virtual void DecrementAugmentedSkillLevel(unsigned int n) { augmentedLevel_ -= n < augmentedLevel_ ? n : augmentedLevel_; }
    // 0 without a level; else level plus augmented level, at most the ultimate level.
    virtual unsigned int GetCurrentLevel() const;

    // The skill's texts for the interface, appended to the lines; the kinds fill them.
    virtual void CreateUISkillHeading(std::vector<GameTextLine>& lines) const { (void)lines; }
    virtual void CreateUIParameterText(std::vector<GameTextLine>& lines) const { (void)lines; }
    virtual void CreateUINextParameterText(std::vector<GameTextLine>& lines) const { (void)lines; }

    void SetManager(SkillManager* manager) { manager_ = manager; }
    SkillManager* GetManager() const { return manager_; }
    bool HasManager() const { return manager_ != nullptr; }
    const Name& GetResourceName() const { return resourceName_; }
    // The game engine's null profile until one is loaded, so queries never fail.
    const SkillProfile& GetSkillProfile() const;

    const SkillState& GetSkillState() const { return state_; }
    unsigned int GetSkillLevel() const { return static_cast<unsigned int>(state_.skillLevel); }
    unsigned int GetAugmentedLevel() const { return augmentedLevel_; }
    bool IsAugmented() const { return augmentedLevel_ > 0; }
    unsigned int GetMaxLevel() const;
    unsigned int GetUltimateLevel() const;
    unsigned int GetMasteryLevelRequirement() const;
    const std::string& GetDisplayNameTag() const;
    // The record names of the skills this one needs learned first.
    const std::vector<std::string>& GetSkillDependancy() const;

    // The mastery this skill belongs to; 0 when the skill is a mastery itself.
    uint32_t GetMasteryId() const { return masteryId_; }
    void AddMastery(uint32_t id) {
        if (id != 0) masteryId_ = id;
    }
    bool IsSkillTheMasterySkill() const { return masteryId_ == 0; }
    // The mastery skill's level; 0 when it is gone.
    unsigned int GetMasteryLevel() const;

    // The skills this one extends; the first names it in the interface.
    void AddBaseSkill(uint32_t id) {
        if (id != 0) baseSkills_.push_back(id);
    }
    // The first base skill's display-name tag; empty without one.
    std::string GetBaseNameText() const;

    bool IsDefaultSkill() const { return defaultSkill_; }
    void SetDefaultSkill(bool on) { defaultSkill_ = on; }
    // The result of the last availability test.
    Skill_UseQuery GetReason() const { return reason_; }
    // Set by the last availability test when the weapons in hand do not suit the skill.
    bool IsWeaponUnqualified() const { return weaponUnqualified_; }

protected:
    Skill_UseQuery reason_ = UseQuery_Usable;
    bool weaponUnqualified_ = false;

private:
    SkillManager* manager_ = nullptr;
    Name resourceName_;
    const SkillProfile* profile_ = nullptr;
    SkillState state_;
    bool defaultSkill_ = false;
    uint32_t masteryId_ = 0;
    std::vector<uint32_t> baseSkills_;
    unsigned int augmentedLevel_ = 0;
};

}  // namespace GAME
