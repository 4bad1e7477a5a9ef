/*
 * Defines the barrier's class information, with AmbientCharacter as its parent class.
 */
#include "Game/characters/DynamicBarrier.h"

namespace GAME {

GAME_DEFINE_CLASS(DynamicBarrier, AmbientCharacter)

}  // namespace GAME
