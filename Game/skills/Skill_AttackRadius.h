#pragma once
// Area attacks of the spell family: a ring that expands from the caster and
// hits each foe once as it reaches it, and a lightning strike that hits every
// foe near its point when the bolt arrives.
#include <vector>

#include "Engine/Region.h"
#include "Game/skills/SkillActivatedSpell.h"

namespace GAME {

class Skill_AttackRadius : public SkillActivatedSpell {
    GAME_DECLARE_CLASS()
public:
    Skill_AttackRadius();

    // Hits the pending foes the ring has reached (controlling machine).
    void Update(Character& character, int milliseconds) override;
    // Unavailable while the ring grows.
    bool SetAvailability(bool ignoreMana, bool ignoreCooldown) override;
    void TargetResult(Character& attacker, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                      unsigned int seed, unsigned int weaponId, bool flag) override;
    // No target needed.
    bool GetValidTarget(const Character& character, uint32_t& target, const WorldVec3& point, bool useCasterPosition,
                        float radius) const override;
    // The cast's cost and visual on every machine.
    void ReceiveActiveUpdate(Character& character, const SkillActiveState& state, bool quiet) override;
    // Starts the ring at the caster with every foe within its full radius pending.
    void ActivateNow(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;

    const std::vector<uint32_t>& GetPendingTargets() const { return pending_; }
    int GetExpansionTime() const { return expansionTime_; }
    float GetFullRadius() const { return fullRadius_; }

protected:
    virtual void CreateVisualEffect(const WorldCoords& coords, float radius, int time);

private:
    int32_t elapsed_ = 0;
    int32_t expansionTime_ = 1;  // milliseconds per unit of radius
    float fullRadius_ = 0;
    WorldVec3 centre_;
    std::vector<uint32_t> pending_;
};

class Skill_AttackRadiusLightning : public SkillActivatedSpell {
    GAME_DECLARE_CLASS()
public:
    Skill_AttackRadiusLightning();

    // Strikes when the bolt arrives, after 5000 ms, or at once without one.
    void Update(Character& character, int milliseconds) override;
    bool SetAvailability(bool ignoreMana, bool ignoreCooldown) override;
    // Launches the bolt and keeps the list until it strikes.
    void TargetResult(Character& attacker, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                      unsigned int seed, unsigned int targetId, bool flag) override;
    void ActivateNow(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;

    uint32_t GetLightningId() const { return lightningId_; }
    const std::vector<uint32_t>& GetWaitingTargets() const { return targets_; }

protected:
    virtual void CreateVisualEffect(const WorldCoords& coords);

private:
    void Strike(Character& character);

    WorldVec3 targetPoint_;
    std::vector<uint32_t> targets_;
    uint32_t primaryTarget_ = 0;
    uint32_t lightningId_ = 0;
    WorldCoords strike_;
    uint32_t seed_ = 0;
    int32_t timeout_ = 0;
};

}  // namespace GAME
