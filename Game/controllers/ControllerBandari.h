#pragma once
// The controller of the Bandari boss: it fights as an ordinary monster but,
// each time its life falls below the next of a series of thresholds, casts
// its teleport onto the next of its designer-placed teleport points and sets
// that point's terracotta warriors marching.
#include <cstdint>
#include <vector>

#include "Engine/UniqueId.h"
#include "Game/controllers/ControllerMonster.h"

namespace GAME {

class ControllerBandari : public ControllerMonster {
    GAME_DECLARE_CLASS()
public:
    // The monster's set-up, then the teleport points of the boss's "Bandari" group.
    void PostParentAttached() override;
    // The states, then the life the boss starts with.
    void InitialUpdate() override;
    // The monster's update, then a teleport once life falls below the next threshold.
    void Update(int milliseconds) override;
    // The teleport skill has arrived: the next teleport is allowed from the new home.
    void Teleported(const WorldCoords& where) override;
    // An enemy that comes close makes the boss teleport while points remain.
    bool ClosestEnemyFoundOverride(uint32_t enemyId, float distance) override;
    bool ShouldAlwaysLookForClosestEnemy() const override { return true; }

    const std::vector<UniqueId>& GetTeleportPoints() const { return teleportPoints_; }
    int GetNextPoint() const { return nextPoint_; }
    bool IsTeleportAllowed() const { return teleportAllowed_; }
    float GetStartLife() const { return startLife_; }

private:
    // Marches the point's warriors and casts the teleport onto the point;
    // false (nothing changed) when the point or its warriors are missing.
    bool TeleportToNextPoint();

    std::vector<UniqueId> teleportPoints_;
    int32_t nextPoint_ = 0;
    bool teleportAllowed_ = true;
    float startLife_ = 0.0f;
};

}  // namespace GAME
