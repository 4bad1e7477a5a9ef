#pragma once
// The base of every creature: owns the companions that make it live (combat
// rules, life and mana, skills, experience, statistics, death handlers) and is
// what attacks act on.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Actor.h"
#include "Game/attributes/CharAttributeType.h"
#include "Game/attributes/CombatAttributeType.h"
#include "Game/attributes/CombatManager.h"
#include "Game/characters/CharacterBio.h"
#include "Game/characters/CharacterRagDoll.h"
#include "Game/characters/ExperienceLevelControl.h"
#include "Game/characters/Team.h"
#include "Game/core/PlayStats.h"
#include "Game/skills/SkillManager.h"

namespace GAME {

class Bonus;
class CombatAttributeAccumulator;
class DeathHandlerList;
class ParametersCombat;
class SoundPak;
struct RacialBonus_Defense;

enum Character_LifeState : int32_t {
    LifeState_Unknown = 0,
    LifeState_Initializing = 1,
    LifeState_Alive = 2,
    LifeState_Dying = 3,
    LifeState_Dead = 4,
    LifeState_Respawning = 5,
};

class Character : public Actor {
    GAME_DECLARE_CLASS()
public:
    Character();
    ~Character() override;

    void Load(const LoadTable& record) override;
    // Spawn point, death handlers and the bio's first totals.
    void InitialUpdate() override;
    // Combat and death handlers (not while dead), then the statistics.
    void UpdateSelf(int milliseconds) override;
    // Life and mana, not while dead.
    void PreAnimationUpdate(int milliseconds) override;

    // --- Companions ---
    CombatManager& GetCombatManager() { return combatManager_; }
    const CombatManager& GetCombatManager() const { return combatManager_; }
    SkillManager& GetSkillManager() { return skillManager_; }
    const SkillManager& GetSkillManager() const { return skillManager_; }
    CharacterBio& GetCharacterBio() { return bio_; }
    const CharacterBio& GetCharacterBio() const { return bio_; }
    ExperienceLevelControl& GetExperienceLevelControl() { return experience_; }
    DurationDamageManager& GetDurationDamageMgr() { return combatManager_.GetDurationDamageMgr(); }
    PlayStats& GetPlayStats() { return playStats_; }
    const PlayStats& GetPlayStats() const { return playStats_; }
    // Null before InitialUpdate.
    DeathHandlerList* GetDeathHandlerList() { return deathHandlers_.get(); }

    // --- Life, mana and attributes ---
    float GetCurrentLife() const { return bio_.GetCurrentLife(); }
    float GetLifeLimit() const { return bio_.GetLifeLimit(); }
    float GetCurrentMana() const { return bio_.GetCurrentMana(); }
    float GetManaLimit() const { return bio_.GetManaLimit(); }
    // Base plus modifiers.
    float GetTotalCharAttribute(CharAttributeType type) const { return bio_.GetAttribute(type); }
    float GetTotalCharModifier(CharAttributeType type) const { return bio_.GetModifier(type); }
    uint32_t GetCharLevel() const { return experience_.GetCharLevel(); }
    uint32_t GetExperiencePoints() const { return experience_.GetExperiencePoints(); }
    // Unspent attribute (modifier) points and skill points.
    uint32_t GetModifierPoints() const { return experience_.GetModifierPoints(); }
    uint32_t GetSkillPoints() const { return experience_.GetSkillPoints(); }
    // The id of the character's skill made from that record; 0 when it has none.
    uint32_t FindSkillId(const std::string& recordName) const { return skillManager_.FindSkillId(recordName); }

    // --- Life state, team and place ---
    virtual Character_LifeState GetLifeState() const { return lifeState_; }
    void SetLifeState(Character_LifeState state) { lifeState_ = state; }
    // Alive (or of unknown state): may act and be attacked.
    virtual bool IsAlive() const { return lifeState_ == LifeState_Alive || lifeState_ == LifeState_Unknown; }
    Team GetTeam() const { return team_; }
    void SetTeam(const Team& team) { team_ = team; }
    bool IsTeleporting() const { return teleporting_; }
    void SetTeleporting(bool on) { teleporting_ = on; }
    // Moves the character to the coordinates.
    virtual void TeleportToLocation(const WorldCoords& coords);

    // Damage that has passed every defence: the combat manager's damage step.
    virtual void ApplyDamage(float amount, const PlayStatsDamageType& kind, CombatAttributeType type);
    // Nothing while invincible or god.
    void SubtractLife(float amount, const PlayStatsDamageType& kind);
    // Nothing while omnipotent.
    void SubtractMana(float amount);
    void AddLifeSlow(float amount, PlayStatsLifeType type);
    void AddManaSlow(float amount);
    // Life and mana of a bonus (potion, shrine, leech) reach the bio.
    virtual void TakeBonus(const Bonus& bonus, bool slow, PlayStatsLifeType type);
    // The bio's regeneration counts what it healed.
    void CountLifeGained(float amount, PlayStatsLifeType type) const { playStats_.GainLife(amount, type); }

    bool IsInvincible() const { return invincible_; }
    void SetInvincible(bool on) { invincible_ = on; }
    bool IsGod() const { return god_; }
    void SetGod(bool on) { god_ = on; }
    bool IsOmnipotent() const { return omnipotent_; }
    void SetOmnipotent(bool on) { omnipotent_ = on; }

    // --- Visibility to others, control and movement ---
    // Target queries and enemies skip a hiding character: one that is not
    // visible, hidden from combat, or of unknown life state.
    virtual bool IsHiding() const { return !IsVisible() || hiddenFromCombat_ || lifeState_ == LifeState_Unknown; }
    void SetHiddenFromCombat(bool on) { hiddenFromCombat_ = on; }
    // The character the local user's controller drives on this machine.
    bool IsControllingCharacter() const { return controlling_; }
    virtual void SetIsControllingCharacter(bool on) { controlling_ = on; }
    // Forgets the current move; the movement manager does this once it exists.
    void ResetMovementManager() {}

    // --- Attacks ---
    // Taints the bio, counts the hit, puts the attack's aura on, and resolves
    // the attack through the combat manager; true when it landed.
    virtual bool TakeAttack(ParametersCombat& params);
    const std::vector<std::string>& GetRaceList() const { return races_; }
    virtual const std::vector<std::string>& GetRace() const { return races_; }
    void AddCombatFilter(CombatFilter* filter) { combatManager_.AddCombatFilter(filter); }
    void RemoveCombatFilter(CombatFilter* filter) { combatManager_.RemoveCombatFilter(filter); }
    bool IsPoisoned() const { return combatManager_.IsPoisoned(); }
    uint32_t GetAttackerId() const { return combatManager_.GetAttackerId(); }
    bool IsUnderAttack() const { return combatManager_.GetCombatState() != CombatManager_State::Idle; }
    float GetFumbleDamage() const { return combatManager_.ContributeFumbleDamage(); }
    float GetCombatRegionChance(CombatAttributeRegion region) const { return combatManager_.GetRegionChance(region); }

    // The creature's game-balance share of its attribute totals.
    virtual void ContributeGameBalanceCharAttributes(CharAttributeAccumulator& accumulator) const;
    // The whole defence against an attack: attached items, skills, bio,
    // item sets, then the creature's game-balance share.
    void GetAllDefenseAttributes(CombatAttributeAccumulator& accumulator);
    virtual void ContributeItemSetDefenseAttributes(CombatAttributeAccumulator& accumulator);
    virtual void ContributeGameBalanceDefenseAttributes(CombatAttributeAccumulator& accumulator);
    // Racial defence of attached items and skills against an attacker's races.
    virtual void ContributeRacialBonusDefense(const std::vector<std::string>& attackerRaces,
                                              RacialBonus_Defense& defense);
    // Retaliation: equipment, item sets, game balance (the skills add theirs).
    virtual void GetEquipRetaliationAttributes(CombatAttributeAccumulator& accumulator);
    virtual void ContributeItemSetRetaliationAttributes(CombatAttributeAccumulator& accumulator);
    virtual void ContributeGameBalanceRetaliationAttributes(CombatAttributeAccumulator& accumulator);

    // --- The combat record's designer formulas, forwarded ---
    float DesignerCalculatePhysicalDamage(float damage) const;
    float DesignerCalculatePierceDamage(float damage) const;
    float DesignerCalculateElementalDamage(float damage) const;
    float DesignerCalculateElementalDurationDamage(float damage) const;
    float DesignerCalculateOffensiveAbility(float bonus) const;
    float DesignerCalculateDefensiveAbility(float bonus) const;
    // Also tallies damage - result as a reduction.
    float DesignerCalculatePhysicalDamageDefense(float damage, float protection, float protectionAbsorption,
                                                 float bonus) const;
    float DesignerCalculateShieldBlockDamageReduction(float damage, float shieldDefense,
                                                      float shieldAbsorption) const;

    // --- What attacks do to a character ---
    // The largest value a defence may reach after processing; 0: no cap.
    virtual float GetDefenseAttributeCap() const { return 0.0f; }
    // Times in milliseconds.
    virtual void CombatAddCooldownDamage(int milliseconds);
    virtual void CombatAddLifeLeechDamage(float percent);
    virtual void CombatExertInfluenceFear(int milliseconds);
    virtual void CombatExertInfluenceTaunt(float amount);
    virtual void CombatExertInfluenceConfusion(int milliseconds);
    // Joins the leader's side for the time (creatures that can be converted).
    virtual void JoinMe(uint32_t leaderId, int milliseconds, bool flag);
    virtual void AddAura(const std::string& name, bool flag, int value) const;

    // --- Effects and sounds of combat ---
    virtual void ResetAbsEffects() {}
    virtual void DisarmAbsEffects() {}
    virtual void FireAbsEffect(CombatAttributeType) {}
    virtual void StartDamageEffect(CombatAttributeType) {}
    virtual void StopDamageEffect(CombatAttributeType) {}
    // 0 is no effect.
    virtual void StartInvoluntaryEffect(CombatAttributeType) {}
    virtual void StopInvoluntaryEffect(CombatAttributeType) {}
    virtual void PlayImpactSound() {}
    virtual SoundPak* GetCriticalHitSound() { return nullptr; }
    virtual void PlayDeathSound() {}
    virtual void PlayAnimationSound(Actor&, const Name&) {}
    // Plays an animation of the current animation set; false when it has none of that type.
    virtual bool PlayAnimation(int animationType, float speed);
    void SetRagdollData(const CharacterRagDoll::EffectData& data, bool force);
    const CharacterRagDoll::EffectData& GetRagdollData() const { return ragDollData_; }
    // Inside the render pre-load frustum with rigid-body data.
    virtual bool ShouldDoRagDoll() const;
    bool ShouldDoLateCrumple() const { return doLateCrumple_; }
    bool ShouldWaitForCallbackToSpawn() const { return waitForCallbackToSpawn_; }
    void ForceSpeedUpdate();

    // --- Death ---
    // The death-handler list starts: damage over time is cleared soon after.
    virtual void ImDying();
    // The death-handler list has finished.
    virtual void ImDead();
    virtual void CharacterIsDying() {}
    virtual void CharacterHasDied() {}
    const std::string& GetDeleteBehavior() const { return deleteBehavior_; }
    const std::string& GetActorToSpawnOnDeath() const { return actorToSpawnOnDeath_; }
    const std::string& GetActorToSpawnForMyBones() const { return actorToSpawnForMyBones_; }
    const std::string& GetDeathEffect() const { return deathEffect_; }
    const std::string& GetDissolveEffect() const { return dissolveEffect_; }
    const std::string& GetDissolveLight() const { return dissolveLight_; }
    const std::string& GetDissolveTexture() const { return dissolveTexture_; }
    // Seconds.
    float GetDissolveTime() const { return dissolveTime_; }
    int GetDissolveColorRed() const { return dissolveColor_[0]; }
    int GetDissolveColorGreen() const { return dissolveColor_[1]; }
    int GetDissolveColorBlue() const { return dissolveColor_[2]; }
    void SetSpawnPoint(const WorldCoords& coords) { spawnPoint_ = coords; }
    const WorldCoords& GetSpawnPoint() const { return spawnPoint_; }

protected:
    friend class CombatManager;
    // The character's reaction to being attacked.
    virtual void UnderAttack(uint32_t attackerId);

private:
    CombatManager combatManager_;
    SkillManager skillManager_;
    WorldCoords spawnPoint_;
    CharacterBio bio_;
    std::vector<std::string> races_;
    ExperienceLevelControl experience_;
    // The designer formulas are const queries that still count what they reduced.
    mutable PlayStats playStats_;
    Team team_;
    bool teleporting_ = false;
    Character_LifeState lifeState_ = LifeState_Alive;
    bool invincible_ = false;
    bool god_ = false;
    bool omnipotent_ = false;
    bool hiddenFromCombat_ = false;
    bool controlling_ = false;
    std::unique_ptr<DeathHandlerList> deathHandlers_;
    std::string deleteBehavior_;
    std::string dissolveEffect_;
    std::string dissolveLight_;
    float dissolveTime_ = 0.0f;
    std::string dissolveTexture_;
    int dissolveColor_[3] = {0, 0, 0};
    std::string deathEffect_;
    std::string actorToSpawnOnDeath_;
    bool waitForCallbackToSpawn_ = false;
    std::string actorToSpawnForMyBones_;
    std::string ragDollBehaviorOverride_;
    float ragDollSpeedOverride_ = 0.0f;
    CharacterRagDoll::EffectData ragDollData_;
    bool doLateCrumple_ = false;
};

}  // namespace GAME
