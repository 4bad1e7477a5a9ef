#include "Game/characters/MovementGoalManager.h"

#include <algorithm>
#include <memory>

#include "Engine/EngineContext.h"
#include "Engine/ObjectManager.h"
#include "Engine/Path.h"
#include "Game/characters/Character.h"

namespace GAME {

MovementGoalManager* MovementGoalManager::singleton = nullptr;
ContextSlot MovementGoalManager::singletonSlot(&MovementGoalManager::singleton);

namespace {
// The module's copy dies with the module even when the engine outlives it.
struct GoalsUnloadGuard {
    ~GoalsUnloadGuard() { MovementGoalManager::Destroy(); }
} goalsUnloadGuard;
}  // namespace

MovementGoalManager& MovementGoalManager::Get() {
    if (!singleton) {
        singleton = new MovementGoalManager();
        if (SingletonManager* manager = SingletonManager::Get()) manager->Register(singleton);
    }
    return *singleton;
}

void MovementGoalManager::Destroy() { delete singleton; }

MovementGoalManager::~MovementGoalManager() {
    if (singleton != this) return;
    if (SingletonManager* manager = SingletonManager::Get()) manager->Unregister(this);
    singleton = nullptr;
}

WorldVec3 MovementGoalManager::GetClosestMovePoint(uint32_t requesterId, float radius, const WorldVec3& desired) {
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    goals_.erase(std::remove_if(goals_.begin(), goals_.end(),
                                [&](const MoveGoal& goal) {
                                    auto* owner = objects.GetObject<Character>(goal.ownerId);
                                    return !owner || !owner->IsAlive() || goal.ownerId == requesterId ||
                                           !goal.point.GetRegion();
                                }),
                 goals_.end());
    std::vector<std::unique_ptr<DynamicObstacle>> obstacles;
    for (const MoveGoal& goal : goals_) {
        if (goal.point.GetRegion() != desired.GetRegion() || (goal.point - desired).LengthSquared() >= 20.0f) continue;
        auto* owner = objects.GetObject<Character>(goal.ownerId);
        obstacles.push_back(std::make_unique<DynamicObstacle>(owner->GetRegion(), owner->GetRegionBoundingSphere()));
        obstacles.back()->Attach();
    }
    WorldVec3 result = desired;
    if (!obstacles.empty()) {
        std::vector<WorldVec3> points;
        PathFinder::FillPointSet(desired, {radius}, points);
        if (!points.empty() && points.front().GetRegion()) result = points.front();
        obstacles.clear();
    }
    goals_.push_back({requesterId, result});
    return result;
}

void MovementGoalManager::ReleaseMoveGoal(uint32_t requesterId) {
    auto it = std::find_if(goals_.begin(), goals_.end(), [&](const MoveGoal& g) { return g.ownerId == requesterId; });
    if (it != goals_.end()) goals_.erase(it);
}

}  // namespace GAME
