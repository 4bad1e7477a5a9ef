#pragma once
// The points that attackers are heading for, so that several spread around a
// target instead of piling onto one point.
#include <cstdint>
#include <vector>

#include "Engine/Region.h"

namespace GAME {

class MovementGoalManager {
public:
    struct MoveGoal {
        uint32_t ownerId = 0;
        WorldVec3 point;
    };

    // A free point of that radius near the desired one for the requester,
    // kept as its goal in place of its previous one.
    WorldVec3 GetClosestMovePoint(uint32_t requesterId, float radius, const WorldVec3& desired);
    // Forgets the requester's first goal.
    void ReleaseMoveGoal(uint32_t requesterId);
    const std::vector<MoveGoal>& GetGoals() const { return goals_; }

private:
    std::vector<MoveGoal> goals_;
};

}  // namespace GAME
