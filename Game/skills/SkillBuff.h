#pragma once
// A buff object a skill places on a character: who cast it, how long it
// lasts, and how it answers a dispel.
#include "Game/skills/Skill.h"

namespace GAME {

class SkillBuff : public Skill {
    GAME_DECLARE_CLASS()
public:
    SkillBuff();

    // A plain buff ignores both dispels; the beneficial and harmful kinds answer one each.
    virtual void DispelBuff(Character&) {}
    virtual void DispelDeBuff(Character&) {}

    void SetCasterId(uint32_t id) { casterId_ = id; }
    uint32_t GetCasterId() const { return casterId_; }
    // Sets the remaining and the total time (milliseconds; 0: untimed).
    void SetTimeToLive(int32_t milliseconds) {
        remainingTime_ = milliseconds;
        totalTime_ = milliseconds;
    }
    int32_t GetRemainingTime() const { return remainingTime_; }
    int32_t GetTotalTime() const { return totalTime_; }
    bool IsTimed() const { return totalTime_ > 0; }

protected:
    virtual void InitializeBuff() {}

private:
    uint32_t casterId_ = 0;
    int32_t remainingTime_ = 0;
    int32_t totalTime_ = 0;
};

}  // namespace GAME
