/*
 * Holds the values of one skill record and hands them out by level. A profile is filled by
 * LoadProfile and afterwards read through const getters, which return plain values or references
 * to its own members. The two modifier classes carry the numbers that are summed when modifiers
 * are applied; the attribute stores carry what goes into accumulators. Levels count from 1, with 0
 * standing for a skill that has none, and the lists keep level L at index L - 1.
 */
#pragma once
// Everything a skill record says about a skill, per level, read once and shared
// by every skill of that record through the game engine's cache.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Name.h"
#include "Game/attributes/CharAttributeStore.h"
#include "Game/attributes/CombatAttributeType.h"
#include "Game/attributes/DamageAttributeStore.h"
#include "Game/attributes/DefenseAttributeStore.h"
#include "Game/attributes/RacialBonus.h"
#include "Game/attributes/RetaliationAttributeStore.h"
#include "Game/attributes/SkillAttributeStore.h"
#include "Game/characters/CharacterEnums.h"
#include "Game/items/ItemEnums.h"

namespace GAME {

// Declarations are enough here, since these types appear only as references or as elements of a
// vector passed by reference. Sources that use their members include the full headers.
class CharAttributeAccumulator;
class LoadTable;
struct GameTextLine;
// A scoped enum without a stated type is an int, so it can be passed by value from this
// declaration alone. Giving the definition another underlying type would clash with this line.
enum class GameTextClass;

// Values that add up across a skill and its modifiers, at one level.
class SkillProfile_Modifiers {
public:
    // Declaring the destructor also removes the implicit move operations, so a growing list of
    // these copies its elements.
    virtual ~SkillProfile_Modifiers() = default;
    // The index counts from 0: pass level - 1.
    void Load(const LoadTable& table, int index);
    SkillProfile_Modifiers& operator+=(const SkillProfile_Modifiers& o);
    // One line per field that is set, for the skill window.
    void CreateText(GameTextClass textClass, std::vector<GameTextLine>& lines) const;

    // Every field starts at 0, which makes a default object neutral for += and lets it stand in
    // for a level that has no entry.
    float manaCost = 0, activeLifeCost = 0, activeManaCost = 0, activeDuration = 0;
    float targetRadius = 0, targetAngle = 0;
    // Unsigned, though read from the record as an int. Sums wrap, so a reduction of -1 added to 3
    // still gives 2.
    unsigned int targetNumber = 0;
    // The cooldown and the launch rotation take part in the sums like the rest, even though
    // CreateText leaves them out.
    float cooldownTime = 0, speedAcceleration = 0, explosionRadius = 0, projectileLaunchRotation = 0;
    unsigned int projectileLaunchNumber = 0;
    float projectilePiercing = 0;
};

// The projectile's own share of a level's numbers, kept apart from SkillProfile_Modifiers and
// summed separately. Its explosion radius and piercing chance come from other record fields than
// the members with similar names there.
class SkillProfile_ProjectileModifiers {
public:
    // As above, this leaves the class with copies only; here a copy includes the fragments' name.
    virtual ~SkillProfile_ProjectileModifiers() = default;
    // Takes level - 1. The fragments' name ignores the index and is the same at each level.
    void Load(const LoadTable& table, int index);
    // Adds the numbers; the fragments name stays.
    SkillProfile_ProjectileModifiers& operator+=(const SkillProfile_ProjectileModifiers& o);
    // Adds no line for a value of 0; the number of fragments is judged by its minimum alone.
    void CreateText(GameTextClass textClass, std::vector<GameTextLine>& lines) const;

    float explosionRadius = 0;
    std::string fragmentsName;
    // Equal values are shown as one number, differing ones as a range. The two are added
    // separately, so 1 to 2 plus 1 to 1 gives 2 to 3.
    unsigned int fragmentsLaunchNumberMin = 0, fragmentsLaunchNumberMax = 0;
    float piercingChance = 0;
};

// Before loading, a profile answers with defaults: levels of 0, empty strings and zero modifiers,
// but one projectile and contagion values above 0. References and pointers it returns are valid
// only as long as the profile itself, and loading again may invalidate those into its lists.
class SkillProfile {
public:
    // The most levels a record may give a skill (far above any real one).
    static constexpr int kMaxLevels = 1000;

    // Copies are allowed and declared, so there are no implicit moves: std::move on a profile
    // copies it. The racial bonus is the one part that copies share.
    SkillProfile() = default;
    virtual ~SkillProfile() = default;
    SkillProfile(const SkillProfile&) = default;
    SkillProfile& operator=(const SkillProfile&) = default;

    // Also fills the damage, retaliation and defence stores from the record;
    // they get no generator, so a skill's values carry no jitter.
    virtual void LoadProfile(const LoadTable& table);

    // Direct access to the stores, for callers that need more than the sums the accumulator
    // methods below collect. They are read-only, as the profile may serve many skills.
    const CharAttributeStore_Skill& GetCharAttrStore() const { return charAttributes_; }
    const CharAttributeStore_SkillPenalty& GetCharAttrStorePenalty() const { return charPenalties_; }
    const SkillAttributeStore_Skill& GetSkillAttrStore() const { return skillAttributes_; }
    const DamageAttributeStore_Skill& GetDamageAttrStore() const { return damageAttributes_; }
    const RetaliationAttributeStore_Skill& GetRetaliationAttrStore() const { return retaliationAttributes_; }
    const DefenseAttributeStore_Skill& GetDefenseAttrStore() const { return defenseAttributes_; }
    // Null when the record gives no racial bonus.
    const RacialBonus* GetRacialBonus() const { return racialBonus_.get(); }
    // What the skill adds at its level, through its stores.
    void GetCharAttributes(CharAttributeAccumulator& acc, unsigned int level) const;
    // Not part of GetCharAttributes; both must be called to get bonuses and penalties.
    void GetCharAttributesPenalty(CharAttributeAccumulator& acc, unsigned int level) const;
    void GetSkillAttributes(SkillAttributeAccumulator& acc, unsigned int level) const;
    // Damage and modifiers of the offensive store are fetched by separate calls, this one and the
    // next.
    void GetOffensiveDamageAttributes(CombatAttributeAccumulator& acc, unsigned int level) const;
    void GetOffensiveModifierAttributes(CombatAttributeAccumulator& acc, unsigned int level) const;
    // The store's damage part, then its modifier part.
    void GetRetaliationAttributes(CombatAttributeAccumulator& acc, unsigned int level) const;
    // One call covers the whole defence store.
    void GetDefenseAttributes(CombatAttributeAccumulator& acc, unsigned int level) const;
    // Leaves bonus untouched when the record gives no racial bonus, so the caller must set it up
    // beforehand. The same holds for the defence version.
    void GetRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& bonus,
                              unsigned int level) const;
    void GetRacialBonusDefense(const std::vector<std::string>& races, RacialBonus_Defense& bonus,
                               unsigned int level) const;

    // In record order; an empty list qualifies every weapon.
    const std::vector<Weapon_Type>& GetQualifyingWeapons() const { return qualifyingWeapons_; }
    // True for every type when the record names none.
    bool IsQualifyingDamage(CombatAttributeType type) const;
    // May hold a type twice, when both the elemental flag and a single element's flag are set. Use
    // IsQualifyingDamage to test a type, since an empty list here means all types, not none.
    const std::vector<CombatAttributeType>& GetQualifyingDamage() const { return qualifyingDamage_; }
    // One tag per flag in the record, not one per type: the elemental flag gives one tag for three
    // types.
    const std::vector<std::string>& GetQualifyingDamageTags() const { return qualifyingDamageTags_; }
    bool GetPetDisplayable() const { return petDisplayable_; }

    // The name and description getters return the strings as the record has them; nothing here
    // looks them up as text.
    const std::string& GetDisplayNameTag() const { return displayName_; }
    const std::string& GetBaseDescriptionTag() const { return baseDescription_; }
    const std::string& GetUpBitmapName() const { return upBitmap_; }
    const std::string& GetDownBitmapName() const { return downBitmap_; }
    const std::vector<std::string>& GetConnectorsOn() const { return connectorsOn_; }
    const std::vector<std::string>& GetConnectorsOff() const { return connectorsOff_; }
    // Never above GetUltimateLevel. Both are 0 for a record that asked for more than kMaxLevels.
    int GetMaxLevel() const { return maxLevel_; }
    int GetUltimateLevel() const { return ultimateLevel_; }
    // The level the engine gave for the record's tier, not the tier itself; 0 if there was no
    // engine when the profile was loaded.
    unsigned int GetMasteryLevelRequirement() const { return masteryLevelRequirement_; }
    // Returns the record's dualWieldOnly flag.
    bool GetQualifyingDualWeapons() const { return dualWieldOnly_; }
    const std::vector<std::string>& GetSkillDependancy() const { return dependancy_; }
    bool AllowsWarmUp() const { return allowsWarmUp_; }

    // Per-level values: level 0 or an empty list gives the default; a level
    // past the list's end takes its last entry. Seconds are given in ms.
    int GetChanceWeight(unsigned int level) const;
    float GetLifeMonitorPercent(unsigned int level) const;
    // Read from the record's expansionTime list, in milliseconds.
    int GetRadiusTime(unsigned int level) const;
    const std::string& GetRadiusMagicName() const { return radiusMagicName_; }
    const std::string& GetRadiusEffectName() const { return radiusEffectName_; }
    float GetActivationChance(unsigned int level) const;
    // In milliseconds, converted at load, and the same at every level.
    int GetActorScaleTime() const { return actorScaleTime_; }
    float GetActorScale() const { return actorScale_; }
    // True means the record sets notDispelable, so the sense is negative.
    bool GetNotDispelSetting() const { return notDispelable_; }
    const Name& GetSpecialAnimationName() const { return specialAnimation_; }
    const std::string& GetProjectileName(unsigned int level) const;
    int GetProjectileHitTimeToLive(unsigned int level) const;
    int GetProjectileMissTimeToLive(unsigned int level) const;
    // A record that gives 0 or nothing fires one projectile.
    int GetNumberOfProjectiles() const { return numberOfProjectiles_ == 0 ? 1 : numberOfProjectiles_; }
    bool GetProjectileTargetGroundOnly() const { return projectileGroundOnly_; }
    bool ProjectileUsesAllDamages() const { return projectileUsesAllDamage_; }
    const std::string& GetSpawnObject(unsigned int level) const;
    // Counts the entries of the list by level, not the objects placed at once: five levels that
    // name the same object count as five.
    unsigned int GetNumberOfSpawnObjects() const { return static_cast<unsigned int>(spawnObjects_.size()); }
    int GetSpawnObjectTimeToLive(unsigned int level) const;
    int GetSpawnObjectsNumberOfRings(unsigned int level) const;
    // These three hold for all levels, unlike the number of rings.
    float GetSpawnObjectsSpacingAngle() const { return spawnSpacingAngle_; }
    float GetSpawnObjectsDistanceInnerCircle() const { return spawnInnerCircle_; }
    float GetSpawnObjectsDistanceIncrement() const { return spawnDistanceIncrement_; }
    int GetPetLimit(unsigned int level) const;
    int GetPetBurstSpawn(unsigned int level) const;
    // The sound getters depend on the order in which LoadProfile fills sounds_; a new sound needs
    // the array size, the name table and the loop changed together.
    const std::string& GetWarmUpSoundName() const { return sounds_[0]; }
    const std::string& GetSwipeSoundName() const { return sounds_[1]; }
    const std::string& GetHitSoundName() const { return sounds_[2]; }
    const std::string& GetActivateSoundName() const { return sounds_[3]; }
    const std::string& GetDeactivateSoundName() const { return sounds_[4]; }
    const std::string& GetCastSoundName() const { return sounds_[5]; }
    const std::string& GetUnCastSoundName() const { return sounds_[6]; }
    const std::string& GetSkillSound1Name() const { return sounds_[7]; }
    const std::string& GetSkillSound2Name() const { return sounds_[8]; }
    const std::string& GetWeaponEnchantment(unsigned int level) const;
    const std::string& GetActiveAuraName() const { return activeAura_; }
    const std::string& GetCastAuraName() const { return castAura_; }
    const std::string& GetChargeAuraName(unsigned int level) const;
    const std::string& GetSpellAuraName() const { return spellAura_; }
    // An exception among the durations: it returns the record's own value, not milliseconds, and
    // gives 1 at level 0 or without a list.
    float GetSpellAuraDuration(unsigned int level) const;
    const std::string& GetTargetFxPakName(unsigned int level) const;
    const std::string& GetProjModImpactFxPakName(unsigned int level) const;
    CharacterBuff GetCharBuffFxType() const { return charBuffFx_; }
    const std::string& GetCharFxOtherName(unsigned int level) const;
    const std::string& GetCharFxSelfName(unsigned int level) const;
    const std::string& GetEndBuffSelfFxPakName(unsigned int level) const;
    const std::string& GetEndBuffOtherFxPakName(unsigned int level) const;
    // Effect names sit at the even indices and their attach points at the odd ones, as LoadProfile
    // stores them.
    const std::string& GetParticleEffectName1() const { return particles_[0]; }
    const std::string& GetParticleEffectAttachPoint1() const { return particles_[1]; }
    const std::string& GetParticleEffectName2() const { return particles_[2]; }
    const std::string& GetParticleEffectAttachPoint2() const { return particles_[3]; }
    const std::string& GetParticleEffectName3() const { return particles_[4]; }
    const std::string& GetParticleEffectAttachPoint3() const { return particles_[5]; }
    const std::string& GetWarmUpEffectName() const { return warmUpEffect_; }
    const std::string& GetWarmUpEffectAttachPoint() const { return warmUpAttachPoint_; }
    const std::string& GetPropName1() const { return propName1_; }
    const std::string& GetPropName2() const { return propName2_; }
    const std::string& GetPuppetName() const { return puppetName_; }
    int GetMaxChargeLevel(unsigned int level) const;
    int GetChargeDuration(unsigned int level) const;
    float GetLifeBonus(unsigned int level) const;
    float GetManaBonus(unsigned int level) const;
    const std::string& GetBonusEffectName() const { return bonusEffect_; }
    float GetSparkGap(unsigned int level) const;
    float GetSparkChance(unsigned int level) const;
    int GetSparkMaxNumber(unsigned int level) const;
    const std::string& GetLightningName() const { return lightningName_; }
    // Indices follow the order of the four field names in LoadProfile.
    const std::string& GetRagDollEffect() const { return ragDoll_[0]; }
    const std::string& GetRagDollDirection() const { return ragDoll_[1]; }
    const std::string& GetRagDollPush() const { return ragDoll_[2]; }
    const std::string& GetRagDollElevation() const { return ragDoll_[3]; }
    float GetRagDollAmplification(unsigned int level) const;
    float GetDamageAbsorption(unsigned int level) const;
    float GetDamageAbsorptionPercent(unsigned int level) const;
    const std::vector<std::string>& GetRacialProfile() const { return racialProfile_; }
    // Turns the record's exclusion flag round, so a record that does not set it includes racial
    // damage.
    bool IncludeRacialDamage() const { return !excludeRacialDamage_; }
    float GetSkillEnhancement(unsigned int level) const;
    // In milliseconds, 1000 by default. A caller cannot tell the default from a record that asks
    // for one second.
    int GetContagionInterval(unsigned int level) const;
    // The default radius is 2, and the limit and spread below default to 1, even at level 0.
    float GetContagionRadius(unsigned int level) const;
    int GetContagionLimit(unsigned int level) const;
    int GetContagionMaxSpread(unsigned int level) const;

    // The level's record, or all zero for level 0 or none.
    const SkillProfile_Modifiers& GetSkillModifierData(unsigned int level) const;
    // False when no level's record has a mana cost other than 0.
    bool HasManaCost() const { return hasManaCost_; }
    // Same rule as GetSkillModifierData: the last entry for levels past the end, all zero and no
    // fragments' name for level 0 or none.
    const SkillProfile_ProjectileModifiers& GetSkillProjectileModifierData(unsigned int level) const;

private:
    // The level's entry of a string list, or the empty string.
    const std::string& StringAt(const std::vector<std::string>& list, unsigned int level) const;

    std::string displayName_, baseDescription_, upBitmap_, downBitmap_;
    std::vector<std::string> connectorsOn_, connectorsOff_;
    // After loading maxLevel_ <= ultimateLevel_ <= kMaxLevels holds, and it is the ultimate level
    // that sets the length of both modifier lists.
    int maxLevel_ = 0;
    int ultimateLevel_ = 0;
    unsigned int masteryLevelRequirement_ = 0;
    std::vector<Weapon_Type> qualifyingWeapons_;
    bool dualWieldOnly_ = false;
    // Types and tags are filled from the same flags but differ in length, so they must not be
    // walked together.
    std::vector<CombatAttributeType> qualifyingDamage_;
    std::vector<std::string> qualifyingDamageTags_;
    std::vector<std::string> dependancy_;
    bool allowsWarmUp_ = false;
    std::vector<int> chanceWeight_;
    // The expansion times are in seconds here, as are the projectile, spawn and charge times and
    // the contagion interval; the getters convert them.
    std::vector<float> lifeMonitorPercent_, expansionTime_;
    std::string radiusMagicName_, radiusEffectName_;
    std::vector<float> activationChance_;
    // Already in milliseconds, unlike the time lists.
    int actorScaleTime_ = 0;
    float actorScale_ = 0;
    bool notDispelable_ = false;
    Name specialAnimation_;
    std::vector<std::string> projectileNames_;
    std::vector<float> projectileHitTimeToLive_, projectileMissTimeToLive_;
    // Keeps the record's 0; only the getter turns it into 1, so read it through that.
    int numberOfProjectiles_ = 0;
    bool projectileGroundOnly_ = false;
    bool projectileUsesAllDamage_ = false;
    std::vector<std::string> spawnObjects_;
    std::vector<float> spawnTimeToLive_;
    std::vector<int> spawnRings_;
    float spawnSpacingAngle_ = 0, spawnInnerCircle_ = 0, spawnDistanceIncrement_ = 0;
    std::vector<int> petLimit_, petBurstSpawn_;
    bool petDisplayable_ = false;
    // One slot per sound, addressed by fixed index.
    std::string sounds_[9];
    std::vector<std::string> weaponEnchantment_;
    std::string activeAura_, castAura_;
    std::vector<std::string> chargeAura_;
    std::string spellAura_;
    std::vector<float> spellAuraDuration_;
    // What the string getters refer to when a level has no entry. LoadProfile does not write it; a
    // value put here would turn up in every missing string.
    std::string emptyString_;
    std::vector<std::string> targetFxPak_, projModImpactFxPak_;
    CharacterBuff charBuffFx_ = CharacterBuff_None;
    std::vector<std::string> charFxOther_, charFxSelf_, endBuffSelf_, endBuffOther_;
    std::string particles_[6];
    std::string warmUpEffect_, warmUpAttachPoint_;
    std::string propName1_, propName2_, puppetName_;
    std::vector<int> chargeLevel_;
    std::vector<float> chargeDuration_, chargeFactor_;
    // One entry for each level from 1 to ultimateLevel_, at index level - 1.
    std::vector<SkillProfile_Modifiers> modifiers_;
    // Returned by reference in place of a missing entry, so it must keep its zeros. The projectile
    // default below plays the same part.
    SkillProfile_Modifiers defaultModifiers_;
    // Worked out from modifiers_ at load; any later change to that list would have to renew it.
    bool hasManaCost_ = false;
    std::vector<SkillProfile_ProjectileModifiers> projectileModifiers_;
    SkillProfile_ProjectileModifiers defaultProjectileModifiers_;
    std::vector<float> lifeBonus_, manaBonus_;
    std::string bonusEffect_;
    std::vector<float> sparkGap_, sparkChance_;
    std::vector<int> sparkMaxNumber_;
    std::string lightningName_;
    std::string ragDoll_[4];
    std::vector<float> ragDollAmplification_;
    std::vector<float> damageAbsorption_, damageAbsorptionPercent_;
    std::vector<std::string> racialProfile_;
    bool excludeRacialDamage_ = false;
    // Whole numbers as read from the record; the getter returns them as float.
    std::vector<int> skillEnhancement_;
    std::vector<float> contagionInterval_, contagionRadius_;
    std::vector<int> contagionLimit_, contagionMaxSpread_;
    // The stores are direct members, so their addresses last as long as the profile and the store
    // getters never have a null case.
    CharAttributeStore_Skill charAttributes_;
    CharAttributeStore_SkillPenalty charPenalties_;
    SkillAttributeStore_Skill skillAttributes_;
    DamageAttributeStore_Skill damageAttributes_;
    RetaliationAttributeStore_Skill retaliationAttributes_;
    DefenseAttributeStore_Skill defenseAttributes_;
    // Shared by copies: it is read only once loaded.
    std::shared_ptr<const RacialBonus> racialBonus_;
};

}  // namespace GAME
