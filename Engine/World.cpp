#include "Engine/World.h"

#include <algorithm>
#include <cmath>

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
    if (Level* level = LevelOf(entity)) entity->OnAddToLevel(level);
}

void World::RemoveEntity(Entity* entity) {
    if (!entity || !entity->inWorld_) return;
    entity->inWorld_ = false;
    entities_.erase(std::remove(entities_.begin(), entities_.end(), entity), entities_.end());
    if (Level* level = LevelOf(entity)) entity->OnRemoveFromLevel(level);
}

void World::SetCoords(Entity* entity, const WorldCoords& coords) {
    if (!entity) return;
    entity->coords_ = coords;
    if (!entity->inWorld_) return;
    if (Level* level = LevelOf(entity)) entity->OnMoveInLevel(level);
}

Level* World::LevelOf(const Entity* entity) {
    Region* region = entity->GetRegion();
    return region ? region->GetLevel() : nullptr;
}

void World::GetEntitiesInSphere(Region* region, const Sphere& sphere, std::vector<Entity*>& out, bool) const {
    Vec3 centre = WorldVec3(region, sphere.center).ToWorldSpace();
    float r2 = sphere.radius * sphere.radius;
    for (Entity* entity : entities_) {
        Vec3 d = entity->GetPosition().ToWorldSpace() - centre;
        if (d.LengthSquared() <= r2) out.push_back(entity);
    }
}

bool World::GetIntersection(const WorldRay& ray, float& distance, PhysicsSurface& surface, int, bool) const {
    distance = kInfinity;
    surface = PhysicsSurface_Default;
    Region* region = ray.origin.GetRegion();
    float height = ray.origin.GetRegionPosition().y;
    if (!region || ray.direction.y >= 0.0f || height < region->GetFloorHeight()) return false;
    distance = (height - region->GetFloorHeight()) / -ray.direction.y;
    surface = region->GetFloorSurface();
    return true;
}

void World::GetAllIntersections(const WorldRay& ray, float length, std::vector<Entity*>& out, bool) const {
    Ray worldRay(ray.origin.ToWorldSpace(), ray.direction);
    for (Entity* entity : entities_) {
        Sphere bounds(entity->GetPosition().ToWorldSpace(), entity->GetBoundingRadius());
        if (bounds.IntersectRay(worldRay) <= length) out.push_back(entity);
    }
}

void World::GetEntitiesInCone(const WorldVec3& apex, const Vec3& direction, float angle, float length,
                              std::vector<Entity*>& out, bool, int) const {
    Vec3 origin = apex.ToWorldSpace();
    float axisLength = direction.Length();
    if (axisLength == 0.0f) return;
    Vec3 axis = direction * (1.0f / axisLength);
    float cosHalf = std::cos(angle * 0.5f);
    for (Entity* entity : entities_) {
        Vec3 d = entity->GetPosition().ToWorldSpace() - origin;
        float distance = d.Length();
        if (distance > length) continue;
        if (distance == 0.0f || Dot(d, axis) >= cosHalf * distance) out.push_back(entity);
    }
}

void World::GetEntitiesInFrustum(const WorldFrustum& frustum, const RTTI_ClassInfo* filter,
                                 std::vector<Entity*>& out, bool, bool) const {
    Region* region = frustum.GetRegion();
    if (!region) return;
    for (Entity* entity : entities_) {
        if (filter && !entity->GetClassInfo().IsA(*filter)) continue;
        Vec3 local = entity->GetPosition().ToWorldSpace() - region->GetOffsetVec();
        if (frustum.Contains(local)) out.push_back(entity);
    }
}

void World::GetEntities(std::vector<Entity*>& out, int) const { out.insert(out.end(), entities_.begin(), entities_.end()); }

Region* World::GetRegionContainingPoint(const IntVec3& point) const {
    for (const auto& region : regions_)
        if (region->ContainsWorldPoint(point)) return region.get();
    return nullptr;
}

void World::GetRegionsInFrustum(Region* region, const WorldFrustum&, bool, std::vector<Region*>& out) const {
    if (region) out.push_back(region);
}

void World::Update(int frameTimeMs) {
    ++frames_;
    // A frame lasts its length: the clocks reach the frame's end before anything runs.
    if (frameTimeMs > 0) gEngine->AdvanceTime(static_cast<uint32_t>(frameTimeMs));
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
        if (objects->GetObject(id) == entity) entity->lastUpdateFrame_ = frames_;
    }
    objects->DestroyPendingObjects(-1);
}

void World::Clear() {
    for (Entity* entity : entities_) entity->inWorld_ = false;
    entities_.clear();
    regions_.clear();
}

}  // namespace GAME
