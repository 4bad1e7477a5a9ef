/*
 * Defines the class records of four entity classes, plus the load counting, logging and removal
 * that three of them need.
 */
#include "Engine/EngineRoots.h"

#include "Engine/Engine.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Engine/Tile.h"

namespace GAME {

GAME_DEFINE_CLASS(Light, Entity)
GAME_DEFINE_CLASS(ChaosBeam, Entity)
GAME_DEFINE_CLASS(LineEffect, Entity)
GAME_DEFINE_CLASS(Tile, Actor)

void Light::Load(const LoadTable& table) {
    Entity::Load(table);
    ++loads_;
}

void ChaosBeam::Liberate() {
    // The world is asked only for a beam that is in it; the beam leaves the world before its
    // destruction is requested.
    if (IsInWorld()) gEngine->GetWorld()->RemoveEntity(this);
    GAME::Objects().DestroyObjectEx(this, "Engine/ChaosBeam", __LINE__);
}

void LineEffect::LogInfo() const {
    gEngine->Log(0, "LineEffect %u: %zu strips, elapsed %d ms, progress %g", GetObjectId(), strips_.size(), elapsedMs_,
                 static_cast<double>(progress_));
}

}  // namespace GAME
