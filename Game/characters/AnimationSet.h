#pragma once
// A character's animations for one weapon style, by animation type, played on
// its actor.
#include <cstdint>

namespace GAME {

class Actor;
class Name;

enum AnimationSet_Type : int32_t {
    AnimationSet_None = 0,
    AnimationSet_AttackIdle = 1,
    AnimationSet_IdleTransition = 2,
    AnimationSet_LongIdle = 3,
    AnimationSet_Fidget = 4,
    AnimationSet_Run = 5,
    AnimationSet_Walk = 6,
    AnimationSet_Pickup = 7,
    AnimationSet_PassItem = 8,
    AnimationSet_Chat = 9,
    AnimationSet_Stun = 10,
    AnimationSet_CriticalHit = 11,
    AnimationSet_Die = 12,
    AnimationSet_BuffSelf = 13,
    AnimationSet_BuffOther = 14,
    AnimationSet_SpellCast = 15,
    AnimationSet_Attack = 16,
    AnimationSet_Special = 17,
    AnimationSet_Spawn = 18,
    AnimationSet_Respawn = 19,
    AnimationSet_BeginMount = 20,
    AnimationSet_Mount = 21,
    AnimationSet_Dismount = 22,
    AnimationSet_EndDismount = 23,
    AnimationSet_AttTurnRight90 = 24,
    AnimationSet_AttTurnLeft90 = 25,
    AnimationSet_AttTurnRight180 = 26,
    AnimationSet_AttTurnLeft180 = 27,
    AnimationSet_TurnRight90 = 28,
    AnimationSet_TurnLeft90 = 29,
    AnimationSet_TurnRight180 = 30,
    AnimationSet_TurnLeft180 = 31,
};
constexpr int kNumAnimationSetTypes = 32;

class AnimationSet {
public:
    AnimationSet() = default;
    virtual ~AnimationSet() = default;
    AnimationSet(const AnimationSet&) = delete;
    AnimationSet& operator=(const AnimationSet&) = delete;

    // Plays the type's animation; false when the set has none.
    bool PlayAnimation(Actor& actor, AnimationSet_Type type, const Name& reference, float speed, bool loop,
                       unsigned int count) const;
    // True when the current animation takes the event for itself.
    bool HandleAnimationCallback(Actor& actor, const Name& event) const;
    void PreLoad();
    // The current type becomes None.
    void Cancel() { currentType_ = AnimationSet_None; }
    AnimationSet_Type GetCurrentType() const { return currentType_; }

private:
    mutable AnimationSet_Type currentType_ = AnimationSet_None;
};

}  // namespace GAME
