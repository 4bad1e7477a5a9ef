#pragma once
// A character's level, experience points and the points that levels grant,
// with the per-level rules of its level table and the experience formula.
#include <cstdint>
#include <memory>
#include <string>

#include "Game/core/DesignerEquation.h"

namespace GAME {

class Character;
class IOStream;
class LoadTable;

class ExperienceLevelControl : public EquationInterface<float> {
public:
    ExperienceLevelControl();
    ~ExperienceLevelControl() override;
    // The formula is parsed against its owner: not copied.
    ExperienceLevelControl(const ExperienceLevelControl&) = delete;
    ExperienceLevelControl& operator=(const ExperienceLevelControl&) = delete;

    void SetOwner(Character* owner) { owner_ = owner; }

    // The level table named by the character record's "levelFileName", then
    // the character's own level, experience and points.
    void Load(const LoadTable& characterRecord);

    uint32_t GetCharLevel() const { return level_; }
    uint32_t GetExperiencePoints() const { return experiencePoints_; }
    uint32_t GetModifierPoints() const { return modifierPoints_; }
    uint32_t GetSkillPoints() const { return skillPoints_; }
    uint32_t GetMaxLevel() const { return maxLevel_; }
    uint32_t GetSkillPointsPerLevel() const { return skillPointsPerLevel_; }
    uint32_t GetModifierPointsPerLevel() const { return modifierPointsPerLevel_; }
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
    // Each spends one modifier point and gives that attribute's increment; 0
    // (and nothing spent) without a point left.
    uint32_t IncrementBaseMana() { return Spend(manaIncrement_); }
    uint32_t IncrementBaseLife() { return Spend(lifeIncrement_); }
    uint32_t IncrementBaseDexterity() { return Spend(dexterityIncrement_); }
    uint32_t IncrementBaseStrength() { return Spend(strengthIncrement_); }
    uint32_t IncrementBaseIntelligence() { return Spend(intelligenceIncrement_); }

    // The total experience at which the next level is reached (0 without a formula).
    uint32_t GetNextLevelExperience();
    // The total experience at which the current level began (0 for level 1).
    uint32_t GetCurrentLevelExperience();
    // The most experience the level table lets a character hold: where its
    // highest level ends (0 without a formula or a highest level).
    uint32_t GetExperienceCap() { return maxLevel_ == 0 ? 0 : ExperienceAt(maxLevel_); }

    // Adds the experience and takes every level it reaches; true when a level
    // was gained. At the maximum level experience no longer accumulates.
    bool ReceiveExperience(uint32_t amount);
    // Never takes a level away: stops at the start of the current level.
    void LoseExperience(uint32_t amount);

    bool GetDesignerVariable(const char* name, float& value) override;
    // The level table to the log.
    void DumpExperienceLevels();
    // Writes the four counters, or reads them; a level outside 1 to the
    // maximum, or experience that is not that level's, refuses the stream
    // (IOStream::Refuse) and changes nothing.
    void StreamProperties(IOStream* stream);
    // Why this character cannot hold that level with that experience; empty when it can.
    std::string CheckLevelAndExperience(uint32_t level, uint32_t experience);

private:
    uint32_t Spend(uint32_t increment);
    // The formula's value at that level, rounded to nearest; 0 without a formula.
    uint32_t ExperienceAt(uint32_t formulaLevel);

    Character* owner_ = nullptr;
    std::unique_ptr<DesignerEquation<float>> levelEquation_;
    uint32_t formulaLevel_ = 0;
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
