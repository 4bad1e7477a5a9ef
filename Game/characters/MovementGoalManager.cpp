#include "Game/characters/MovementGoalManager.h"

namespace GAME {

// Goals arrive with the characters' movement; until then every requester gets its point.
WorldVec3 MovementGoalManager::GetClosestMovePoint(uint32_t, float, const WorldVec3& desired) { return desired; }

void MovementGoalManager::ReleaseMoveGoal(uint32_t) {}

}  // namespace GAME
