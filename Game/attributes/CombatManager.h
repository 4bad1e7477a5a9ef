#pragma once
// A character's combat rules: the combat record's region weights, designer
// formulas and probability-to-hit table, the resolution of an attack against
// the character, retaliation and reflection, its damage over time and the
// equipment it shows.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Game/attributes/CharAttributeType.h"
#include "Game/attributes/CombatAttributeType.h"
#include "Game/attributes/DurationDamageManager.h"
#include "Game/core/DesignerEquation.h"
#include "Game/core/PlayStatsDamageType.h"
#include "Game/items/EquipManager.h"

namespace GAME {

class Bonus;
class Character;
class CharacterBio;
class CombatAttributeAccumulator;
class CombatFilter;
class LoadTable;
class ParametersCombat;
class RandomUniform;
class SkillManager;

enum class CombatManager_State : int32_t { Idle = 0, InCombat = 1 };

class CombatManager : public EquationInterface<float> {
public:
    // The formulas of the combat record, in reading order.
    enum Equation {
        PhysicalDamageEquation,
        PierceDamageEquation,
        ElementalDamageEquation,
        ElementalDurationDamageEquation,
        PhysicalDamageDefenseEquationDGP,
        PhysicalDamageDefenseEquationDLEP,
        OffensiveAbilityEquation,
        DefensiveAbilityEquation,
        ProbabilityToHitEquation,
        MeleeBlockEquation,
        ProjectileBlockEquation,
        ShieldDamageReductionEquationDGB,
        ShieldDamageReductionEquationDLEB,
        NormalPTHEquation,
        kNumEquations
    };
    // The record key of a formula.
    static const char* GetEquationKey(Equation equation);

    static constexpr int kNumPthThresholds = 6;

    CombatManager();
    ~CombatManager() override;
    CombatManager(const CombatManager&) = delete;
    CombatManager& operator=(const CombatManager&) = delete;

    // --- Set-up, in the character's order ---
    void AssignParent(Character* owner);
    void PreLoad(bool flag);
    // The equipment and the hand and foot damage ranges of the character's record.
    void Load(const LoadTable& record);
    // The combat record: region weights, formulas, probability-to-hit table.
    void LoadRecord(const std::string& recordName);

    bool GetDesignerVariable(const char* name, float& value) override;
    DesignerVariableBinding<float> BindDesignerVariable(const char* name) override;
    bool GetBoundDesignerVariable(int slot, float& value) override;

    // --- Designer calculations: each writes its variables, then evaluates ---
    float DesignerCalculatePhysicalDamage(float damage) const;
    float DesignerCalculatePierceDamage(float damage) const;
    float DesignerCalculateElementalDamage(float damage) const;
    float DesignerCalculateElementalDurationDamage(float damage) const;
    float DesignerCalculateOffensiveAbility(float bonus) const;
    float DesignerCalculateDefensiveAbility(float bonus) const;
    // A result that is not finite counts as 0 (logged once per manager).
    float DesignerCalculateProbabilityToHit(float offensive, float defensive) const;
    float DesignerCalculatePhysicalDamageDefense(float damage, float protection, float protectionAbsorption,
                                                 float bonus) const;
    // Draws one roll from gen; without the formula no block (the chance is 0).
    bool DesignerCalculateMeleeBlockChance(float blockChance, float modifier, float pth, RandomUniform& gen) const;
    bool DesignerCalculateProjectileBlockChance(float blockChance, float modifier, float pth,
                                                RandomUniform& gen) const;
    // Without the formula of its side: the damage, and no trace.
    float DesignerCalculateShieldBlockDamageReduction(float damage, float shieldDefense, float shieldAbsorption) const;

    // --- What damage over time holds against the character ---
    float GetAttackSpeed(float speed) const;
    float ContributeSpellCastSpeed(float speed) const;
    float GetRunSpeed(float speed) const;
    // Never below 0.
    float ContributeOffensiveAbility(float ability) const;
    float ContributeDefensiveAbility(float ability) const;
    float ContributeOffensiveReduction() const;
    float ContributeDefensiveReduction() const;
    float ContributeFumbleDamage() const;
    float ContributeProjectileFumbleDamage() const;
    float ContributeTotalDamageReductionPercent() const;
    float ContributeTotalDamageReductionAbsolute() const;
    float ContributeTotalResistanceReductionPercent() const;
    float ContributeTotalResistanceReductionAbsolute() const;

    // --- Regions and hand damage ---
    float GetRegionChance(CombatAttributeRegion region) const;
    // The first region whose running weight reaches a roll of 1 .. total;
    // FullyProtected when none does.
    CombatAttributeRegion PickRegion(RandomUniform& gen) const;
    uint32_t GetRegionChanceTotal() const { return regionChanceTotal_; }
    // Adds an unarmed physical hit drawn from the accumulator's own generator.
    void GetHandHitDamage(CombatAttributeAccumulator& accumulator) const;
    void GetHandHitDamage(float& min, float& max) const;

    // --- The attack ---
    // Resolves one attack against the owner; true when it landed.
    bool TakeAttack(ParametersCombat& params, SkillManager& skills, CharacterBio& bio);
    // Damage that has passed every defence; false when nothing reached life.
    bool ApplyDamage(float amount, const PlayStatsDamageType& kind, CombatAttributeType type);
    // The critical multiplier for a probability to hit and a roll in [0, 1): 0 a miss.
    float CalculateDamageModifier(float pth, float rand) const;

    // --- Per frame and state ---
    void Update(int milliseconds, CharacterBio& bio);
    CombatManager_State GetCombatState() const { return combatState_; }
    uint32_t GetAttackerId() const { return attackerId_; }
    void SetAttacker(uint32_t id) { attackerId_ = id; }
    void ApplyLifeLeech(float percent) { lifeLeechPercent_ += percent; }
    float GetLifeLeechPercent() const { return lifeLeechPercent_; }
    int32_t GetShieldRecoveryTimer() const { return shieldRecoveryTimer_; }
    float GetRacialDefensePercent() const { return racialDefensePercent_; }
    float GetRacialDefenseAbsolute() const { return racialDefenseAbsolute_; }
    // Not owned; a filter is kept once.
    void AddCombatFilter(CombatFilter* filter);
    void RemoveCombatFilter(CombatFilter* filter);
    void ImDying();
    void ImDead() {}
    bool IsPoisoned() const { return durationDamage_.IsPoisoned(); }
    DurationDamageManager& GetDurationDamageMgr() { return durationDamage_; }
    const DurationDamageManager& GetDurationDamageMgr() const { return durationDamage_; }
    Character* GetCharacter() const { return owner_; }
    void ForceSpeedUpdate();
    // The owner of that id, when it exists, takes the bonus.
    void GiveBonus(const Bonus& bonus, uint32_t characterId);

    // --- Equipment ---
    EquipManager& GetEquipManager() { return equipManager_; }
    const EquipManager& GetEquipManager() const { return equipManager_; }
    const std::vector<EquipManagerContainer>& GetAttachedItems() const { return equipManager_.GetAttachedItems(); }
    void AttachItemAction(uint32_t id, EquipLocations location) { equipManager_.AttachItemAction(id, location); }
    void DetachItemAction(uint32_t id) { equipManager_.DetachItemAction(id); }
    WorldCoords GetAttachCoords(EquipLocations location) const { return equipManager_.GetAttachCoords(location); }
    EquipManager_HandState GetHandState() const { return equipManager_.GetHandState(); }
    uint32_t GetEquipmentArmorId() const { return equipManager_.GetArmorId(); }
    uint32_t GetRightHandWeapon() const { return equipManager_.GetRightHandWeapon(); }
    uint32_t GetLeftHandWeapon() const { return equipManager_.GetLeftHandWeapon(); }

protected:
    // The owner's retaliation answers a probability attack (as a direct attack).
    void Retaliation(ParametersCombat& params, SkillManager& skills);
    // Sends the reflected share of the attack back to its attacker.
    void ReflectCombatDamage(ParametersCombat& saved, uint32_t attackerId);

private:
    // The stored designer variables.
    enum Variable {
        PhysicalDamageDV,
        PierceDamageDV,
        ElementalDamageDV,
        SumProtectionDV,
        SumAbsorptionDV,
        BonusDV,
        OffensiveAbilityDV,
        OffensiveAbilityModifierDV,
        DefensiveAbilityDV,
        DefensiveAbilityModifierDV,
        ProbabilityToHitDV,
        BlockChanceDV,
        BlockChanceModifierDV,
        DamageDV,
        ShieldDefenseDV,
        ShieldAbsorptionDV,
        kNumVariables
    };

    const DesignerEquation<float>* Formula(Equation equation) const { return equations_[equation].get(); }
    float Evaluate(Equation equation, float absent) const;
    float OwnerAttribute(CharAttributeType type) const;
    float Fixed(CombatAttributeType type) const { return durationDamage_.GetFixedDamage(type); }
    bool BlockChance(Equation equation, const char* words, float blockChance, float modifier, float pth,
                     RandomUniform& gen) const;

    // What a frame reads lies together: the equipment's change count (its
    // last member), the timers, then the effects' idle flag (their first).
    EquipManager equipManager_;
    CombatManager_State combatState_ = CombatManager_State::Idle;
    int32_t combatStateTimer_ = 0;
    int32_t shieldRecoveryTimer_ = 0;
    DurationDamageManager durationDamage_;
    Character* owner_ = nullptr;
    float handHitDamageMin_ = 0.0f;
    float handHitDamageMax_ = 0.0f;
    float footHitDamageMin_ = 0.0f;
    float footHitDamageMax_ = 0.0f;
    int32_t combatStateDuration_ = 8000;
    uint32_t attackerId_ = 0;
    float lifeLeechPercent_ = 0.0f;
    std::vector<std::pair<CombatAttributeRegion, uint32_t>> regionChances_;
    uint32_t regionChanceTotal_ = 0;
    // Written by the const calculations that evaluate the formulas.
    mutable std::array<float, kNumVariables> variables_{};
    std::array<std::unique_ptr<DesignerEquation<float>>, kNumEquations> equations_;
    float maxProbabilityToHit_ = 99.0f;
    std::array<float, kNumPthThresholds> pthThresholds_{};
    std::array<float, kNumPthThresholds> pthDamageModifiers_{};
    std::vector<CombatFilter*> combatFilters_;
    float racialDefensePercent_ = 0.0f;
    float racialDefenseAbsolute_ = 0.0f;
    // A probability to hit that was no number has been logged.
    mutable bool pthWarned_ = false;
};

}  // namespace GAME
