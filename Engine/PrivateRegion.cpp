#include "Engine/PrivateRegion.h"

#include "Engine/Entity.h"
#include "Engine/World.h"

namespace GAME {

// A world of one region: the world's own bookkeeping keeps each entity's
// region, its first update and its removal on destruction in step.
PrivateRegion::PrivateRegion(uint32_t id) : world_(std::make_unique<World>()) {
    region_ = world_->AddRegion(id, IntVec3{}, "PrivateRegion");
}

PrivateRegion::~PrivateRegion() = default;

bool PrivateRegion::AddEntity(Entity* entity, const Coords& coords) {
    if (!entity) return false;
    // Out of the world that holds it first (a world's removal hands the
    // entity to its own world), so it stands in one place only.
    if (entity->IsInWorld() && !Contains(entity)) world_->RemoveEntity(entity);
    return world_->AddEntity(entity, WorldCoords(region_, coords));
}

void PrivateRegion::RemoveEntity(Entity* entity) {
    if (Contains(entity)) world_->RemoveEntity(entity);
}

bool PrivateRegion::Contains(const Entity* entity) const {
    return entity && entity->GetRegion() == region_ && entity->IsInWorld();
}

size_t PrivateRegion::GetNumEntities() const { return world_->GetNumEntities(); }

void PrivateRegion::Update(int frameTimeMs) { world_->UpdateEntities(frameTimeMs); }

unsigned PrivateRegion::GetNumUpdates() const { return world_->GetFrameCount(); }

}  // namespace GAME
