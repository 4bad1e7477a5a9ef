#pragma once
// Everything a skill record says about a skill, per level, read once and shared
// by every skill of that record through the game engine's cache.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Name.h"
#include "Game/attributes/DamageAttributeStore.h"
#include "Game/attributes/DefenseAttributeStore.h"
#include "Game/attributes/RetaliationAttributeStore.h"

namespace GAME {

class LoadTable;

// Values that add up across a skill and its modifiers, at one level.
class SkillProfile_Modifiers {
public:
    virtual ~SkillProfile_Modifiers() = default;
    void Load(const LoadTable& table, int index);
    SkillProfile_Modifiers& operator+=(const SkillProfile_Modifiers& o);

    float manaCost = 0, activeLifeCost = 0, activeManaCost = 0, activeDuration = 0;
    float targetRadius = 0, targetAngle = 0;
    unsigned int targetNumber = 0;
    float cooldownTime = 0, speedAcceleration = 0, explosionRadius = 0, projectileLaunchRotation = 0;
    unsigned int projectileLaunchNumber = 0;
    float projectilePiercing = 0;
};

class SkillProfile_ProjectileModifiers {
public:
    virtual ~SkillProfile_ProjectileModifiers() = default;
    void Load(const LoadTable& table, int index);
    // Adds the numbers; the fragments name stays.
    SkillProfile_ProjectileModifiers& operator+=(const SkillProfile_ProjectileModifiers& o);

    float explosionRadius = 0;
    std::string fragmentsName;
    unsigned int fragmentsLaunchNumberMin = 0, fragmentsLaunchNumberMax = 0;
    float piercingChance = 0;
};

class SkillProfile {
public:
    SkillProfile() = default;
    virtual ~SkillProfile() = default;
    SkillProfile(const SkillProfile&) = default;
    SkillProfile& operator=(const SkillProfile&) = default;

    // Also fills the damage, retaliation and defence stores from the record;
    // they get no generator, so a skill's values carry no jitter.
    virtual void LoadProfile(const LoadTable& table);

    const DamageAttributeStore_Skill& GetDamageAttrStore() const { return damageAttributes_; }
    const RetaliationAttributeStore_Skill& GetRetaliationAttrStore() const { return retaliationAttributes_; }
    const DefenseAttributeStore_Skill& GetDefenseAttrStore() const { return defenseAttributes_; }
    // The skill's defences at its level.
    void GetDefenseAttributes(CombatAttributeAccumulator& acc, unsigned int level) const;

    const std::string& GetDisplayNameTag() const { return displayName_; }
    const std::string& GetBaseDescriptionTag() const { return baseDescription_; }
    const std::string& GetUpBitmapName() const { return upBitmap_; }
    const std::string& GetDownBitmapName() const { return downBitmap_; }
    const std::vector<std::string>& GetConnectorsOn() const { return connectorsOn_; }
    const std::vector<std::string>& GetConnectorsOff() const { return connectorsOff_; }
    int GetMaxLevel() const { return maxLevel_; }
    int GetUltimateLevel() const { return ultimateLevel_; }
    unsigned int GetMasteryLevelRequirement() const { return masteryLevelRequirement_; }
    bool GetQualifyingDualWeapons() const { return dualWieldOnly_; }
    const std::vector<std::string>& GetSkillDependancy() const { return dependancy_; }
    bool AllowsWarmUp() const { return allowsWarmUp_; }

    // Per-level values: level 0 or an empty list gives the default; a level
    // past the list's end takes its last entry. Seconds are given in ms.
    int GetChanceWeight(unsigned int level) const;
    float GetLifeMonitorPercent(unsigned int level) const;
    int GetRadiusTime(unsigned int level) const;
    const std::string& GetRadiusMagicName() const { return radiusMagicName_; }
    const std::string& GetRadiusEffectName() const { return radiusEffectName_; }
    float GetActivationChance(unsigned int level) const;
    int GetActorScaleTime() const { return actorScaleTime_; }
    float GetActorScale() const { return actorScale_; }
    bool GetNotDispelSetting() const { return notDispelable_; }
    const Name& GetSpecialAnimationName() const { return specialAnimation_; }
    const std::string& GetProjectileName(unsigned int level) const;
    int GetProjectileHitTimeToLive(unsigned int level) const;
    int GetProjectileMissTimeToLive(unsigned int level) const;
    // A record that gives 0 or nothing fires one projectile.
    int GetNumberOfProjectiles() const { return numberOfProjectiles_ == 0 ? 1 : numberOfProjectiles_; }
    bool GetProjectileTargetGroundOnly() const { return projectileGroundOnly_; }
    bool ProjectileUsesAllDamages() const { return projectileUsesAllDamage_; }
    float GetSpellAuraDuration(unsigned int level) const;
    float GetLifeBonus(unsigned int level) const;
    float GetManaBonus(unsigned int level) const;
    int GetContagionInterval(unsigned int level) const;
    float GetContagionRadius(unsigned int level) const;
    int GetContagionLimit(unsigned int level) const;
    int GetContagionMaxSpread(unsigned int level) const;

    // The level's record, or all zero for level 0 or none.
    const SkillProfile_Modifiers& GetSkillModifierData(unsigned int level) const;
    const SkillProfile_ProjectileModifiers& GetSkillProjectileModifierData(unsigned int level) const;

private:
    std::string displayName_, baseDescription_, upBitmap_, downBitmap_;
    std::vector<std::string> connectorsOn_, connectorsOff_;
    int maxLevel_ = 0;
    int ultimateLevel_ = 0;
    unsigned int masteryLevelRequirement_ = 0;
    bool dualWieldOnly_ = false;
    std::vector<std::string> dependancy_;
    bool allowsWarmUp_ = false;
    std::vector<int> chanceWeight_;
    std::vector<float> lifeMonitorPercent_, expansionTime_;
    std::string radiusMagicName_, radiusEffectName_;
    std::vector<float> activationChance_;
    int actorScaleTime_ = 0;
    float actorScale_ = 0;
    bool notDispelable_ = false;
    Name specialAnimation_;
    std::vector<std::string> projectileNames_;
    std::vector<float> projectileHitTimeToLive_, projectileMissTimeToLive_;
    int numberOfProjectiles_ = 0;
    bool projectileGroundOnly_ = false;
    bool projectileUsesAllDamage_ = false;
    std::vector<float> spellAuraDuration_;
    std::string emptyString_;
    std::vector<SkillProfile_Modifiers> modifiers_;
    SkillProfile_Modifiers defaultModifiers_;
    std::vector<SkillProfile_ProjectileModifiers> projectileModifiers_;
    SkillProfile_ProjectileModifiers defaultProjectileModifiers_;
    std::vector<float> lifeBonus_, manaBonus_;
    std::vector<float> contagionInterval_, contagionRadius_;
    std::vector<int> contagionLimit_, contagionMaxSpread_;
    DamageAttributeStore_Skill damageAttributes_;
    RetaliationAttributeStore_Skill retaliationAttributes_;
    DefenseAttributeStore_Skill defenseAttributes_;
};

}  // namespace GAME
