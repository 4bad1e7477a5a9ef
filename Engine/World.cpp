#include "Engine/World.h"

#include <algorithm>

#include "Engine/Actor.h"

namespace GAME {

World::World() = default;

World::~World() { Clear(); }

Region* World::AddRegion(uint32_t id, const IntVec3& offset, const std::string& name) {
    if (Region* existing = GetRegion(id)) return existing;
    regions_.push_back(std::make_unique<Region>(id, offset, name));
    return regions_.back().get();
}

Region* World::GetRegion(uint32_t id) const {
    for (const auto& region : regions_)
        if (region->GetId() == id) return region.get();
    return nullptr;
}

void World::AddEntity(Entity* entity, const WorldCoords& coords, bool) {
    if (!entity) return;
    entity->coords_ = coords;
    if (entity->inWorld_) return;
    entity->inWorld_ = true;
    entities_.push_back(entity);
}

void World::RemoveEntity(Entity* entity) {
    if (!entity || !entity->inWorld_) return;
    entity->inWorld_ = false;
    entities_.erase(std::remove(entities_.begin(), entities_.end(), entity), entities_.end());
}

void World::SetCoords(Entity* entity, const WorldCoords& coords) {
    if (entity) entity->coords_ = coords;
}

void World::GetEntitiesInSphere(Region* region, const Sphere& sphere, std::vector<Entity*>& out, bool) const {
    Vec3 centre = WorldVec3(region, sphere.center).ToWorldSpace();
    float r2 = sphere.radius * sphere.radius;
    for (Entity* entity : entities_) {
        Vec3 d = entity->GetPosition().ToWorldSpace() - centre;
        if (d.LengthSquared() <= r2) out.push_back(entity);
    }
}

void World::Update(int frameTimeMs) {
    ++frames_;
    // Entities may leave, be destroyed or be added while others update: walk ids.
    std::vector<uint32_t> ids;
    ids.reserve(entities_.size());
    for (Entity* entity : entities_) ids.push_back(entity->GetObjectId());
    ObjectManager* objects = Singleton<ObjectManager>::Get();
    for (uint32_t id : ids) {
        auto* entity = objects->GetObject<Entity>(id);
        if (!entity || !entity->inWorld_) continue;
        if (!entity->initialUpdateDone_) {
            entity->InitialUpdate();
            entity->initialUpdateDone_ = true;
            if (objects->GetObject(id) != entity || !entity->inWorld_) continue;
        }
        if (auto* actor = dynamic_cast<Actor*>(entity)) {
            actor->ExecuteCommands();
            if (objects->GetObject(id) != entity || !entity->inWorld_) continue;
        }
        entity->PreAnimationUpdate(frameTimeMs);
        if (objects->GetObject(id) != entity || !entity->inWorld_) continue;
        entity->UpdateSelf(frameTimeMs);
    }
    objects->DestroyPendingObjects(-1);
}

void World::Clear() {
    for (Entity* entity : entities_) entity->inWorld_ = false;
    entities_.clear();
    regions_.clear();
}

}  // namespace GAME
