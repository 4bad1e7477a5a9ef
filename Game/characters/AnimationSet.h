#pragma once
// A character's animations for one weapon style, by animation type, played on
// its actor.
#include <cstdint>
#include <string>

#include "Game/characters/Animation.h"

namespace GAME {

class Actor;
class GraphicsAnim;
class Name;

// The 32 animation types: (value, name, kind of animation, preload priority).
#define GAME_ANIMATION_SET_TYPES(X)                 \
    X(0, None, AnimationSingle, 1)                  \
    X(1, AttackIdle, AnimationPool, 1)              \
    X(2, IdleTransition, AnimationSingle, 1)        \
    X(3, LongIdle, AnimationSingle, 1)              \
    X(4, Fidget, AnimationPool, 0)                  \
    X(5, Run, AnimationSingle, 1)                   \
    X(6, Walk, AnimationSingle, 1)                  \
    X(7, Pickup, AnimationSingle, 0)                \
    X(8, PassItem, AnimationSingle, 0)              \
    X(9, Chat, AnimationSingle, 0)                  \
    X(10, Stun, AnimationSingle, 0)                 \
    X(11, CriticalHit, AnimationSingle, 0)          \
    X(12, Die, AnimationPool, 1)                    \
    X(13, BuffSelf, AnimationPool, 0)               \
    X(14, BuffOther, AnimationPool, 0)              \
    X(15, SpellCast, AnimationSingle, 0)            \
    X(16, Attack, AnimationPool, 1)                 \
    X(17, Special, AnimationSelected, 0)            \
    X(18, Spawn, AnimationSingle, 1)                \
    X(19, Respawn, AnimationSingle, 1)              \
    X(20, BeginMount, AnimationSingle, 0)           \
    X(21, Mount, AnimationSingle, 0)                \
    X(22, Dismount, AnimationSingle, 0)             \
    X(23, EndDismount, AnimationSingle, 0)          \
    X(24, AttTurnRight90, AnimationSingle, 1)       \
    X(25, AttTurnLeft90, AnimationSingle, 1)        \
    X(26, AttTurnRight180, AnimationSingle, 1)      \
    X(27, AttTurnLeft180, AnimationSingle, 1)       \
    X(28, TurnRight90, AnimationSingle, 1)          \
    X(29, TurnLeft90, AnimationSingle, 1)           \
    X(30, TurnRight180, AnimationSingle, 1)         \
    X(31, TurnLeft180, AnimationSingle, 1)

#define GAME_ANIMATION_SET_ENUM(value, name, Kind, priority) AnimationSet_##name = value,
enum AnimationSet_Type : int32_t { GAME_ANIMATION_SET_TYPES(GAME_ANIMATION_SET_ENUM) };
#undef GAME_ANIMATION_SET_ENUM
constexpr int kNumAnimationSetTypes = 32;

class AnimationSet {
public:
    // Every type empty but None, which holds the engine's default animation;
    // Spawn blends in at once.
    AnimationSet();
    virtual ~AnimationSet() = default;
    AnimationSet(const AnimationSet&) = delete;
    AnimationSet& operator=(const AnimationSet&) = delete;

    // Plays the type's animation, which becomes the current type. When it
    // cannot, the current type becomes None, None plays with the same
    // arguments, and the result is false.
    bool PlayAnimation(Actor& actor, AnimationSet_Type type, const Name& reference, float speed, bool loop,
                       unsigned int count) const;
    // The same without the fallback: a failure changes nothing.
    bool PlayAnimationIfAvailable(Actor& actor, AnimationSet_Type type, const Name& reference, float speed, bool loop,
                                  unsigned int count) const;
    // True when the current animation takes the event for itself.
    bool HandleAnimationCallback(Actor& actor, const Name& event) const;
    void AdjustAnimation(Actor& actor, float speed);
    bool SetLastPost(Actor& actor, AnimationSet_Type type);
    bool SetAnimationPose(Actor& actor, AnimationSet_Type type, int frame);
    int GetLength(AnimationSet_Type type) const { return GetAnimationBase(type).GetLength(); }
    int GetFrameRate(AnimationSet_Type type) const { return GetAnimationBase(type).GetFrameRate(); }
    float GetAnimSpeed(AnimationSet_Type type) const { return GetAnimationBase(type).GetAnimSpeed(); }
    void SetAnimationBlendTime(AnimationSet_Type type, float milliseconds);
    bool DoesAnimationExist(AnimationSet_Type type) const { return !GetAnimationBase(type).IsEmpty(); }
    void AddAnimation(AnimationSet_Type type, const std::string& file, float speed, float weight,
                      const char* reference);
    // Each type at its priority.
    void PreLoad();
    // The current type becomes None.
    void Cancel() { currentType_ = AnimationSet_None; }
    AnimationSet_Type GetCurrentType() const { return currentType_; }
    // What a type holds (None's for a type outside 0..31).
    const AnimationBase& GetAnimations(AnimationSet_Type type) const { return GetAnimationBase(type); }
    // The animation the current type plays (or played last); null for none.
    const GraphicsAnim* GetCurrentAnimation() const { return GetAnimationBase().GetAnimation(); }

    bool IsMounted() const { return mounted_; }
    void SetMountedAnimations() { mounted_ = true; }
    void SetDismountedAnimations() { mounted_ = false; }

    // The type's name; "" outside 0..31.
    static std::string GetAnimTypeAsText(AnimationSet_Type type);
    // The type of that exact name; None for any other text.
    static AnimationSet_Type GetAnimTextAsType(const std::string& text);
    // The preload priority of a type (0 outside 0..31).
    static int GetPreLoadPriority(AnimationSet_Type type);

private:
    // A type outside 0..31 gives None.
    AnimationBase& GetAnimationBase(AnimationSet_Type type) const;
    AnimationBase& GetAnimationBase() const { return GetAnimationBase(currentType_); }

    bool mounted_ = false;
    mutable AnimationSet_Type currentType_ = AnimationSet_None;
    // Playing through a const set still advances its animations (a pool's
    // draw, an entry's play count): the table reaches them.
    AnimationBase* table_[kNumAnimationSetTypes] = {};
#define GAME_ANIMATION_SET_MEMBER(value, name, Kind, priority) Kind name##_;
    GAME_ANIMATION_SET_TYPES(GAME_ANIMATION_SET_MEMBER)
#undef GAME_ANIMATION_SET_MEMBER
};

}  // namespace GAME
