#include "Game/characters/AnimationSound.h"

namespace GAME {

// The sounds arrive with the characters' sounds.
void AnimationSound::AddSound(const Name&, const std::string&, float) {}

bool AnimationSound::PlaySound(Entity&, const Name&, const WorldCoords*) { return false; }

void AnimationSound::PreLoad() {}

}  // namespace GAME
