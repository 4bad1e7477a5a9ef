#pragma once
// What an item does to its wearer's skills: raises of named skills and
// masteries, a raise of all skills, and skills it grants outright. The base,
// prefix and suffix records add up.
#include <cstdint>
#include <string>
#include <vector>

#include "Game/attributes/CostInfo.h"
#include "Game/core/GameTextLine.h"

namespace GAME {

class Character;
class LoadTable;

class ItemSkillAugment {
public:
    struct Augment {
        std::string name;  // skill or mastery record, normalised
        uint32_t level = 0;
    };
    struct GrantedSkill {
        std::string name;  // skill record
        uint32_t level = 0;
        uint32_t skillId = 0;  // the owned skill object; 0 until created
    };

    ItemSkillAugment() = default;
    // Destroys the granted skill objects.
    virtual ~ItemSkillAugment();
    ItemSkillAugment(const ItemSkillAugment&) = delete;
    ItemSkillAugment& operator=(const ItemSkillAugment&) = delete;

    // Adds the record's augments to those already loaded. A level without a
    // name is ignored.
    void Load(const LoadTable& record);
    void LoadFromFile(const std::string& recordName);
    // Destroys the granted skill objects and forgets every augment and figure.
    void Clear();
    // Makes the skill objects of the granted skills that have none (marked as item skills).
    void CreateSkills();

    // Skills, masteries, all skills, then the granted skills of a level
    // above 0; removing takes every granted skill away, whatever its level.
    void Install(Character& character) const;
    void Remove(Character& character) const;

    // One line per raise, then the granted skills under their heading.
    virtual void GetUIDisplayText(GameTextClass textClass, std::vector<GameTextLine>& lines) const;
    virtual void GetCostInfo(CostInfo_Augments& info) const { info = costInfo_; }

    const std::vector<Augment>& GetSkillAugments() const { return skillAugments_; }
    const std::vector<Augment>& GetMasteryAugments() const { return masteryAugments_; }
    uint32_t GetAllSkillLevel() const { return allSkillLevel_; }
    const std::vector<GrantedSkill>& GetGrantedSkills() const { return grantedSkills_; }

private:
    std::vector<Augment> skillAugments_;
    std::vector<Augment> masteryAugments_;
    uint32_t allSkillLevel_ = 0;
    std::vector<GrantedSkill> grantedSkills_;
    CostInfo_Augments costInfo_;
};

}  // namespace GAME
