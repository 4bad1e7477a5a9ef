#include "Game/characters/AnimationSet.h"

namespace GAME {

// The animations themselves arrive with the animation records.
bool AnimationSet::PlayAnimation(Actor&, AnimationSet_Type, const Name&, float, bool, unsigned int) const {
    return false;
}

bool AnimationSet::HandleAnimationCallback(Actor&, const Name&) const { return false; }

void AnimationSet::PreLoad() {}

}  // namespace GAME
