#pragma once
// The base of every skill a character can own: its level, mastery, costs,
// cooldown, availability, network state, effects and user-interface texts.
// The kinds override what they do differently.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Name.h"
#include "Engine/Object.h"
#include "Engine/Prefetch.h"
#include "Game/characters/CharacterRagDoll.h"
#include "Game/core/GameTextLine.h"
#include "Game/skills/SkillManagerBase.h"
#include "Game/skills/SkillState.h"

namespace GAME {

class Actor;
class CharAttributeAccumulator;
class Character;
class CombatAttributeAccumulator;
class ParametersCombat;
class ProjectileBase;
class Prop;
class SkillAttributeAccumulator;
class SkillManager;
class SkillProfile;
class SkillProfile_Modifiers;
class SoundPak;
class WorldCoords;
class WorldVec3;
struct ProjectileInfo;
struct RacialBonus_Damage;
struct RacialBonus_Defense;
enum AnimationSet_Type : int32_t;
enum class ParametersCombatStyle : int32_t;

class alignas(kCacheLine) Skill : public Object {
    GAME_DECLARE_CLASS()
public:
    enum Skill_Type : int32_t { SkillType_NeedsTarget = 0, SkillType_NoTarget = 1 };
    // Why the skill can or cannot be used now.
    enum Skill_UseQuery : int32_t {
        UseQuery_Usable = 0,
        UseQuery_CoolingDown = 1,
        UseQuery_LowMana = 2,
        UseQuery_WeaponsUnqualified = 4,
        UseQuery_NoLevel = 5,
        UseQuery_NoObject = 6,
    };
    // For the host's buff display.
    static constexpr uint32_t RecommendedBuffReflexDuration = 250;
    static constexpr uint32_t RecommendedBuffReflexRate = 100;

    Skill();
    // Destroys the sound paks, props and pet previews it made.
    ~Skill() override;
    // Member by member, handles included: a copy shares what the original
    // made and leaves it to the original to destroy.
    Skill(const Skill&) = default;
    Skill& operator=(const Skill&) = default;

    // --- The virtual operations, in slot order ---
    // The resource name from the record path, then LoadResources.
    void Load(const LoadTable& table) override;
    // Detaches and destroys the props.
    virtual void OnDestroy();
    virtual void Install(Character*) {}
    // The manager drops this skill's weapon enchantment and effect packs.
    virtual void UnInstall(Character*);
    virtual void IncrementSkillLevel(unsigned int n) { AddSkillLevel(n); }
    // Joins the manager's active list from level 1 (temp skills never);
    // monsters' skills are enabled at once.
    virtual void SetSkillLevel(unsigned int level);
    // False below level 1; at level 0 afterwards the skill leaves the active list.
    virtual bool DecrementSkillLevel();
    virtual void IncrementAugmentedSkillLevel(unsigned int n) { augmentedLevel_ += n; }
    // Never below 0.
    virtual void DecrementAugmentedSkillLevel(unsigned int n) { augmentedLevel_ -= n < augmentedLevel_ ? n : augmentedLevel_; }
    virtual void SkillLevelChange() {}
    // The shared profile, the range class, the sounds and the props.
    virtual void LoadResources(const LoadTable& table);
    virtual void PreLoad(bool flag);
    // Counts the cooldown down; on the controlling side the availability
    // becomes the enabled flag and peers hear of each change.
    virtual void Update(Character& character, int milliseconds);
    virtual std::u16string CreateUISkillName() const;
    virtual void CreateUISkillName(GameTextClass textClass, std::vector<GameTextLine>& lines) const;
    virtual void CreateUISkillHeading(std::vector<GameTextLine>& lines) const;
    virtual void CreateUINameText(GameTextClass textClass, std::vector<GameTextLine>& lines) const;
    // Nothing at level 0.
    virtual void CreateUIParameterText(std::vector<GameTextLine>& lines) const;
    virtual void CreateUINextParameterText(std::vector<GameTextLine>& lines) const;
    virtual void CreateUISpecializedText(GameTextClass textClass, std::vector<GameTextLine>& lines) const;
    virtual void CreateUINextSpecializedText(std::vector<GameTextLine>& lines) const;
    virtual void CreateUIModifierText(GameTextClass textClass, std::vector<GameTextLine>& lines) const;
    virtual void CreateUINextModifierText(std::vector<GameTextLine>& lines) const;
    // The summary of a pet's skill.
    virtual void CreateUIShortSummaryText(GameTextClass textClass, std::vector<GameTextLine>& lines) const;
    virtual void OnHitActivation(Character&, const ParametersCombat&) {}
    // 0 without a level; else level plus augmented level, at most the ultimate level.
    virtual unsigned int GetCurrentLevel() const;
    virtual int GetChanceWeight(bool) const { return 0; }
    virtual bool IsSkillOnHitActive() const { return false; }
    virtual bool IsTrackable(unsigned int) const { return false; }
    virtual bool IsTempTrackable(unsigned int) const { return false; }
    virtual bool HasIconDisplay(unsigned int index) const { return IsTrackable(index); }
    virtual bool TrackableTimed(unsigned int) const { return false; }
    virtual int TrackableRemainingTime(unsigned int) const { return 1; }
    virtual int TrackableTotalTime(unsigned int) const { return 1; }
    virtual Skill_RangeProfile GetRangeProfile() const { return rangeProfile_; }
    // ms > 0 shortens the remaining time (not below 0); else ends it.
    virtual void EndCooldown(int milliseconds);
    // A running cooldown is never shortened.
    virtual void ReplaceCooldownTime(float milliseconds);
    virtual void ApplyDisruptionCooldownTime(float milliseconds);
    // Stores the four flags and the reason; true when usable now.
    virtual bool SetAvailability(bool ignoreMana, bool ignoreCooldown);
    // The skill's own and its modifiers' share plus the character's.
    virtual float GetTotalSkillAttribute(SkillAttributeType type) const;
    // Makes the draws of the game's generator that GetTotalSkillAttribute
    // makes (the seeds of its sums) and nothing else: an override of one
    // overrides the other alike.
    virtual void DrawTotalSkillAttributeSeeds() const;
    // The skill's own and its modifiers' share alone.
    float GetOwnSkillAttribute(SkillAttributeType type) const;
    // The one draw GetOwnSkillAttribute makes (its sum's seed), alone.
    void DrawOwnSkillAttributeSeed() const;
    // Adds this skill's values at its level and its modifiers'; nothing at level 0.
    virtual void GetSkillModifierData(SkillProfile_Modifiers& data) const;
    // Adds to cost what GetSkillModifierData adds to data.manaCost, in the
    // same order (so the same float): an override of one overrides the other alike.
    virtual void AddManaCost(float& cost) const;
    // This skill's entry, then each projectile modifier's.
    virtual void AddProjectileModifier(ProjectileBase* projectile) const;
    virtual void PlaySwipeSound(const WorldVec3& position) const;
    virtual void PlayHitSound(const WorldVec3& position) const;
    virtual void PlaySkillSound1(const WorldVec3& position) const;
    virtual void PlaySkillSound2(const WorldVec3& position) const;
    // "SwipeRight" and "SwipeLeft" sound the weapon of that hand, or the arm.
    virtual void PlayWeaponSwipeSound(Character& character, const Name& event) const;
    // On: made once, then restarted; off: stopped and kept.
    virtual void ParticleEffect1(Character& character, bool on);
    virtual void ParticleEffect2(Character& character, bool on);
    virtual void ParticleEffect3(Character& character, bool on);
    virtual void WarmUpEffect(Character& character, bool on);
    // The level's target effect at the place, then each modifier's.
    virtual void CreateTargetFx(const WorldCoords& coords) const;
    virtual void CreateEndBuffOtherFx(const WorldCoords& coords) const;
    virtual void CreateEndBuffSelfFx(const WorldCoords& coords) const;
    virtual void CollectLocalOffensiveDamageAttributes(CombatAttributeAccumulator& acc) const;
    virtual void CollectLocalOffensiveModifierAttributes(CombatAttributeAccumulator& acc) const;
    virtual void CollectLocalRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& bonus) const;
    // The kinds collect these two from their profile and their modifiers
    // alone: the manager passes over a skill for which MayGive… is false.
    virtual void CollectPassiveCharAttributes(CharAttributeAccumulator&) const {}
    virtual void CollectPassiveSkillAttributes(SkillAttributeAccumulator&) const {}
    virtual void CollectPassiveOffensiveDamageAttributes(CombatAttributeAccumulator&) const {}
    virtual void CollectPassiveOffensiveModifierAttributes(CombatAttributeAccumulator&) const {}
    virtual void CollectPassiveRetaliationAttributes(CombatAttributeAccumulator&) const {}
    virtual void CollectPassiveDefenseAttributes(CombatAttributeAccumulator&) const {}
    virtual void CollectPassiveRacialBonusDamage(const std::vector<std::string>&, RacialBonus_Damage&) const {}
    virtual void CollectPassiveRacialBonusDefense(const std::vector<std::string>&, RacialBonus_Defense&) const {}
    // A projectile's hits: launch record, impact place, characters hit.
    virtual void TargetInformation(const ProjectileInfo&, const WorldCoords&, const std::vector<uint32_t>&) {}
    virtual void TargetFriendInformation(const ProjectileInfo&, const WorldCoords&, const std::vector<uint32_t>&) {}
    // A reported decision, applied alike on every machine.
    virtual void TargetResult(Character&, const std::vector<uint32_t>& /*ids*/, const WorldCoords&,
                              unsigned int /*seed*/, unsigned int /*weaponId*/, bool) {}
    virtual void CreateProjectile(Character&, const WorldCoords&, unsigned int /*targetId*/, const WorldVec3&,
                                  unsigned int /*weaponId*/, unsigned int /*objectId*/, unsigned int /*seed*/) {}
    virtual void SkillSpawnObject(Character&, const WorldCoords&, unsigned int, const std::vector<WorldCoords>&,
                                  const std::vector<uint32_t>&, unsigned int) {}
    // Ends the trails of the weapons in hand.
    virtual void Cancel(Character& character);
    virtual void StopSkill(Character&) {}
    virtual void DispellSelfBuff(Character&) {}
    virtual bool IsRepeatable() const { return repeatable_; }
    virtual bool GetValidTarget(const Character&, uint32_t& target, const WorldVec3&, bool, float) const;
    // Between the two edges, not the centres.
    virtual bool IsTargetInRange(const Character& character, uint32_t target, float range) const;
    // Fills one attack's parameters from the skill, its modifiers and its attacker.
    virtual void CollectCombatParameters(const Character& attacker, const Character* defender,
                                         ParametersCombatStyle style, bool withWeapon, uint32_t weaponId,
                                         ParametersCombat& params, float damagePercent) const;
    virtual bool ShouldMonsterSkillBeInterruptedWhilePursuing() const { return true; }
    // Ignored on the controlling side unless forced.
    virtual void ReceiveStateUpdate(const SkillState& state, bool force);
    // Copies the whole active state, transition included.
    virtual void ReceiveActiveUpdate(Character& character, const SkillActiveState& state, bool force);
    virtual bool IsValidTarget(uint32_t) const { return true; }
    virtual bool GetWarmUpWasActive() const { return false; }
    // The captured texts of a "TakeHit" animation, else the profile's.
    virtual void InitRagDollData(CharacterRagDoll::EffectData& data, const WorldCoords& from,
                                 const WorldCoords& to) const;
    virtual void PreLoadResources() {}
    // Previews of the pets of this level and the next.
    virtual void PreLoadPet();

    // --- Plain members ---
    // Level and profile queries; per-level lookups use the current level.
    const SkillState& GetSkillState() const { return state_; }
    const SkillActiveState& GetActiveState() const { return activeState_; }
    unsigned int GetSkillLevel() const { return state_.skillLevel > 0 ? static_cast<unsigned int>(state_.skillLevel) : 0; }
    unsigned int GetAugmentedLevel() const { return augmentedLevel_; }
    bool IsAugmented() const { return augmentedLevel_ > 0; }
    unsigned int GetMaxLevel() const;
    unsigned int GetUltimateLevel() const;
    unsigned int GetMasteryLevelRequirement() const;
    const std::string& GetDisplayNameTag() const;
    const std::string& GetBaseDescriptionTag() const;
    // The record names of the skills this one needs learned first.
    const std::vector<std::string>& GetSkillDependancy() const;
    bool IsPetDisplayable() const;
    Skill_Type GetSkillType() const { return skillType_; }
    bool IsPrimary() const { return primary_; }
    bool IsSecondary() const { return secondary_; }
    const std::string& GetTypeText() const { return typeText_; }

    void SetManager(SkillManagerBase* manager) { manager_ = manager; }
    SkillManagerBase* GetManager() const { return manager_; }
    bool HasManager() const { return manager_ != nullptr; }
    const Name& GetResourceName() const { return resourceName_; }
    // The game engine's null profile until one is loaded, so queries never fail.
    const SkillProfile& GetSkillProfile() const { return profile_ ? *profile_ : NullSkillProfile(); }
    // Makes sure the profile of the object's own record is loaded, without keeping it.
    void LoadOriginalSkillResource(const LoadTable& table) const;
    void SetAsTempSkill(bool on) { tempSkill_ = on; }
    void SetAsItemSkill(bool on) { itemSkill_ = on; }
    bool IsItemSkill() const { return itemSkill_; }

    // The mastery this skill belongs to; 0 when the skill is a mastery itself.
    uint32_t GetMasteryId() const { return masteryId_; }
    void AddMastery(uint32_t id) {
        if (id != 0) masteryId_ = id;
    }
    bool IsSkillTheMasterySkill() const { return masteryId_ == 0; }
    // The mastery skill's level; 0 when it is gone.
    unsigned int GetMasteryLevel() const;

    // Availability.
    bool IsSkillEnabled() const { return state_.skillEnabled && state_.skillLevel > 0; }
    // True without base skills; else when one that still exists has a level.
    bool IsBaseSkillEnabled() const;
    // The result of the last availability test.
    Skill_UseQuery GetReason() const { return reason_; }
    bool IsShortOfMana() const { return notEnoughMana_; }
    bool IsCoolingDown() const { return coolingDown_; }
    bool IsWeaponUnqualified() const { return weaponUnqualified_; }
    bool IsHandStateUnqualified() const { return handStateUnqualified_; }
    // The controllers then use the default skill.
    bool UseDefaultWhenUnavailable() const;
    void SetUseDefaultWhenShortOfMana(bool on) { useDefaultWhenShortOfMana_ = on; }
    void SetUseDefaultWhileCoolingDown(bool on) { useDefaultWhileCoolingDown_ = on; }
    bool NeedsAttackSlot() const { return GetRangeProfile() == RangeProfile_Melee; }
    // An empty list qualifies every weapon; else the right or the left must be in it.
    bool QualifyingWeapon() const;
    static bool IsQualifyingWeapons(Weapon_Type right, Weapon_Type left, const std::vector<Weapon_Type>& list);
    bool QualifyingHandState() const;
    bool AllowDualWieldWeapons() const;
    bool IsDefaultSkill() const { return defaultSkill_; }
    void SetDefaultSkill(bool on) { defaultSkill_ = on; }
    bool ShouldWpUseParentResources() const { return wpUseParentResources_; }

    // Costs.
    float GetManaCost() const;
    // GetManaCost() > the manager's mana, with the same draws (see SetAvailability).
    bool CostsMoreManaThanHeld() const;
    void SubtractManaCost() const;
    // Nothing for 0.1 ms or less.
    void StartCooldown();
    // 1 when no cooldown ever ran.
    float GetCooldownCompletion() const;
    int GetCooldownRemaining() const { return cooldownRemaining_; }
    int GetCooldownTotal() const { return cooldownTotal_; }

    // Range and targets.
    float GetRange() const;
    bool GetValidMeleeTarget(const Character& character, uint32_t& target, const WorldVec3& point,
                             bool useCasterPosition, float radius, bool noSearch) const;
    bool GetValidRangedTarget(const Character& character, uint32_t& target, const WorldVec3& point, bool,
                              float radius) const;
    bool GetValidFriendTarget(const Character& character, uint32_t& target, const WorldVec3& point,
                              bool useCasterPosition, float radius) const;
    // The attach point an animation event names, else the character's coordinates.
    static WorldCoords GetCoordsFromCallback(const Character& character, const Name& event);

    // Animation.
    bool StartSpecialAnimation(Character& character, float speed, bool loop);
    bool StartNormalAnimation(Character& character, AnimationSet_Type type, const Name& name, float speed, bool loop,
                              unsigned int index);
    void CaptureAnimationRagDollInfo(const Character& character);

    // Sounds, each only when its pak exists.
    void PlayWarmUpSound(const WorldVec3& position) const;
    void PlayActivateSound(const WorldVec3& position) const;
    void PlayDeactivateSound(const WorldVec3& position) const;
    void PlayCastSound(const WorldVec3& position) const;
    void PlayUnCastSound(const WorldVec3& position) const;
    void PlayCastSounds(const WorldVec3& position, bool on) const;
    void PlayActivatedSounds(const WorldVec3& position, bool on) const;
    void LoadSounds();

    // Modifier, secondary and base skills (ids; 0 is ignored). The manager
    // hears of a modifier linked (see MayGiveCharAttributes).
    void AddModifier(uint32_t id) {
        if (id == 0) return;
        modifiers_.push_back(id);
        hasModifiers_ = true;
        if (manager_) manager_->ModifierAdded(*this);
    }
    void AddSecondarySkill(uint32_t id) {
        if (id != 0) secondarySkills_.push_back(id);
    }
    void AddBaseSkill(uint32_t id) {
        if (id != 0) baseSkills_.push_back(id);
    }
    const std::vector<uint32_t>& GetModifiers() const { return modifiers_; }
    // Whether CollectPassiveCharAttributes (…SkillAttributes) can add
    // anything, or draw: not when the profile gives none at any level and no
    // modifier is linked. The profile is fixed at load, so only AddModifier
    // changes the answer.
    bool MayGiveCharAttributes() const;
    bool MayGiveSkillAttributes() const;
    const std::vector<uint32_t>& GetSecondarySkills() const { return secondarySkills_; }
    // The index-th modifier's record path and current level; nothing when it is out of range or gone.
    void GetModifierInfo(unsigned int index, std::string& recordPath, unsigned int& level) const;
    void AddModifierCharAttributes(CharAttributeAccumulator& acc) const;
    void AddModifierSkillAttributes(SkillAttributeAccumulator& acc) const;
    void AddModifierOffensiveDamageAttributes(CombatAttributeAccumulator& acc) const;
    void AddModifierOffensiveModifierAttributes(CombatAttributeAccumulator& acc) const;
    void AddModifierRetaliationAttributes(CombatAttributeAccumulator& acc) const;
    void AddModifierDefenseAttributes(CombatAttributeAccumulator& acc) const;
    void AddModifierRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& bonus) const;
    void AddModifierRacialBonusDefense(const std::vector<std::string>& races, RacialBonus_Defense& bonus) const;
    void PrimaryActivateSecondarySkills(Character& character, uint32_t target, const std::vector<uint32_t>& ids,
                                        const WorldVec3& point);
    void ActivateSecondarySkills(Character& character, uint32_t target, const std::vector<uint32_t>& ids,
                                 const WorldVec3& point);
    void PrimaryStopSecondarySkills(Character& character);
    // Each base skill's name through "SkillBaseNamesFormat".
    std::u16string GetBaseNamesText() const;
    // The first base skill's display-name tag; empty without one.
    std::string GetBaseNameText() const;

    // Network.
    bool IsControllingSkill() const;
    void SendStateUpdate() const;
    void SendActiveStateUpdate() const;

    Prop* GetProp1() const;
    Prop* GetProp2() const;
    const std::string& GetCapturedRagDollEffect() const { return capturedRagDoll_[0]; }
    uint32_t GetParticleEffectHandle(int which) const { return particleHandles_[which]; }
    const std::string& GetEndBuffOtherFx() const { return endBuffOtherFx_; }

protected:
    void AddSkillLevel(unsigned int n);
    void SubtractSkillLevel(unsigned int n);
    // Seconds of the summed record times 1000, less the reduction; not clamped.
    float GetCooldownTime() const;
    void SetIgnoreMana(bool on) { ignoreMana_ = on; }
    // For kinds whose profile comes from another record than their own.
    void SetResourceName(const Name& name) { resourceName_ = name; }
    // The current pet preview's extents + 2.0, or 2.0 without one.
    float GetPetExtents() const;

    // Effects the kinds switch with their activation (on or off).
    void ApplyCastVisualEffects(Character& character, bool on);
    void ApplyActivatedVisualEffects(Character& character, bool on);
    void ApplyActiveWorldVisualEffects(Character& character, bool on);
    void ApplyBuffSelfEffects(Character& character, bool on);
    void ApplyBuffOtherEffects(Character& character, bool on);
    const std::string& GetBuffSelfCharFxPakName() const;
    const std::string& GetBuffOtherCharFxPakName() const;
    // The effect record made and placed in the world with its rotation cleared.
    static void CreateWorldFx(const std::string& record, const WorldCoords& coords);
    void NotifyUIOnActivate() {}
    void NotifyUIOnDeactivate() {}

    // The store texts at a given level (a charge level, say), in the order the
    // skill window shows them.
    void AppendStoreTexts(GameTextClass textClass, std::vector<GameTextLine>& lines, bool withSkillAttributes,
                          unsigned int level) const;
    // Writes the active state the kinds change.
    SkillActiveState& ActiveState() { return activeState_; }
    SkillState& State() { return state_; }

private:
    // What a frame reads of a skill (its update, the availability test, the
    // controllers' questions) comes first: with the class aligned to a cache
    // line it shares the object's line (the cooldown fills its tail padding)
    // and one more.
    int32_t cooldownRemaining_ = 0;
    SkillManagerBase* manager_ = nullptr;
    const SkillProfile* profile_ = nullptr;
    SkillState state_;
    unsigned int augmentedLevel_ = 0;
    bool hasModifiers_ = false;  // !modifiers_.empty(), without reaching the vector

protected:
    Skill_UseQuery reason_ = UseQuery_Usable;
    Skill_RangeProfile rangeProfile_ = RangeProfile_Melee;
    // The weapon pool that chose a pooled attack (Skill_WPAttack), and
    // whether a weapon attack follows a ranged weapon: the kinds' frames read
    // them, so they live here rather than in the kinds.
    uint32_t parentSkillId_ = 0;
    bool ranged_ = false;
    bool notEnoughMana_ = false;
    bool coolingDown_ = false;
    bool weaponUnqualified_ = false;
    bool handStateUnqualified_ = false;
    bool ignoreMana_ = false;
    bool repeatable_ = true;
    bool useDefaultWhenShortOfMana_ = false;
    bool useDefaultWhileCoolingDown_ = false;

    std::string typeText_;
    Skill_Type skillType_ = SkillType_NeedsTarget;
    bool primary_ = false;
    bool secondary_ = false;
    bool disruptionRestartsCooldown_ = false;
    bool wpUseParentResources_ = true;

private:
    // One particle effect: made once, then started; off stops it.
    void SwitchParticleEffect(Character& character, uint32_t& handle, const std::string& name,
                              const std::string& attachPoint, bool on);
    void SwitchBuffEffects(Character& character, bool on, bool self);
    void PlayPak(uint32_t pakId, const WorldVec3& position) const;
    // The store texts of the current level.
    void AppendStoreTexts(GameTextClass textClass, std::vector<GameTextLine>& lines, bool withSkillAttributes) const;
    void AppendNextStoreTexts(GameTextClass textClass, std::vector<GameTextLine>& lines) const;
    void AppendSpecializedText(GameTextClass textClass, unsigned int level, std::vector<GameTextLine>& lines,
                               bool next) const;
    void ReleasePetPreview(uint32_t& id);
    static const SkillProfile& NullSkillProfile();

    Name resourceName_;
    SkillActiveState activeState_;
    uint32_t skillSound1_ = 0, skillSound2_ = 0;  // sound pak ids
    bool defaultSkill_ = false;
    bool itemSkill_ = false;
    uint32_t masteryId_ = 0;
    std::vector<uint32_t> modifiers_, secondarySkills_, baseSkills_;
    int32_t cooldownTotal_ = 0;
    // Warm-up, swipe, hit, activate, deactivate, cast, uncast.
    uint32_t soundPaks_[7] = {};
    // Effects 1 to 3 and the warm-up effect.
    uint32_t particleHandles_[4] = {};
    uint32_t prop1_ = 0, prop2_ = 0;
    // Effect type, direction, push, elevation of the last animation started.
    std::string capturedRagDoll_[4];
    uint32_t activeAuraEntity_ = 0;
    uint32_t castAuraHandle_ = 0;
    uint32_t activatedAuraHandle_ = 0;
    std::string endBuffOtherFx_;
    bool tempSkill_ = false;
    uint32_t petPreview_ = 0, nextPetPreview_ = 0;
    // Set in the skill that made its sounds, props and previews, clear in any
    // copy (made or assigned), so they are destroyed once.
    struct Maker {
        bool original = true;
        Maker() = default;
        Maker(const Maker&) : original(false) {}
        Maker& operator=(const Maker&) {
            original = false;
            return *this;
        }
    } maker_;
};

}  // namespace GAME
