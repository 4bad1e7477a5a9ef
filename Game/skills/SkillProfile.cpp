/*
 * Turns a skill's record table into plain fields and lists, then answers questions about them for
 * a given level. LoadProfile comes first: it settles the level limits, builds one modifier entry
 * per level up to the ultimate one and lets the attribute stores read the same table. After that
 * the getters only read, choosing a list entry by level or passing the level on to a store. The
 * modifier classes also add up with others of their kind and write themselves out as text lines.
 */
#include "Game/skills/SkillProfile.h"

#include <algorithm>

#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/LocalizationManager.h"
#include "Game/characters/Character.h"
#include "Game/core/GameTextLine.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"

namespace GAME {

namespace {
// Level L takes entry min(L - 1, n - 1); level 0 or an empty list the default.
template <class T>
T AtLevel(const std::vector<T>& list, unsigned int level, T def) {
    // Both tests guard the subtraction below: level 0 minus 1, or an empty list's size minus 1,
    // would wrap round to a huge unsigned index.
    if (level == 0 || list.empty()) return def;
    // With three entries, level 2 takes index min(1, 2) = 1 and level 7 takes min(6, 2) = 2, so a
    // short list holds its last value for all higher levels.
    return list[std::min<size_t>(level - 1, list.size() - 1)];
}
}  // namespace

// The index counts from 0, so the caller passes level - 1. Every field is overwritten, which makes
// a second load of the same object start afresh rather than add up.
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

// Plain sums with no upper or lower limit, so the order in which modifiers are added matters only
// for float rounding. The two counts are unsigned and wrap: a -1 from a record, stored as
// 4294967295, plus 3 still gives 2.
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

namespace {
// A value with its format and, when given, a label.
void AddLine(GameTextClass c, std::vector<GameTextLine>& lines, const char* format, double value,
             const char* label = nullptr) {
    const LocalizationManager& text = *LocalizationManager::Instance();
    // The label is a text key too: it is looked up first and its text goes into the format as the
    // second argument, after the value.
    lines.emplace_back(c, label ? text.Format(format, value, text.Format(label)) : text.Format(format, value), false);
}
}  // namespace

// Cooldown time and launch rotation are not shown.
void SkillProfile_Modifiers::CreateText(GameTextClass c, std::vector<GameTextLine>& lines) const {
    // Mana cost is tested against 0, not for being above it, so a modifier of -5 still gets its
    // line. The other float fields are left out when negative.
    if (manaCost != 0) AddLine(c, lines, "SkillCostFormat", manaCost, "ManaCost");
    if (activeLifeCost > 0) AddLine(c, lines, "SkillCostFormat", activeLifeCost, "ActiveLifeCost");
    if (activeManaCost > 0) AddLine(c, lines, "SkillCostFormat", activeManaCost, "ActiveManaCost");
    if (activeDuration > 0) AddLine(c, lines, "SkillSecondFormat", activeDuration, "ActiveDuration");
    if (targetRadius > 0) AddLine(c, lines, "SkillDistanceFormat", targetRadius, "TargetRadius");
    if (targetAngle > 0) AddLine(c, lines, "TargetAngle", targetAngle);
    if (targetNumber > 0) AddLine(c, lines, "TargetNumber", targetNumber);
    if (speedAcceleration > 0) AddLine(c, lines, "SkillSecondFormat", speedAcceleration, "RunSpeedAcceleration");
    if (projectileLaunchNumber > 0) AddLine(c, lines, "ProjectileLaunchNumber", projectileLaunchNumber);
    if (projectilePiercing > 0) AddLine(c, lines, "ProjectilePiercingChance", projectilePiercing);
    if (explosionRadius > 0) AddLine(c, lines, "SkillDistanceFormat", explosionRadius, "ExplosionRadius");
}

// Writes up to three lines: explosion radius, number of fragments and piercing chance. The
// fragments' name is not shown.
void SkillProfile_ProjectileModifiers::CreateText(GameTextClass c, std::vector<GameTextLine>& lines) const {
    if (explosionRadius > 0) AddLine(c, lines, "SkillDistanceFormat", explosionRadius, "ExplosionRadius");
    // The minimum alone decides whether fragments are mentioned: 0 to 5 writes nothing, 2 to 4
    // takes the text with both numbers, and 3 to 3 the text with one.
    if (fragmentsLaunchNumberMin > 0) {
        const LocalizationManager& text = *LocalizationManager::Instance();
        if (fragmentsLaunchNumberMin != fragmentsLaunchNumberMax)
            lines.emplace_back(c,
                               text.Format("ProjectileFragmentsLaunchNumberMinMax", fragmentsLaunchNumberMin,
                                           fragmentsLaunchNumberMax),
                               false);
        else
            lines.emplace_back(c, text.Format("ProjectileFragmentsLaunchNumber", fragmentsLaunchNumberMin), false);
    }
    if (piercingChance > 0) AddLine(c, lines, "ProjectilePiercingChance", piercingChance);
}

void SkillProfile_ProjectileModifiers::Load(const LoadTable& t, int i) {
    explosionRadius = t.GetFloatAt("projectileExplosionRadius", i);
    // Read without an index: one name serves every level, while the numbers around it change with
    // the level.
    fragmentsName = t.GetString("projectileFragmentsName");
    fragmentsLaunchNumberMin = static_cast<unsigned int>(t.GetIntAt("projectileFragmentsLaunchNumberMin", i));
    fragmentsLaunchNumberMax = static_cast<unsigned int>(t.GetIntAt("projectileFragmentsLaunchNumberMax", i));
    piercingChance = t.GetFloatAt("projectilePiercingChance", i);
}

// Minimum and maximum are summed separately, so 2 to 4 fragments plus 1 to 3 gives 3 to 7. If both
// operands keep their minimum at or below their maximum, so does the sum, short of overflow.
SkillProfile_ProjectileModifiers& SkillProfile_ProjectileModifiers::operator+=(
    const SkillProfile_ProjectileModifiers& o) {
    explosionRadius += o.explosionRadius;
    fragmentsLaunchNumberMin += o.fragmentsLaunchNumberMin;
    fragmentsLaunchNumberMax += o.fragmentsLaunchNumberMax;
    piercingChance += o.piercingChance;
    return *this;
}

// Order matters in places: the level limits must be final before the modifier lists are built, and
// those lists before the mana cost flag is worked out. The lists filled here one entry at a time
// are cleared first, so that loading again does not append to the old ones.
void SkillProfile::LoadProfile(const LoadTable& t) {
    displayName_ = t.GetString("skillDisplayName");
    baseDescription_ = t.GetString("skillBaseDescription");
    int tier = t.GetInt("skillTier");
    // The record gives a tier; the engine turns it into the mastery level that is kept. Without an
    // engine at load time the requirement stays 0, and it is not looked up again later.
    masteryLevelRequirement_ =
        gGameEngine ? gGameEngine->GetSkillMasteryLevel(static_cast<unsigned int>(tier)) : 0;
    petDisplayable_ = t.GetBool("isPetDisplayable");
    maxLevel_ = t.GetInt("skillMaxLevel");
    // The ultimate level is never below the maximum: a maximum of 8 with an ultimate of 0 gives 8,
    // while 8 with 12 stays 12. Testing the ultimate level against the limit therefore covers
    // both.
    ultimateLevel_ = std::max(t.GetInt("skillUltimateLevel"), maxLevel_);
    // One record per level is kept up to the ultimate level: a damaged record
    // must not ask for billions. Such a skill gets no levels at all.
    if (ultimateLevel_ > kMaxLevels) {
        gEngine->Log(1, "SkillProfile: record (%s) asks for %d levels, more than %d; its levels are refused",
                     t.GetPath().c_str(), ultimateLevel_, kMaxLevels);
        // With both at 0 the loop below builds no entries, and the modifier getters fall back to
        // their all-zero defaults at every level.
        maxLevel_ = ultimateLevel_ = 0;
    }

    // The order of this table, not that of the fields in the record, becomes the order of
    // qualifyingWeapons_. A new weapon type needs a row here before any record can ask for it.
    static const struct {
        const char* key;
        Weapon_Type type;
    } kWeapons[] = {{"Sword", Weapon_Sword}, {"Axe", Weapon_Axe},     {"Bow", Weapon_Bow},
                    {"Spear", Weapon_Spear}, {"Mace", Weapon_Mace},   {"Staff", Weapon_Staff},
                    {"Magical", Weapon_Magical}, {"Shield", Weapon_Shield}};
    qualifyingWeapons_.clear();
    for (const auto& w : kWeapons)
        if (t.GetBool(w.key)) qualifyingWeapons_.push_back(w.type);
    dualWieldOnly_ = t.GetBool("dualWieldOnly");

    // Each row ties a record flag to the damage types it admits and to one text tag. The elemental
    // row lists the types of the fire, cold and lightning rows together under a tag of its own.
    static const struct {
        const char* key;
        std::vector<int> types;
        const char* tag;
    } kDamage[] = {{"physicalDamageQualifier", {2}, "tagQualifyingDamagePhysical"},
                   {"pierceDamageQualifier", {4}, "tagQualifyingDamagePierce"},
                   {"lightningDamageQualifier", {8}, "tagQualifyingDamageLightning"},
                   {"fireDamageQualifier", {6}, "tagQualifyingDamageFire"},
                   {"coldDamageQualifier", {5}, "tagQualifyingDamageCold"},
                   {"poisonDamageQualifier", {7}, "tagQualifyingDamagePoison"},
                   {"lifeDamageQualifier", {9}, "tagQualifyingDamageLife"},
                   {"bleedingDamageQualifier", {13}, "tagQualifyingDamageBleeding"},
                   {"elementalDamageQualifier", {6, 5, 8}, "tagQualifyingDamageElemental"}};
    // Both lists are rebuilt together but do not run in parallel: the elemental flag alone adds
    // three types and one tag, so an index into one means nothing in the other.
    qualifyingDamage_.clear();
    qualifyingDamageTags_.clear();
    for (const auto& d : kDamage) {
        if (!t.GetBool(d.key)) continue;
        // A record with both the fire and the elemental flag puts type 6 in the list twice.
        // IsQualifyingDamage only asks whether a type is present, so the repeat changes no answer.
        for (int type : d.types) qualifyingDamage_.push_back(static_cast<CombatAttributeType>(type));
        qualifyingDamageTags_.push_back(d.tag);
    }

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
    // The time lists stay in the record's seconds; their getters multiply by 1000 when asked for a
    // level.
    t.GetFloatArray("skillProjectileHitTimeToLive", projectileHitTimeToLive_);
    t.GetFloatArray("skillProjectileMissTimeToLive", projectileMissTimeToLive_);
    t.GetIntArray("skillChanceWeight", chanceWeight_);
    t.GetFloatArray("lifeMonitorPercent", lifeMonitorPercent_);
    t.GetFloatArray("expansionTime", expansionTime_);
    radiusMagicName_ = t.GetString("radiusMagicName");
    radiusEffectName_ = t.GetString("radiusEffectName");
    t.GetFloatArray("onHitActivationChance", activationChance_);
    // A single value for all levels, so it is turned into milliseconds once, here: 1.5 becomes
    // 1500. The cast drops any fraction of a millisecond.
    actorScaleTime_ = static_cast<int>(t.GetFloat("actorScaleTime") * 1000.0f);
    actorScale_ = t.GetFloat("actorScale");

    // Without this a second load would leave the old levels in front, and every lookup by level
    // would find those first.
    modifiers_.clear();
    projectileModifiers_.clear();
    // Level L lands at index L - 1 in both lists, so with an ultimate level of 12 they hold twelve
    // entries and level 12 sits at index 11. Levels between the maximum and the ultimate need
    // entries too, as a skill may be raised past its maximum.
    for (int level = 1; level <= ultimateLevel_; ++level) {
        // emplace_back returns the new element, which is filled in place.
        modifiers_.emplace_back().Load(t, level - 1);
        projectileModifiers_.emplace_back().Load(t, level - 1);
    }
    // Worked out once so that HasManaCost need not scan the levels. A negative cost counts as a
    // cost; a profile without levels has none.
    hasManaCost_ = std::any_of(modifiers_.begin(), modifiers_.end(),
                               [](const SkillProfile_Modifiers& m) { return m.manaCost != 0.0f; });

    // The position is the meaning: the sound getters in the header read sounds_ by fixed index, so
    // a name moved here would make them return another sound. The array size, the loop and those
    // getters change together.
    static const char* const kSounds[9] = {"skillWarmUpSound",      "skillSwipeSound",     "skillHitSound",
                                           "skillActivatedSound",   "skillDeactivatedSound", "skillCastSound",
                                           "skillUnCastSound",      "skillSound1",         "skillSound2"};
    for (int i = 0; i < 9; ++i) sounds_[i] = t.GetString(kSounds[i]);
    t.GetStringArray("weaponEnchantment", weaponEnchantment_);
    activeAura_ = t.GetString("skillActivatedAuraName");
    castAura_ = t.GetString("skillCastAuraName");
    t.GetStringArray("skillChargeAura", chargeAura_);
    spellAura_ = t.GetString("skillSpellAura");
    t.GetFloatArray("skillSpellAuraDuration", spellAuraDuration_);
    t.GetStringArray("targetFxPakName", targetFxPak_);
    t.GetStringArray("projModImpactFxPakName", projModImpactFxPak_);
    std::string buffFx = t.GetString("charBuffFxType");
    // An empty name is settled here as CharacterBuff_None and never reaches the name conversion.
    charBuffFx_ = buffFx.empty() ? CharacterBuff_None : Character::ConvertFxBuffName(buffFx);
    // Names and attach points alternate: effect n has its name at index 2(n - 1) and its attach
    // point right after it, so effect 3 uses 4 and 5. The particle getters rely on this.
    static const char* const kParticles[6] = {"particleEffectName1", "particleEffectAttachPoint1",
                                              "particleEffectName2", "particleEffectAttachPoint2",
                                              "particleEffectName3", "particleEffectAttachPoint3"};
    for (int i = 0; i < 6; ++i) particles_[i] = t.GetString(kParticles[i]);
    warmUpEffect_ = t.GetString("warmUpEffectName");
    warmUpAttachPoint_ = t.GetString("warmUpEffectAttachPoint");
    t.GetStringArray("charFxPakOtherNames", charFxOther_);
    t.GetStringArray("charFxPakSelfNames", charFxSelf_);
    t.GetStringArray("endBuffSelfNames", endBuffSelf_);
    t.GetStringArray("endBuffOtherNames", endBuffOther_);
    propName1_ = t.GetString("propName1");
    propName2_ = t.GetString("propName2");
    puppetName_ = t.GetString("puppetName");
    t.GetIntArray("skillChargeLevel", chargeLevel_);
    // Kept in seconds; GetChargeDuration returns milliseconds.
    t.GetFloatArray("skillChargeDuration", chargeDuration_);
    t.GetFloatArray("skillChargeFactor", chargeFactor_);
    allowsWarmUp_ = t.GetBool("skillAllowsWarmUp");
    t.GetFloatArray("skillLifeBonus", lifeBonus_);
    t.GetFloatArray("skillManaBonus", manaBonus_);
    bonusEffect_ = t.GetString("skillBonusEffectName");
    // The list runs by level: each entry names the object spawned at that level, not one of
    // several objects spawned together.
    t.GetStringArray("spawnObjects", spawnObjects_);
    t.GetFloatArray("spawnObjectsTimeToLive", spawnTimeToLive_);
    t.GetIntArray("spawnObjectsNumberOfRings", spawnRings_);
    // The spacing angle and the two distances are single values for all levels, while the number
    // of rings is a list with an entry per level.
    spawnSpacingAngle_ = t.GetFloat("spawnObjectsSpacingAngle");
    spawnInnerCircle_ = t.GetFloat("spawnObjectsDistanceInnerCircle");
    spawnDistanceIncrement_ = t.GetFloat("spawnObjectsDistanceIncrement");
    t.GetIntArray("petLimit", petLimit_);
    t.GetIntArray("petBurstSpawn", petBurstSpawn_);
    t.GetFloatArray("sparkGap", sparkGap_);
    t.GetFloatArray("sparkChance", sparkChance_);
    t.GetIntArray("sparkMaxNumber", sparkMaxNumber_);
    lightningName_ = t.GetString("lightningName");
    // Effect, direction, push and elevation, in the order the four ragdoll getters index them.
    static const char* const kRagDoll[4] = {"ragDollEffect", "ragDollDirection", "ragDollPush", "ragDollElevation"};
    for (int i = 0; i < 4; ++i) ragDoll_[i] = t.GetString(kRagDoll[i]);
    t.GetFloatArray("ragDollAmplification", ragDollAmplification_);

    // All stores read the one table, each picking out its own fields. They are kept apart so that
    // callers can collect bonuses, penalties, damage, retaliation and defence separately.
    charAttributes_.Load(t);
    charPenalties_.Load(t);
    skillAttributes_.Load(t);
    damageAttributes_.Load(t);
    retaliationAttributes_.Load(t);
    defenseAttributes_.Load(t);
    // This replaces the pointer and leaves the old bonus untouched, so a copy of the profile made
    // earlier keeps the one it shares.
    racialBonus_ = RacialBonus::CreateFromTable(t);

    // Stored as the record words it; IncludeRacialDamage hands out the opposite.
    excludeRacialDamage_ = t.GetBool("excludeRacialDamage");
    t.GetFloatArray("damageAbsorption", damageAbsorption_);
    t.GetFloatArray("damageAbsorptionPercent", damageAbsorptionPercent_);
    t.GetStringArray("racialProfile", racialProfile_);
    notDispelable_ = t.GetBool("notDispelable");
    t.GetIntArray("allSkillEnhancement", skillEnhancement_);
    // Seconds in the list, milliseconds from GetContagionInterval.
    t.GetFloatArray("contagionInterval", contagionInterval_);
    t.GetFloatArray("contagionRadius", contagionRadius_);
    t.GetIntArray("contagionLimit", contagionLimit_);
    t.GetIntArray("contagionMaxSpread", contagionMaxSpread_);
}

// The profile holds no current level: the caller passes it each time, so one shared profile can
// serve skills that stand at different levels.
void SkillProfile::GetCharAttributes(CharAttributeAccumulator& acc, unsigned int level) const {
    charAttributes_.AddToAccumulator(acc, level);
}
// Penalties sit in a store of their own and GetCharAttributes does not include them; a caller that
// wants both makes both calls.
void SkillProfile::GetCharAttributesPenalty(CharAttributeAccumulator& acc, unsigned int level) const {
    charPenalties_.AddToAccumulator(acc, level);
}
void SkillProfile::GetSkillAttributes(SkillAttributeAccumulator& acc, unsigned int level) const {
    skillAttributes_.AddToAccumulator(acc, level);
}
// Gives the damage part only. The modifier part of the same store comes from
// GetOffensiveModifierAttributes, so a caller may collect the two at different moments.
void SkillProfile::GetOffensiveDamageAttributes(CombatAttributeAccumulator& acc, unsigned int level) const {
    damageAttributes_.AddDamageToAccumulator(acc, level);
}
void SkillProfile::GetOffensiveModifierAttributes(CombatAttributeAccumulator& acc, unsigned int level) const {
    damageAttributes_.AddModifierToAccumulator(acc, level);
}
// One call delivers both parts, unlike the offensive side, where each part has its own method.
void SkillProfile::GetRetaliationAttributes(CombatAttributeAccumulator& acc, unsigned int level) const {
    retaliationAttributes_.AddDamageToAccumulator(acc, level);
    retaliationAttributes_.AddModifierToAccumulator(acc, level);
}
void SkillProfile::GetRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& bonus,
                                        unsigned int level) const {
    // A record without a racial bonus leaves the caller's bonus as it was.
    if (racialBonus_) racialBonus_->ContributeDamage(races, bonus, level);
}
void SkillProfile::GetRacialBonusDefense(const std::vector<std::string>& races, RacialBonus_Defense& bonus,
                                         unsigned int level) const {
    if (racialBonus_) racialBonus_->ContributeDefense(races, bonus, level);
}

// With only the elemental flag set the list is 6, 5, 8: type 5 passes and type 2 does not. With no
// flag set the list is empty and every type passes.
bool SkillProfile::IsQualifyingDamage(CombatAttributeType type) const {
    return qualifyingDamage_.empty() ||
           std::find(qualifyingDamage_.begin(), qualifyingDamage_.end(), type) != qualifyingDamage_.end();
}

// Follows the rule of AtLevel but returns a reference to a string the profile owns, where AtLevel
// returns a copy. The fallback must therefore be a member: a local empty string would be gone
// before the caller could read it.
const std::string& SkillProfile::StringAt(const std::vector<std::string>& list, unsigned int level) const {
    if (level == 0 || list.empty()) return emptyString_;
    return list[std::min<size_t>(level - 1, list.size() - 1)];
}

const std::string& SkillProfile::GetSpawnObject(unsigned int level) const { return StringAt(spawnObjects_, level); }
// A list entry of 2.5 gives 2500; level 0 or a missing list gives 0. The cast cuts towards zero
// instead of rounding.
int SkillProfile::GetSpawnObjectTimeToLive(unsigned int level) const {
    return static_cast<int>(AtLevel(spawnTimeToLive_, level, 0.0f) * 1000.0f);
}
// Level 0 and a missing list both read as 0 here, so a caller cannot tell them from a record that
// says 0.
int SkillProfile::GetSpawnObjectsNumberOfRings(unsigned int level) const { return AtLevel(spawnRings_, level, 0); }
int SkillProfile::GetPetLimit(unsigned int level) const { return AtLevel(petLimit_, level, 0); }
int SkillProfile::GetPetBurstSpawn(unsigned int level) const { return AtLevel(petBurstSpawn_, level, 0); }
const std::string& SkillProfile::GetWeaponEnchantment(unsigned int level) const {
    return StringAt(weaponEnchantment_, level);
}
const std::string& SkillProfile::GetChargeAuraName(unsigned int level) const { return StringAt(chargeAura_, level); }
const std::string& SkillProfile::GetTargetFxPakName(unsigned int level) const { return StringAt(targetFxPak_, level); }
const std::string& SkillProfile::GetProjModImpactFxPakName(unsigned int level) const {
    return StringAt(projModImpactFxPak_, level);
}
const std::string& SkillProfile::GetCharFxOtherName(unsigned int level) const { return StringAt(charFxOther_, level); }
const std::string& SkillProfile::GetCharFxSelfName(unsigned int level) const { return StringAt(charFxSelf_, level); }
const std::string& SkillProfile::GetEndBuffSelfFxPakName(unsigned int level) const {
    return StringAt(endBuffSelf_, level);
}
const std::string& SkillProfile::GetEndBuffOtherFxPakName(unsigned int level) const {
    return StringAt(endBuffOther_, level);
}
int SkillProfile::GetMaxChargeLevel(unsigned int level) const { return AtLevel(chargeLevel_, level, 0); }
// Seconds to milliseconds, as for the spawn time: 0.75 gives 750.
int SkillProfile::GetChargeDuration(unsigned int level) const {
    return static_cast<int>(AtLevel(chargeDuration_, level, 0.0f) * 1000.0f);
}
float SkillProfile::GetSparkGap(unsigned int level) const { return AtLevel(sparkGap_, level, 0.0f); }
float SkillProfile::GetSparkChance(unsigned int level) const { return AtLevel(sparkChance_, level, 0.0f); }
int SkillProfile::GetSparkMaxNumber(unsigned int level) const { return AtLevel(sparkMaxNumber_, level, 0); }
float SkillProfile::GetRagDollAmplification(unsigned int level) const {
    return AtLevel(ragDollAmplification_, level, 0.0f);
}
float SkillProfile::GetDamageAbsorption(unsigned int level) const { return AtLevel(damageAbsorption_, level, 0.0f); }
float SkillProfile::GetDamageAbsorptionPercent(unsigned int level) const {
    return AtLevel(damageAbsorptionPercent_, level, 0.0f);
}
float SkillProfile::GetSkillEnhancement(unsigned int level) const {
    return static_cast<float>(static_cast<unsigned int>(AtLevel(skillEnhancement_, level, 0)));
}

// The defence store has no separate damage and modifier parts, so a single call collects
// everything.
void SkillProfile::GetDefenseAttributes(CombatAttributeAccumulator& acc, unsigned int level) const {
    defenseAttributes_.AddToAccumulator(acc, level);
}

int SkillProfile::GetChanceWeight(unsigned int level) const { return AtLevel(chanceWeight_, level, 0); }
float SkillProfile::GetLifeMonitorPercent(unsigned int level) const {
    return AtLevel(lifeMonitorPercent_, level, 0.0f);
}
// Despite its name this reads the expansionTime list and gives milliseconds: 0.5 becomes 500.
int SkillProfile::GetRadiusTime(unsigned int level) const {
    return static_cast<int>(AtLevel(expansionTime_, level, 0.0f) * 1000.0f);
}
float SkillProfile::GetActivationChance(unsigned int level) const { return AtLevel(activationChance_, level, 0.0f); }
// Same choice as StringAt, written out: with two names, level 1 takes the first and level 5 the
// second. The reference stays good while the profile lives and is not loaded again.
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
// Falls back to 1 rather than 0, and returns the entry as the record has it: the factor of 1000
// applied to other durations is not used here.
float SkillProfile::GetSpellAuraDuration(unsigned int level) const { return AtLevel(spellAuraDuration_, level, 1.0f); }
float SkillProfile::GetLifeBonus(unsigned int level) const { return AtLevel(lifeBonus_, level, 0.0f); }
float SkillProfile::GetManaBonus(unsigned int level) const { return AtLevel(manaBonus_, level, 0.0f); }
// Without a list, or at level 0, the interval is 1000 ms and not 0. An entry of 0 in the record is
// still returned as 0, since the default only fills in for missing lists.
int SkillProfile::GetContagionInterval(unsigned int level) const {
    return static_cast<int>(AtLevel(contagionInterval_, level, 1.0f) * 1000.0f);
}
// The contagion values have working defaults instead of zeros: radius 2, limit 1 and spread 1.
// They also apply at level 0, so a value above 0 does not show that the record sets one.
float SkillProfile::GetContagionRadius(unsigned int level) const { return AtLevel(contagionRadius_, level, 2.0f); }
int SkillProfile::GetContagionLimit(unsigned int level) const { return AtLevel(contagionLimit_, level, 1); }
int SkillProfile::GetContagionMaxSpread(unsigned int level) const { return AtLevel(contagionMaxSpread_, level, 1); }

// Returns a reference into the profile, so a caller that wants to add modifiers must do it on its
// own copy; the entry is shared by everyone who uses this profile.
const SkillProfile_Modifiers& SkillProfile::GetSkillModifierData(unsigned int level) const {
    // The list is empty before loading and when the record asked for too many levels.
    if (level == 0 || modifiers_.empty()) return defaultModifiers_;
    // A level above the ultimate one gets the last entry: with 16 levels, level 20 reads index
    // min(19, 15) = 15.
    return modifiers_[std::min<size_t>(level - 1, modifiers_.size() - 1)];
}

// Works like GetSkillModifierData, with its own list and its own zero default. LoadProfile fills
// both lists in one loop, so a level finds its entries at the same index in each.
const SkillProfile_ProjectileModifiers& SkillProfile::GetSkillProjectileModifierData(unsigned int level) const {
    if (level == 0 || projectileModifiers_.empty()) return defaultProjectileModifiers_;
    return projectileModifiers_[std::min<size_t>(level - 1, projectileModifiers_.size() - 1)];
}

}  // namespace GAME
