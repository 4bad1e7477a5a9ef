#include "Game/controllers/ControllerMonster.h"

namespace GAME {

GAME_DEFINE_CLASS(ControllerMonster, ControllerAI)

SkillUseRange StringToSkillUseRange(const std::string& text) {
    if (text == "ShortRange") return SkillUseRange_Short;
    if (text == "MediumRange") return SkillUseRange_Medium;
    if (text == "LongRange") return SkillUseRange_Long;
    return SkillUseRange_Any;
}

void ControllerMonster::SetSpecialAttack(int index, uint32_t skillId, int timeout, int delay, uint32_t chance,
                                         SkillUseRange range) {
    SpecialAttack& attack = specialAttacks_[index];
    attack.skillId = skillId;
    attack.timeout = timeout;
    attack.delay = delay;
    attack.chance = chance;
    attack.range = range;
    attack.delayCountdown = 0;
    attack.timeoutCountdown = timeout;
}

const ControllerMonster::SpecialAttack& ControllerMonster::GetSpecialAttack(int index) const {
    static const SpecialAttack kNone;
    return index >= 0 && index < kNumSpecialAttacks ? specialAttacks_[index] : kNone;
}

void ControllerMonster::SetSkillRanges(float shortMin, float shortMax, float mediumMin, float mediumMax,
                                       float longMin, float longMax) {
    shortRange_[0] = shortMin;
    shortRange_[1] = shortMax;
    mediumRange_[0] = mediumMin;
    mediumRange_[1] = mediumMax;
    longRange_[0] = longMin;
    longRange_[1] = longMax;
}

}  // namespace GAME
