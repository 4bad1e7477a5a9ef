#include "Game/skills/SkillProfile.h"

#include <algorithm>

#include "Engine/LoadTable.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"

namespace GAME {

namespace {
// Level L takes entry min(L - 1, n - 1); level 0 or an empty list the default.
template <class T>
T AtLevel(const std::vector<T>& list, unsigned int level, T def) {
    if (level == 0 || list.empty()) return def;
    return list[std::min<size_t>(level - 1, list.size() - 1)];
}
}  // namespace

void SkillProfile_Modifiers::Load(const LoadTable& t, int i) {
    manaCost = t.GetFloatAt("skillManaCost", i);
    activeLifeCost = t.GetFloatAt("skillActiveLifeCost", i);
    activeManaCost = t.GetFloatAt("skillActiveManaCost", i);
    activeDuration = t.GetFloatAt("skillActiveDuration", i);
    targetRadius = t.GetFloatAt("skillTargetRadius", i);
    targetAngle = t.GetFloatAt("skillTargetAngle", i);
    targetNumber = static_cast<unsigned int>(t.GetIntAt("skillTargetNumber", i));
    cooldownTime = t.GetFloatAt("skillCooldownTime", i);
    speedAcceleration = t.GetFloatAt("skillSpeedAcceleration", i);
    explosionRadius = t.GetFloatAt("explosionRadius", i);
    projectileLaunchRotation = t.GetFloatAt("projectileLaunchRotation", i);
    projectileLaunchNumber = static_cast<unsigned int>(t.GetIntAt("projectileLaunchNumber", i));
    projectilePiercing = t.GetFloatAt("projectilePiercing", i);
}

SkillProfile_Modifiers& SkillProfile_Modifiers::operator+=(const SkillProfile_Modifiers& o) {
    manaCost += o.manaCost;
    activeLifeCost += o.activeLifeCost;
    activeManaCost += o.activeManaCost;
    activeDuration += o.activeDuration;
    targetRadius += o.targetRadius;
    targetAngle += o.targetAngle;
    targetNumber += o.targetNumber;
    cooldownTime += o.cooldownTime;
    speedAcceleration += o.speedAcceleration;
    explosionRadius += o.explosionRadius;
    projectileLaunchRotation += o.projectileLaunchRotation;
    projectileLaunchNumber += o.projectileLaunchNumber;
    projectilePiercing += o.projectilePiercing;
    return *this;
}

void SkillProfile_ProjectileModifiers::Load(const LoadTable& t, int i) {
    explosionRadius = t.GetFloatAt("projectileExplosionRadius", i);
    fragmentsName = t.GetString("projectileFragmentsName");
    fragmentsLaunchNumberMin = static_cast<unsigned int>(t.GetIntAt("projectileFragmentsLaunchNumberMin", i));
    fragmentsLaunchNumberMax = static_cast<unsigned int>(t.GetIntAt("projectileFragmentsLaunchNumberMax", i));
    piercingChance = t.GetFloatAt("projectilePiercingChance", i);
}

SkillProfile_ProjectileModifiers& SkillProfile_ProjectileModifiers::operator+=(
    const SkillProfile_ProjectileModifiers& o) {
    explosionRadius += o.explosionRadius;
    fragmentsLaunchNumberMin += o.fragmentsLaunchNumberMin;
    fragmentsLaunchNumberMax += o.fragmentsLaunchNumberMax;
    piercingChance += o.piercingChance;
    return *this;
}

void SkillProfile::LoadProfile(const LoadTable& t) {
    displayName_ = t.GetString("skillDisplayName");
    baseDescription_ = t.GetString("skillBaseDescription");
    int tier = t.GetInt("skillTier");
    masteryLevelRequirement_ =
        gGameEngine ? gGameEngine->GetSkillMasteryLevel(static_cast<unsigned int>(tier)) : 0;
    maxLevel_ = t.GetInt("skillMaxLevel");
    ultimateLevel_ = std::max(t.GetInt("skillUltimateLevel"), maxLevel_);
    dualWieldOnly_ = t.GetBool("dualWieldOnly");
    t.GetStringArray("skillDependancy", dependancy_);
    upBitmap_ = t.GetString("skillUpBitmapName");
    downBitmap_ = t.GetString("skillDownBitmapName");
    t.GetStringArray("skillConnectionOn", connectorsOn_);
    t.GetStringArray("skillConnectionOff", connectorsOff_);
    specialAnimation_ = Name(t.GetString("skillSpecialAnimationName"));
    numberOfProjectiles_ = t.GetInt("skillProjectileNumber");
    projectileGroundOnly_ = t.GetBool("skillProjectileTargetGroundOnly");
    t.GetStringArray("skillProjectileName", projectileNames_);
    projectileUsesAllDamage_ = t.GetBool("projectileUsesAllDamage");
    t.GetFloatArray("skillProjectileHitTimeToLive", projectileHitTimeToLive_);
    t.GetFloatArray("skillProjectileMissTimeToLive", projectileMissTimeToLive_);
    t.GetIntArray("skillChanceWeight", chanceWeight_);
    t.GetFloatArray("lifeMonitorPercent", lifeMonitorPercent_);
    t.GetFloatArray("expansionTime", expansionTime_);
    radiusMagicName_ = t.GetString("radiusMagicName");
    radiusEffectName_ = t.GetString("radiusEffectName");
    t.GetFloatArray("onHitActivationChance", activationChance_);
    actorScaleTime_ = static_cast<int>(t.GetFloat("actorScaleTime") * 1000.0f);
    actorScale_ = t.GetFloat("actorScale");

    modifiers_.clear();
    projectileModifiers_.clear();
    for (int level = 1; level <= ultimateLevel_; ++level) {
        modifiers_.emplace_back().Load(t, level - 1);
        projectileModifiers_.emplace_back().Load(t, level - 1);
    }

    t.GetFloatArray("skillSpellAuraDuration", spellAuraDuration_);
    allowsWarmUp_ = t.GetBool("skillAllowsWarmUp");
    t.GetFloatArray("skillLifeBonus", lifeBonus_);
    t.GetFloatArray("skillManaBonus", manaBonus_);
    notDispelable_ = t.GetBool("notDispelable");
    t.GetFloatArray("contagionInterval", contagionInterval_);
    t.GetFloatArray("contagionRadius", contagionRadius_);
    t.GetIntArray("contagionLimit", contagionLimit_);
    t.GetIntArray("contagionMaxSpread", contagionMaxSpread_);

    damageAttributes_.Load(t);
    retaliationAttributes_.Load(t);
    defenseAttributes_.Load(t);
}

void SkillProfile::GetDefenseAttributes(CombatAttributeAccumulator& acc, unsigned int level) const {
    defenseAttributes_.AddToAccumulator(acc, level);
}

int SkillProfile::GetChanceWeight(unsigned int level) const { return AtLevel(chanceWeight_, level, 0); }
float SkillProfile::GetLifeMonitorPercent(unsigned int level) const {
    return AtLevel(lifeMonitorPercent_, level, 0.0f);
}
int SkillProfile::GetRadiusTime(unsigned int level) const {
    return static_cast<int>(AtLevel(expansionTime_, level, 0.0f) * 1000.0f);
}
float SkillProfile::GetActivationChance(unsigned int level) const { return AtLevel(activationChance_, level, 0.0f); }
const std::string& SkillProfile::GetProjectileName(unsigned int level) const {
    if (level == 0 || projectileNames_.empty()) return emptyString_;
    return projectileNames_[std::min<size_t>(level - 1, projectileNames_.size() - 1)];
}
int SkillProfile::GetProjectileHitTimeToLive(unsigned int level) const {
    return static_cast<int>(AtLevel(projectileHitTimeToLive_, level, 0.0f) * 1000.0f);
}
int SkillProfile::GetProjectileMissTimeToLive(unsigned int level) const {
    return static_cast<int>(AtLevel(projectileMissTimeToLive_, level, 0.0f) * 1000.0f);
}
float SkillProfile::GetSpellAuraDuration(unsigned int level) const { return AtLevel(spellAuraDuration_, level, 1.0f); }
float SkillProfile::GetLifeBonus(unsigned int level) const { return AtLevel(lifeBonus_, level, 0.0f); }
float SkillProfile::GetManaBonus(unsigned int level) const { return AtLevel(manaBonus_, level, 0.0f); }
int SkillProfile::GetContagionInterval(unsigned int level) const {
    return static_cast<int>(AtLevel(contagionInterval_, level, 1.0f) * 1000.0f);
}
float SkillProfile::GetContagionRadius(unsigned int level) const { return AtLevel(contagionRadius_, level, 2.0f); }
int SkillProfile::GetContagionLimit(unsigned int level) const { return AtLevel(contagionLimit_, level, 1); }
int SkillProfile::GetContagionMaxSpread(unsigned int level) const { return AtLevel(contagionMaxSpread_, level, 1); }

const SkillProfile_Modifiers& SkillProfile::GetSkillModifierData(unsigned int level) const {
    if (level == 0 || modifiers_.empty()) return defaultModifiers_;
    return modifiers_[std::min<size_t>(level - 1, modifiers_.size() - 1)];
}

const SkillProfile_ProjectileModifiers& SkillProfile::GetSkillProjectileModifierData(unsigned int level) const {
    if (level == 0 || projectileModifiers_.empty()) return defaultProjectileModifiers_;
    return projectileModifiers_[std::min<size_t>(level - 1, projectileModifiers_.size() - 1)];
}

}  // namespace GAME
