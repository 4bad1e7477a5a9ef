#pragma once
// A buff cast on another character (or on every friend around when the
// record gives a target radius), with a one-time bonus.
#include <string>

#include "Game/skills/SkillActivatedBuff.h"

namespace GAME {

class Skill_BuffOther : public SkillActivatedBuffOther {
    GAME_DECLARE_CLASS()
public:
    Skill_BuffOther();

    // The profile, levels and effects come from the "buffSkillName" record.
    void Load(const LoadTable& table) override;
    bool IsRepeatable() const override { return false; }
    // A character that does not carry the buff yet.
    bool IsValidTarget(uint32_t id) const override;
    void ActivateNow(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;
    // The buff for the active duration and the bonus to each character reported.
    void TargetResult(Character& caster, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                      unsigned int seed, unsigned int targetId, bool first) override;

    const std::string& GetBuffName() const { return buffName_; }

private:
    std::string buffName_;
};

}  // namespace GAME
