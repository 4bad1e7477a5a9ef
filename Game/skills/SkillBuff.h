#pragma once
// A buff object a skill places on a character: its attributes while active,
// its damage shield, its all-skill bonus, its time, and how it answers a
// dispel. The kinds that shield, immobilise, attack, trap or spread are in
// SkillBuffKinds.h.
#include "Game/attributes/CombatFilter.h"
#include "Game/skills/Skill.h"

namespace GAME {

class SkillBuff : public Skill, public CombatFilter {
    GAME_DECLARE_CLASS()
public:
    SkillBuff();

    // Registers the shield, the all-skill bonus and the buff-on-other effects; UnInstall undoes them.
    void Install(Character* character) override;
    void UnInstall(Character* character) override;
    // Counts a timed buff down; below 0 it asks the services to remove it
    // (a replica waits for the controlling side).
    void Update(Character& character, int milliseconds) override;
    // The level at which the buff was given.
    unsigned int GetCurrentLevel() const override;
    bool IsTempTrackable(unsigned int) const override { return true; }
    int TrackableRemainingTime(unsigned int) const override { return 1; }
    int TrackableTotalTime(unsigned int) const override { return 1; }
    // Each adds the profile's attributes at the buff's level, then the
    // modifiers', while the buff is active.
    void CollectPassiveCharAttributes(CharAttributeAccumulator& acc) const override;
    void CollectPassiveSkillAttributes(SkillAttributeAccumulator& acc) const override;
    void CollectPassiveOffensiveDamageAttributes(CombatAttributeAccumulator& acc) const override;
    void CollectPassiveOffensiveModifierAttributes(CombatAttributeAccumulator& acc) const override;
    void CollectPassiveRetaliationAttributes(CombatAttributeAccumulator& acc) const override;
    void CollectPassiveDefenseAttributes(CombatAttributeAccumulator& acc) const override;
    void CollectPassiveRacialBonusDamage(const std::vector<std::string>& races,
                                         RacialBonus_Damage& bonus) const override;
    void CollectPassiveRacialBonusDefense(const std::vector<std::string>& races,
                                          RacialBonus_Defense& bonus) const override;
    // Cast sounds (unless quiet), cast effects, a speed update, then InitializeBuff.
    void ReceiveActiveUpdate(Character& character, const SkillActiveState& state, bool quiet) override;

    // A plain buff ignores both dispels; the beneficial and harmful kinds answer one each.
    virtual void DispelBuff(Character&) {}
    virtual void DispelDeBuff(Character&) {}

    // The shield on a qualifying hit: percent off, then at most the absorption.
    float ModifyDamage(float damage, CombatAttributeType type) override;
    bool ProvidesInvulnerability(const std::vector<std::string>&) override { return false; }

    void SetCasterId(uint32_t id) { casterId_ = id; }
    uint32_t GetCasterId() const { return casterId_; }
    // Sets the remaining and the total time (milliseconds; 0: untimed).
    void SetTimeToLive(int32_t milliseconds) {
        remainingTime_ = milliseconds;
        totalTime_ = milliseconds;
    }
    int32_t GetRemainingTime() const { return remainingTime_; }
    int32_t GetTotalTime() const { return totalTime_; }
    bool IsTimed() const { return totalTime_ != 0; }
    float GetDamageAbsorption() const { return damageAbsorption_; }
    float GetReductionPercent() const { return reductionPercent_; }
    unsigned int GetAllSkillEnhancement() const { return allSkillEnhancement_; }

protected:
    // The shield's values from the profile while enabled, else 0.
    virtual void InitializeBuff();
    // Asks the services (where this machine controls the host) to take the buff down.
    void RemoveThroughServices();
    // Ends the buff at the next update that takes time.
    void ExpireAtNextUpdate() {
        remainingTime_ = 0;
        totalTime_ = 1;
    }
    bool IsActive() const { return GetActiveState().skillActive; }
    // The remaining time alone (the total stays as given).
    void SetRemainingTime(int32_t milliseconds) { remainingTime_ = milliseconds; }

    float damageAbsorption_ = 0.0f;
    float reductionPercent_ = 0.0f;

private:
    uint32_t casterId_ = 0;
    int32_t remainingTime_ = 0;
    int32_t totalTime_ = 0;
    unsigned int allSkillEnhancement_ = 0;
};

}  // namespace GAME
