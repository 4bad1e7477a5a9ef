#include "Game/characters/CharacterMovementManager.h"

namespace GAME {

// Paths arrive with the characters' movement.
void CharacterMovementManager::Reset() {}

void CharacterMovementManager::DebugRender() {}

}  // namespace GAME
