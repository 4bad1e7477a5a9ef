#pragma once
// The points that attackers are heading for, so that several spread around a
// target instead of piling onto one point.
#include <cstdint>

#include "Engine/Region.h"

namespace GAME {

class MovementGoalManager {
public:
    // A free point near the desired one for the requester, kept as its goal.
    WorldVec3 GetClosestMovePoint(uint32_t requesterId, float radius, const WorldVec3& desired);
    // Forgets the requester's goal.
    void ReleaseMoveGoal(uint32_t requesterId);
};

}  // namespace GAME
