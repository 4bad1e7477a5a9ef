#pragma once
// Auras: a named buff given every second to everyone around the caster (for
// the active duration or until switched off), and self buffs that attack
// the foes around every second while on.
#include <string>

#include "Game/skills/SkillActivatedBuff.h"

namespace GAME {

class SkillServicesBase;

class Skill_BuffRadius : public SkillActivatedBuffSelf {
    GAME_DECLARE_CLASS()
public:
    Skill_BuffRadius();

    // The profile, levels and effects come from the "buffSkillName" record.
    void Load(const LoadTable& table) override;
    void Update(Character& character, int milliseconds) override;
    void ReceiveActiveUpdate(Character& character, const SkillActiveState& state, bool quiet) override;
    bool HasIconDisplay(unsigned int) const override { return on_ && debuff_; }
    bool IsTrackable(unsigned int) const override { return on_; }
    bool TrackableTimed(unsigned int) const override { return true; }
    int TrackableRemainingTime(unsigned int) const override { return remainingTime_; }
    int TrackableTotalTime(unsigned int) const override { return totalTime_; }
    bool IsRepeatable() const override { return false; }
    void StopSkill(Character& character) override;
    // Only the penalties: the bonuses go to the buffed characters.
    void CollectPassiveCharAttributes(CharAttributeAccumulator& acc) const override;
    void ActivateNow(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;
    // First report: the one-time bonus and the secondary skills; each pulse
    // after it: the buff for 1500 ms.
    void TargetResult(Character& caster, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                      unsigned int seed, unsigned int targetId, bool first) override;

    bool IsOn() const { return on_; }
    bool IsDebuff() const { return debuff_; }
    const std::string& GetBuffName() const { return buffName_; }

protected:
    // Ends the aura when its time is spent or its weapon no longer qualifies.
    virtual void UpdateSkillController(SkillServicesBase* services, int milliseconds);
    // The characters in "skillTargetRadius": friends, or foes for a debuff.
    void CollectTargets(const Character& caster, std::vector<uint32_t>& out) const;
    void SendOff(SkillServicesBase* services);

    int32_t totalTime_ = 0;
    int32_t pulsePeriod_ = 1000;
    int32_t buffTimeToLive_ = 1500;
    bool on_ = false;
    int32_t remainingTime_ = 0;
    int32_t pulseCountdown_ = 0;
    std::string buffName_;
    bool debuff_ = false;
};

class Skill_BuffRadiusToggled : public Skill_BuffRadius {
    GAME_DECLARE_CLASS()
public:
    Skill_BuffRadiusToggled();

    bool TrackableTimed(unsigned int) const override { return false; }
    void ActivateNow(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;

protected:
    // Only the weapon test: a toggled aura has no time.
    void UpdateSkillController(SkillServicesBase* services, int milliseconds) override;
};

class Skill_BuffAttackRadiusToggled : public SkillActivatedBuffSelf {
    GAME_DECLARE_CLASS()
public:
    Skill_BuffAttackRadiusToggled();

    void Update(Character& character, int milliseconds) override;
    bool IsTrackable(unsigned int) const override { return on_; }
    bool IsRepeatable() const override { return false; }
    void CollectPassiveCharAttributes(CharAttributeAccumulator& acc) const override;
    void CollectPassiveSkillAttributes(SkillAttributeAccumulator& acc) const override;
    void CollectPassiveRetaliationAttributes(CombatAttributeAccumulator& acc) const override;
    void CollectPassiveDefenseAttributes(CombatAttributeAccumulator& acc) const override;
    void CollectPassiveRacialBonusDefense(const std::vector<std::string>& races,
                                          RacialBonus_Defense& bonus) const override;
    // Attacks every character reported.
    void TargetResult(Character& caster, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                      unsigned int seed, unsigned int targetId, bool first) override;
    void StopSkill(Character& character) override;
    void ReceiveActiveUpdate(Character& character, const SkillActiveState& state, bool quiet) override;
    void ActivateNow(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;

    bool IsOn() const { return on_; }

protected:
    int32_t pulsePeriod_ = 1000;
    bool on_ = false;
    int32_t remainingTime_ = 0;
    int32_t pulseCountdown_ = 0;
};

class Skill_BuffAttackRadiusDuration : public Skill_BuffAttackRadiusToggled {
    GAME_DECLARE_CLASS()
public:
    Skill_BuffAttackRadiusDuration();

    void Update(Character& character, int milliseconds) override;
    void ActivateNow(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;
    bool TrackableTimed(unsigned int) const override { return true; }
    int TrackableRemainingTime(unsigned int) const override { return remainingTime_; }
    int TrackableTotalTime(unsigned int) const override { return totalTime_; }

private:
    int32_t totalTime_ = 0;
};

}  // namespace GAME
