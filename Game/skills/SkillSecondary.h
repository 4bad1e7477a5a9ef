#pragma once
// A skill fired together with the primary skill it hangs under: it hears the
// primary's activation, its landed result and its stop, and cascades each to
// its own secondary skills.
#include <cstdint>
#include <vector>

#include "Game/skills/Skill.h"

namespace GAME {

class RandomUniform;
class SkillServicesBase;

class SkillSecondary : public Skill {
    GAME_DECLARE_CLASS()
public:
    SkillSecondary();

    // The primary fired: cascades to this skill's own secondary skills.
    virtual void PrimaryActivateNow(Character& character, uint32_t target, const std::vector<uint32_t>& ids,
                                    const WorldVec3& point);
    // The primary's attack landed: tells the host's interface.
    virtual void ActivateNow(Character& character, uint32_t target, const std::vector<uint32_t>& ids,
                             const WorldVec3& point);
    virtual void PrimaryStop(Character& character);

    bool IsActive() const { return active_; }

protected:
    // Null where this machine does not control the character.
    SkillServicesBase* Services() const;
    // The low 16 bits of the shared generator's seed, as the reports carry it.
    static unsigned int NewSeed();
    // Enabled and on the controlling machine: the deciding side.
    SkillServicesBase* DecidingServices() const { return IsSkillEnabled() ? Services() : nullptr; }
    // One attack on the target from gen, its body thrown from `from`.
    void AttackTarget(Character& caster, Character& target, RandomUniform& gen, const WorldCoords& from) const;
    // A bolt of the level's lightning record from one point to the other, in
    // the world; 0 without a record or when the world refuses it.
    uint32_t CreateBolt(const WorldVec3& from, const WorldVec3& to, bool pauseAtTarget) const;
    // The point a bolt aims at on the character.
    static WorldVec3 StrikePoint(const Character& target);

    bool active_ = false;
};

}  // namespace GAME
