#pragma once
// A secondary aura: while its primary is active, the friends around the place
// where the primary fired get the instant bonus once and then a short buff
// renewed every second.
#include <cstdint>
#include <string>

#include "Engine/Region.h"
#include "Game/skills/SkillSecondary.h"

namespace GAME {

class SkillSecondary_BuffRadius : public SkillSecondary {
    GAME_DECLARE_CLASS()
public:
    SkillSecondary_BuffRadius();

    // The profile, levels and effects come from the "buffSkillName" record.
    void Load(const LoadTable& table) override;
    // Renews the buff every pulse while active, on the controlling machine.
    void Update(Character& character, int milliseconds) override;
    // Instant: the bonus and the secondary skills; else the buff for 1500 ms.
    void TargetResult(Character& caster, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                      unsigned int seed, unsigned int value, bool instant) override;
    void StopSkill(Character& character) override;
    void ReceiveActiveUpdate(Character& character, const SkillActiveState& state, bool transition) override;
    void PrimaryActivateNow(Character& character, uint32_t target, const std::vector<uint32_t>& ids,
                            const WorldVec3& point) override;
    void PrimaryStop(Character& character) override;

    const std::string& GetBuffSkillName() const { return buffSkillName_; }
    const WorldVec3& GetCentre() const { return centre_; }
    int32_t GetPulseTimer() const { return pulseTimer_; }

private:
    // The friends within the modifier data's target radius of the point.
    void CollectFriends(const Character& caster, const WorldVec3& point, std::vector<uint32_t>& out) const;
    // False when it was not active.
    bool Deactivate();

    int32_t pulseInterval_ = 1000;
    int32_t buffDuration_ = 1500;
    int32_t pulseTimer_ = 0;
    WorldVec3 centre_;
    std::string buffSkillName_;
};

}  // namespace GAME
