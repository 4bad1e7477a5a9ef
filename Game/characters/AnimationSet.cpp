#include "Game/characters/AnimationSet.h"

#include "Engine/GraphicsAnim.h"

namespace GAME {

namespace {

struct TypeInfo {
    const char* name;
    int priority;
};

constexpr TypeInfo kTypes[kNumAnimationSetTypes] = {
#define GAME_ANIMATION_SET_INFO(value, name, Kind, priority) {#name, priority},
    GAME_ANIMATION_SET_TYPES(GAME_ANIMATION_SET_INFO)
#undef GAME_ANIMATION_SET_INFO
};

bool InRange(AnimationSet_Type type) { return type >= 0 && type < kNumAnimationSetTypes; }

}  // namespace

AnimationSet::AnimationSet() {
#define GAME_ANIMATION_SET_POINT(value, name, Kind, priority) table_[value] = &name##_;
    GAME_ANIMATION_SET_TYPES(GAME_ANIMATION_SET_POINT)
#undef GAME_ANIMATION_SET_POINT
    Spawn_.SetBlendTime(0.0f);
    None_.Add(GraphicsAnim::GetDefaultName(), 1.0f, 0.0f, nullptr);
}

AnimationBase& AnimationSet::GetAnimationBase(AnimationSet_Type type) const {
    return *table_[InRange(type) ? type : AnimationSet_None];
}

bool AnimationSet::PlayAnimation(Actor& actor, AnimationSet_Type type, const Name& reference, float speed, bool loop,
                                 unsigned int count) const {
    if (GetAnimationBase(type).Play(actor, reference, speed, loop, count)) {
        currentType_ = type;
        return true;
    }
    currentType_ = AnimationSet_None;
    GetAnimationBase(AnimationSet_None).Play(actor, reference, speed, loop, count);
    return false;
}

bool AnimationSet::PlayAnimationIfAvailable(Actor& actor, AnimationSet_Type type, const Name& reference, float speed,
                                            bool loop, unsigned int count) const {
    if (!GetAnimationBase(type).Play(actor, reference, speed, loop, count)) return false;
    currentType_ = type;
    return true;
}

bool AnimationSet::HandleAnimationCallback(Actor& actor, const Name& event) const {
    return GetAnimationBase().HandleAnimationCallback(actor, event);
}

void AnimationSet::AdjustAnimation(Actor& actor, float speed) { GetAnimationBase().Adjust(actor, speed); }

bool AnimationSet::SetLastPost(Actor& actor, AnimationSet_Type type) { return GetAnimationBase(type).SetLastPose(actor); }

bool AnimationSet::SetAnimationPose(Actor& actor, AnimationSet_Type type, int frame) {
    return GetAnimationBase(type).SetPose(actor, frame);
}

void AnimationSet::SetAnimationBlendTime(AnimationSet_Type type, float milliseconds) {
    GetAnimationBase(type).SetBlendTime(milliseconds);
}

void AnimationSet::AddAnimation(AnimationSet_Type type, const std::string& file, float speed, float weight,
                                const char* reference) {
    GetAnimationBase(type).Add(file, speed, weight, reference);
}

void AnimationSet::PreLoad() {
    for (int type = 0; type < kNumAnimationSetTypes; ++type) table_[type]->PreLoad(kTypes[type].priority);
}

std::string AnimationSet::GetAnimTypeAsText(AnimationSet_Type type) { return InRange(type) ? kTypes[type].name : ""; }

AnimationSet_Type AnimationSet::GetAnimTextAsType(const std::string& text) {
    for (int type = 0; type < kNumAnimationSetTypes; ++type)
        if (text == kTypes[type].name) return static_cast<AnimationSet_Type>(type);
    return AnimationSet_None;
}

int AnimationSet::GetPreLoadPriority(AnimationSet_Type type) { return InRange(type) ? kTypes[type].priority : 0; }

}  // namespace GAME
