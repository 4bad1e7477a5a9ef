#pragma once
// Secondary chains that hop from the primary's target to the next creature
// within the spark gap, one hop per frame: lightning through foes, bonuses
// through friends. Every hop waits for its bolt to strike.
#include <cstdint>
#include <vector>

#include "Engine/Region.h"
#include "Game/skills/SkillSecondary.h"

namespace GAME {

// The hops of one chain and the bolts that travel them.
class SecondaryChain {
public:
    struct Link {
        uint32_t boltId = 0;
        uint32_t targetId = 0;
        bool done = false;
        WorldVec3 targetPosition;
        WorldVec3 startPosition;
    };

    // The hops from start: one draw in [0, 100] per hop, a failed roll skips
    // it; each pick among the creatures within gap of the last one.
    static void PickHops(const Character& caster, uint32_t id, const std::vector<uint32_t>& targets,
                         const WorldVec3& start, bool friends, float gap, float chance, int count,
                         std::vector<uint32_t>& chain);
    // False while a chain still grows or decays.
    bool Begin(const WorldVec3& start, const std::vector<uint32_t>& ids, uint32_t seed);
    // Releases every bolt and forgets the links.
    void Decay();

    const std::vector<Link>& GetLinks() const { return links_; }
    bool IsFinished() const { return finished_; }
    const WorldVec3& GetStart() const { return start_; }
    uint32_t GetSeed() const { return seed_; }

private:
    friend class SecondaryChainGrowth;
    std::vector<Link> links_;
    WorldVec3 start_;
    bool finished_ = false;
    uint32_t seed_ = 0;
};

class SkillSecondary_ChainLightning : public SkillSecondary {
    GAME_DECLARE_CLASS()
public:
    SkillSecondary_ChainLightning();

    // Grows the chain one hop, or decays it once it is finished.
    void Update(Character& character, int milliseconds) override;
    // Ignored while a chain exists.
    void TargetResult(Character& caster, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                      unsigned int seed, unsigned int value, bool flag) override;
    // Decides the hops on the controlling machine.
    void ActivateNow(Character& character, uint32_t target, const std::vector<uint32_t>& ids,
                     const WorldVec3& point) override;

    const SecondaryChain& GetChain() const { return chain_; }

    // A bolt struck: the seeded attack, then this skill's own secondary skills.
    virtual void OnLightningComplete(Character& caster, uint32_t targetId, const WorldVec3& targetPosition,
                                     const WorldVec3& startPosition);

protected:
    void Grow(Character& caster);

    SecondaryChain chain_;
};

class SkillSecondary_ChainBonus : public SkillSecondary {
    GAME_DECLARE_CLASS()
public:
    SkillSecondary_ChainBonus();

    void Update(Character& character, int milliseconds) override;
    void TargetResult(Character& caster, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                      unsigned int seed, unsigned int value, bool flag) override;
    void ActivateNow(Character& character, uint32_t target, const std::vector<uint32_t>& ids,
                     const WorldVec3& point) override;

    const SecondaryChain& GetChain() const { return chain_; }

    // The bonus reached its friend, then this skill's own secondary skills.
    virtual void OnLightningComplete(Character& caster, uint32_t targetId, const WorldVec3& targetPosition,
                                     const WorldVec3& startPosition);

protected:
    void Grow(Character& caster);

    SecondaryChain chain_;
};

}  // namespace GAME
