#pragma once
// The points that attackers are heading for, so that several spread around a
// target instead of piling onto one point.
#include <cstdint>
#include <vector>

#include "Engine/Region.h"
#include "Engine/SingletonManager.h"

namespace GAME {

class ContextSlot;

class MovementGoalManager : public ManagedSingleton {
public:
    struct MoveGoal {
        uint32_t ownerId = 0;
        WorldVec3 point;
    };

    MovementGoalManager() = default;
    ~MovementGoalManager() override;
    MovementGoalManager(const MovementGoalManager&) = delete;
    MovementGoalManager& operator=(const MovementGoalManager&) = delete;

    // The active machine's: made on first use, ended with its engine (each
    // machine's goals lie in its own world).
    static MovementGoalManager& Get();
    static void Destroy();

    // A free point of that radius near the desired one for the requester,
    // kept as its goal in place of its previous one.
    WorldVec3 GetClosestMovePoint(uint32_t requesterId, float radius, const WorldVec3& desired);
    // Forgets the requester's first goal.
    void ReleaseMoveGoal(uint32_t requesterId);
    const std::vector<MoveGoal>& GetGoals() const { return goals_; }

private:
    static MovementGoalManager* singleton;
    static ContextSlot singletonSlot;

    std::vector<MoveGoal> goals_;
};

}  // namespace GAME
