#pragma once
// What a skill may ask of the manager that owns it: its character, the
// character's mana, life, weapons and attributes, and the manager's lists.
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class Character;
class CombatAttributeAccumulator;
class RandomUniform;
class Skill;
class SkillServicesBase;
struct PlayStatsDamageType;
enum class EquipManager_HandState : int32_t;
enum Weapon_Type : int32_t;
enum class SkillAttributeType : int32_t;

// How far a skill or weapon reaches, by the game engine's range classes.
enum Skill_RangeProfile : int32_t {
    RangeProfile_Melee = 0,
    RangeProfile_Short = 1,
    RangeProfile_Moderate = 2,
    RangeProfile_Long = 3,
    RangeProfile_Maximum = 4,
};

class SkillManagerBase {
public:
    virtual ~SkillManagerBase() = default;

    // Null where this machine does not control the character.
    virtual SkillServicesBase* GetSkillServices() const = 0;
    virtual Character* GetParent() const = 0;
    virtual bool IsMonsterSkill() const = 0;
    virtual EquipManager_HandState GetHandState() const = 0;
    virtual bool IsRangedWeapon() const = 0;
    virtual Skill_RangeProfile GetWeaponRangeProfile() const = 0;
    virtual void GetWeaponTypes(Weapon_Type& right, Weapon_Type& left) const = 0;
    virtual void SubtractMana(float amount) = 0;
    virtual void SubtractLife(float amount, const PlayStatsDamageType& kind) = 0;
    virtual float GetCurrentMana() const = 0;
    virtual uint32_t GetRightHandWeapon() const = 0;
    virtual uint32_t GetLeftHandWeapon() const = 0;
    virtual float GetTotalSkillAttribute(SkillAttributeType type) const = 0;
    virtual void CollectAvailableOffensiveDamageAttributes(uint32_t weaponId, CombatAttributeAccumulator& acc) = 0;
    virtual void CollectAvailableOffensiveModifierAttributes(CombatAttributeAccumulator& acc) = 0;
    virtual float CalculateOffensiveAbility(float bonus) const = 0;
    virtual void ForceSpeedUpdate() = 0;
    virtual void SetSpeedUpdateNeeded() = 0;
    virtual void RefreshCooldown(int milliseconds) = 0;
    virtual float GetAttackSpeed() const = 0;
    virtual float GetSpellCastSpeed() const = 0;
    virtual void AddToActiveList(Skill* skill) = 0;
    virtual void RemoveFromActiveList(Skill* skill) = 0;
    // A modifier was linked to the skill: what it gives may have grown.
    virtual void ModifierAdded(const Skill&) {}
    virtual uint32_t SelectWeaponPoolSkill(RandomUniform& random) = 0;
    virtual uint32_t GetDefaultWPSkillId() const = 0;
    virtual void PushPetInitialize(Character* pet) = 0;
    virtual void PopPetInitialize(Character* pet) = 0;
    virtual void AddWeaponEnchantment(uint32_t skillId, const std::string& name) = 0;
    virtual void RemoveWeaponEnchantment(uint32_t skillId) = 0;
    virtual void AddCharFxPak(uint32_t skillId, const std::vector<std::string>& names) = 0;
    virtual void RemoveCharFxPak(uint32_t skillId) = 0;
};

}  // namespace GAME
