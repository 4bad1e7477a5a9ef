#pragma once
// A beam from the caster's hand that grows to its target, hits it when the
// head arrives (within the record's maximum distance), then withdraws.
#include <string>

#include "Engine/Region.h"
#include "Game/skills/SkillActivatedSpell.h"

namespace GAME {

class Skill_AttackSpellChaos : public SkillActivatedSpell {
    GAME_DECLARE_CLASS()
public:
    enum BeamState : int32_t { Idle = 0, Requested = 1, Start = 2, HeadTravelling = 3, Withdrawing = 4, Ending = 5 };

    Skill_AttackSpellChaos();

    void Load(const LoadTable& table) override;
    // Runs the beam's states.
    void Update(Character& character, int milliseconds) override;
    bool SetAvailability(bool ignoreMana, bool ignoreCooldown) override;
    // An empty list starts the beam; a list is its hit.
    void TargetResult(Character& attacker, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                      unsigned int seed, unsigned int targetId, bool flag) override;
    void StopSkill(Character& character) override;
    // A foe only.
    bool GetValidTarget(const Character& character, uint32_t& target, const WorldVec3& point, bool useCasterPosition,
                        float radius) const override;
    void ActivateNow(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;

    BeamState GetBeamState() const { return state_; }
    float GetHead() const { return head_; }
    float GetTail() const { return tail_; }
    uint32_t GetBeamId() const { return beamId_; }
    uint32_t GetTargetId() const { return targetId_; }

private:
    void ReleaseBeam();

    uint32_t targetId_ = 0;
    WorldVec3 endPoint_;
    BeamState state_ = Idle;
    float head_ = 0, tail_ = 0;
    float maxDistance_ = 0, headVelocity_ = 0, tailVelocity_ = 0;
    std::string beamRecord_;
    uint32_t beamId_ = 0;
};

}  // namespace GAME
