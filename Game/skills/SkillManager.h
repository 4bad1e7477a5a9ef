#pragma once
// A character's skills, buffs and pets, and the sums of their attributes.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Game/attributes/SkillAttributeAccumulator.h"
#include "Game/skills/SkillManagerBase.h"

namespace GAME {

class CharAttributeAccumulator;
class Character;
class CombatAttributeAccumulator;
class CombatManager;
class LoadTable;
class ParametersCombat;
struct RacialBonus_Damage;
struct RacialBonus_Defense;

class SkillManager : public SkillManagerBase {
public:
    SkillManager() = default;
    // Destroys the skills it made.
    ~SkillManager() override;

    void Initialize(CombatManager* combatManager, Character* parent);

    // What the skills ask of their owner (the character and its combat manager).
    SkillServicesBase* GetSkillServices() const override { return nullptr; }
    Character* GetParent() const override { return parent_; }
    bool IsMonsterSkill() const override { return false; }
    EquipManager_HandState GetHandState() const override;
    bool IsRangedWeapon() const override { return false; }
    Skill_RangeProfile GetWeaponRangeProfile() const override { return RangeProfile_Melee; }
    void GetWeaponTypes(Weapon_Type& right, Weapon_Type& left) const override;
    void SubtractMana(float amount) override;
    void SubtractLife(float amount, const PlayStatsDamageType& kind) override;
    float GetCurrentMana() const override;
    uint32_t GetRightHandWeapon() const override;
    uint32_t GetLeftHandWeapon() const override;
    void CollectAvailableOffensiveDamageAttributes(uint32_t, CombatAttributeAccumulator&) override {}
    void CollectAvailableOffensiveModifierAttributes(CombatAttributeAccumulator&) override {}
    float CalculateOffensiveAbility(float bonus) const override;
    void ForceSpeedUpdate() override;
    void SetSpeedUpdateNeeded() override {}
    void RefreshCooldown(int) override {}
    float GetAttackSpeed() const override { return 0.0f; }
    float GetSpellCastSpeed() const override { return 0.0f; }
    void AddToActiveList(Skill*) override {}
    void RemoveFromActiveList(Skill*) override {}
    uint32_t SelectWeaponPoolSkill(RandomUniform&) override { return 0; }
    uint32_t GetDefaultWPSkillId() const override { return 0; }
    void PushPetInitialize(Character*) override {}
    void PopPetInitialize(Character*) override {}
    void AddWeaponEnchantment(uint32_t, const std::string&) override {}
    void RemoveWeaponEnchantment(uint32_t) override {}
    void AddCharFxPak(uint32_t, const std::vector<std::string>&) override {}
    void RemoveCharFxPak(uint32_t) override {}

    // The character's lifecycle: its record, its preload, each frame, its destruction.
    virtual void Load(const LoadTable& record);
    virtual void PreLoad(bool flag);
    void Update(int milliseconds);
    virtual void OnDestroy();
    // Removes the buffs (or the debuffs) on the character.
    void DispelSkillBuffs();
    void DispelSkillDeBuffs();

    // The value of that type in the manager's skill-attribute accumulator.
    float GetTotalSkillAttribute(SkillAttributeType type) const override;
    SkillAttributeAccumulator& GetSkillAttributeAccumulator() { return skillAttributes_; }

    // Disruption: imposes the time (milliseconds) as cooldown on every active
    // skill, buff and item skill.
    void ApplyCooldownDamage(float milliseconds);
    // The owner died: skills that end with their owner stop.
    void ImDead();
    // The masteries the character level allows.
    void UpdateMasteriesAllowed(uint32_t characterLevel);
    // end 0 starts the activated skill's warm-up (true when one began); else ends it.
    bool SkillWarmUp(uint32_t reference, uint32_t end);
    // Creates (level above 0) or removes a buff on the character.
    void CreateRemoveSkillBuff(uint32_t skillId, const std::string& buffName, uint32_t buffLevel,
                               const std::string& modifier1Name, uint32_t modifier1Level,
                               const std::string& modifier2Name, uint32_t modifier2Level, int32_t timeToLive,
                               uint32_t casterId, bool replicated);
    bool IsSkillBuffActive(const std::string& buffName) const;

    // What the skills and buffs add to or do about an attack on their character.
    virtual void GetDefenseAttributes(CombatAttributeAccumulator& accumulator);
    virtual void GetRetaliationAttributes(CombatAttributeAccumulator& accumulator);
    // What the skills and buffs give their character.
    virtual void GetCharAttributes(CharAttributeAccumulator& accumulator) const;
    virtual void ContributeRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& bonus) const;
    virtual void ContributeRacialBonusDefense(const std::vector<std::string>& races, RacialBonus_Defense& bonus) const;
    // The skills and buffs that react to being attacked react.
    virtual void UnderAttack(ParametersCombat& params);
    // True when a skill changed the character's speeds.
    virtual bool IsSpeedUpdateNeeded() const { return false; }

    // The skill of that record, made and given the level when the manager has
    // none yet; its object id, or 0 when the record makes no skill.
    uint32_t AddSkill(const std::string& recordName, unsigned int level);
    // The id of the skill made from that record (case and slash direction ignored); 0 for none.
    uint32_t FindSkillId(const std::string& recordName) const;
    const std::vector<uint32_t>& GetSkillList() const { return skills_; }

    // Worn items' raises of skill levels, kept apart from the learned levels:
    // the named skill; every skill but the one named; the mastery named and
    // the skills of its tree.
    void SetSkillLevelAugment(const std::string& skillName, unsigned int level);
    void RemoveSkillLevelAugment(const std::string& skillName, unsigned int level);
    void SetAllSkillAugment(unsigned int level, const std::string& exceptName);
    void RemoveAllSkillAugment(unsigned int level, const std::string& exceptName);
    void SetMasteryAugment(const std::string& masteryName, unsigned int level);
    void RemoveMasteryAugment(const std::string& masteryName, unsigned int level);

    // A skill an item grants: the manager's own copy of the item's skill
    // object, made once per source and given the level; removing sets the
    // copy's level to 0 and keeps it.
    void AddItemSkill(uint32_t sourceSkillId, unsigned int level);
    void RemoveItemSkill(uint32_t sourceSkillId);
    // The id of the copy made from that record; 0 for none.
    uint32_t FindItemSkillId(const std::string& recordName) const;
    const std::vector<uint32_t>& GetItemSkillList() const { return itemSkills_; }

private:
    // Changes the augmented level of each skill of the list that passes.
    template <class Pass>
    void ChangeAugments(unsigned int level, bool raise, Pass pass);

    CombatManager* combatManager_ = nullptr;
    Character* parent_ = nullptr;
    SkillAttributeAccumulator skillAttributes_;
    // By object id: a copy of the manager, or a skill destroyed elsewhere, leaves no dangling pointer.
    std::vector<uint32_t> skills_;
    // Copies of item skills, and the source skill each was made from.
    std::vector<uint32_t> itemSkills_;
    std::vector<std::pair<uint32_t, uint32_t>> itemSkillSources_;  // (source id, copy id)
};

}  // namespace GAME
