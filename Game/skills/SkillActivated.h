#pragma once
// The base of every skill used as an action: the protocol the skill manager
// drives from the character's skill action (start, swipe, hit, end, warm-up).
#include "Game/skills/Skill.h"

namespace GAME {

struct TargetLeadingData;

// What a controller must pick before using the skill.
enum SkillTargetType : int32_t {
    SkillTarget_None = 0,
    SkillTarget_Self = 1,
    SkillTarget_Enemy = 2,
    SkillTarget_Friend = 3,
};

class SkillActivated : public Skill {
    GAME_DECLARE_CLASS()
public:
    SkillActivated();

    virtual float GetRunSpeedAcceleration() const { return 0.0f; }
    // True when the action's animation started.
    virtual bool StartAction(Character&, uint32_t /*target*/, const WorldVec3& /*point*/, unsigned int /*seed*/,
                             const TargetLeadingData&) {
        return false;
    }
    virtual void SwipeAction(Character&, const Name& /*event*/, uint32_t /*target*/, const WorldVec3& /*point*/) {}
    virtual void HitAction(Character&, const Name& /*event*/, uint32_t /*target*/, const WorldVec3& /*point*/) {}
    // True when the action is over.
    virtual bool EndAction(Character&) { return true; }
    // True when a warm-up began.
    virtual bool WarmUpStart() { return false; }
    virtual void WarmUpEnd() {}
    virtual void CameraShake() {}
    virtual SkillTargetType GetTargetType() const { return targetType_; }
    virtual void ActivateNow(Character&, const Name& /*event*/, uint32_t /*target*/, const WorldVec3& /*point*/) {
        NotifyUIOnActivate();
    }

protected:
    SkillTargetType targetType_ = SkillTarget_None;
};

}  // namespace GAME
