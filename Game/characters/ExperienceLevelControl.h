#pragma once
// A character's level, experience points and the points that levels grant.
#include <cstdint>

namespace GAME {

class Character;

class ExperienceLevelControl {
public:
    ExperienceLevelControl() = default;
    virtual ~ExperienceLevelControl() = default;

    void SetOwner(Character* owner) { owner_ = owner; }

    uint32_t GetCharLevel() const { return level_; }
    uint32_t GetExperiencePoints() const { return experiencePoints_; }
    uint32_t GetModifierPoints() const { return modifierPoints_; }
    uint32_t GetSkillPoints() const { return skillPoints_; }
    bool IsMaxLevel() const { return level_ >= maxLevel_; }

    // Level and experience travel together (replicas, copies of a player).
    void SetLevelAndExperience(uint32_t level, uint32_t experiencePoints) {
        level_ = level;
        experiencePoints_ = experiencePoints;
    }

    void AddModifierPoints(uint32_t n) { modifierPoints_ += n; }
    void AddToSkillPoints(uint32_t n) { skillPoints_ += n; }
    void SubtractSkillPoint() {
        if (skillPoints_ > 0) --skillPoints_;
    }

private:
    Character* owner_ = nullptr;
    uint32_t modifierPointsPerLevel_ = 0;
    uint32_t skillPointsPerLevel_ = 0;
    uint32_t manaIncrement_ = 1;
    uint32_t lifeIncrement_ = 1;
    uint32_t dexterityIncrement_ = 1;
    uint32_t strengthIncrement_ = 1;
    uint32_t intelligenceIncrement_ = 1;
    uint32_t maxLevel_ = 0;
    uint32_t level_ = 1;
    uint32_t experiencePoints_ = 0;
    uint32_t modifierPoints_ = 0;
    uint32_t skillPoints_ = 0;
};

}  // namespace GAME
