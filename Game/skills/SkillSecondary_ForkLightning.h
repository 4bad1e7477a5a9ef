#pragma once
// Secondary fork lightning: from the point where the primary struck, bolts
// split at once to several foes within the spark gap; each foe is hit as its
// bolt lands.
#include <cstdint>
#include <vector>

#include "Engine/Region.h"
#include "Game/skills/SkillSecondary.h"

namespace GAME {

class SkillSecondary_ForkLightning : public SkillSecondary {
    GAME_DECLARE_CLASS()
public:
    struct ForkInfo {
        uint32_t boltId = 0;
        uint32_t targetId = 0;
        WorldVec3 targetPosition;
        WorldVec3 startPosition;
    };

    SkillSecondary_ForkLightning();

    // Strikes each foe whose bolt landed (or never flew).
    void Update(Character& character, int milliseconds) override;
    // Adds the reported foes to the running fork and sends their bolts.
    void TargetResult(Character& caster, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                      unsigned int seed, unsigned int value, bool flag) override;
    // One roll decides the whole fork on the controlling machine.
    void ActivateNow(Character& character, uint32_t target, const std::vector<uint32_t>& ids,
                     const WorldVec3& point) override;

    const std::vector<ForkInfo>& GetForks() const { return forks_; }

protected:
    // The seeded attack; a fork does not cascade.
    virtual void OnLightningComplete(Character& caster, uint32_t targetId, const WorldVec3& targetPosition,
                                     const WorldVec3& startPosition);

    std::vector<ForkInfo> forks_;
    uint32_t seed_ = 0;
};

}  // namespace GAME
