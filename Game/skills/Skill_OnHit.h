/*
 * Declares two toggled skills that share the same outline: a toggle, an on-hit trigger and a
 * cooldown counted down in Update. The buff skill adds a running time, and the wave skill adds a
 * clock, a centre and a list of foes still to be reached. The private fields change where the
 * skill services exist, while costs, effects and attribute sums follow the active state received
 * through ReceiveActiveUpdate. Code that changes a toggle or starts a buff must therefore also
 * send the new state.
 */
#pragma once
// Toggled skills that act when their owner is attacked: by chance, a timed
// self buff, or a damage wave that expands from where the owner stood.
#include <vector>

#include "Engine/Region.h"
#include "Game/skills/SkillActivatedBuff.h"

namespace GAME {

// Moves through three states: off, on and waiting, and on with the buff running. A hit starts the
// buff, its time running out returns the skill to waiting with a cooldown, and the toggle survives
// both changes.
class Skill_OnHitBuffSelf : public SkillActivatedBuffSelf {
    GAME_DECLARE_CLASS()
public:
    Skill_OnHitBuffSelf();

    void Update(Character& character, int milliseconds) override;
    void OnHitActivation(Character& character, const ParametersCombat& params) override;
    bool IsSkillOnHitActive() const override { return toggledOn_; }
    bool IsRepeatable() const override { return false; }
    bool IsTrackable(unsigned int) const override { return toggledOn_; }
    bool TrackableTimed(unsigned int) const override { return remainingTime_ > 0; }
    // Gives 1 of 1 while no buff runs, so the pair reads as full and the total is never 0.
    int TrackableRemainingTime(unsigned int) const override { return remainingTime_ > 0 ? remainingTime_ : 1; }
    int TrackableTotalTime(unsigned int) const override { return remainingTime_ > 0 ? totalTime_ : 1; }
    // The character penalties count while toggled on; the rest while the buff runs.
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
    void StopSkill(Character& character) override;
    void ReceiveActiveUpdate(Character& character, const SkillActiveState& state, bool fromOtherSide) override;
    void ActivateNow(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;

    bool IsToggledOn() const { return toggledOn_; }
    int32_t GetRemainingTime() const { return remainingTime_; }
    int32_t GetOnHitCooldown() const { return cooldownRemaining_; }

private:
    // Judged from the received state rather than from remainingTime_, so it also answers where the
    // timers are not kept.
    bool BuffRuns() const { return GetActiveState().skillActive && GetActiveState().skillTransition; }

    // Length in milliseconds of the buff last started; it means something only while
    // remainingTime_ is above zero.
    int32_t totalTime_ = 0;
    // Set only through the services; elsewhere the active state tells whether the skill is on.
    bool toggledOn_ = false;
    int32_t remainingTime_ = 0;
    // Starts when the buff ends and makes the chance 0 while above zero.
    int32_t cooldownRemaining_ = 0;
};

// The toggle allows waves, and the pending list decides whether one is under way. A new wave can
// start only once that list is empty.
class Skill_OnHitAttackRadius : public SkillActivatedBuffSelf {
    GAME_DECLARE_CLASS()
public:
    Skill_OnHitAttackRadius();

    // Hits the pending foes the wave has reached.
    void Update(Character& character, int milliseconds) override;
    void OnHitActivation(Character& character, const ParametersCombat& params) override;
    bool IsSkillOnHitActive() const override { return toggledOn_; }
    bool IsRepeatable() const override { return false; }
    bool IsTrackable(unsigned int) const override { return toggledOn_; }
    void CollectPassiveCharAttributes(CharAttributeAccumulator& acc) const override;
    void CollectPassiveSkillAttributes(SkillAttributeAccumulator& acc) const override;
    void CollectPassiveRetaliationAttributes(CombatAttributeAccumulator& acc) const override;
    void CollectPassiveDefenseAttributes(CombatAttributeAccumulator& acc) const override;
    void CollectPassiveRacialBonusDefense(const std::vector<std::string>& races,
                                          RacialBonus_Defense& bonus) const override;
    void TargetResult(Character& owner, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                      unsigned int seed, unsigned int weaponId, bool flag) override;
    void StopSkill(Character& character) override;
    void ReceiveActiveUpdate(Character& character, const SkillActiveState& state, bool fromOtherSide) override;
    void ActivateNow(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;

    bool IsToggledOn() const { return toggledOn_; }
    int32_t GetOnHitCooldown() const { return cooldownRemaining_; }
    // Foes leave this list as the wave reaches them; it is empty when no wave is travelling.
    const std::vector<uint32_t>& GetPendingTargets() const { return pending_; }

protected:
    virtual void CreateVisualEffect(const WorldCoords& coords, float radius, int time);

private:
    bool toggledOn_ = false;
    int32_t cooldownRemaining_ = 0;
    // Milliseconds since the wave began. This starting value is not used, because OnHitActivation
    // resets it before it fills the pending list.
    int32_t elapsed_ = 1;
    // Milliseconds the front needs per unit of distance; zero or less means the whole wave hits at
    // the next update.
    int32_t expansionTime_ = 1;
    // Where the owner stood when hit; distances to foes are measured from here.
    WorldVec3 centre_;
    std::vector<uint32_t> pending_;
};

}  // namespace GAME
