#include "Engine/World.h"

#include <algorithm>
#include <cmath>

#include "Engine/Actor.h"
#include "Engine/Path.h"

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
    }
    objects->DestroyPendingObjects(-1);
}

void World::Clear() {
    for (Entity* entity : entities_) entity->inWorld_ = false;
    entities_.clear();
    regions_.clear();
    blockers_.clear();
    blockedPoints_.clear();
    obstacles_.clear();
    obstaclesAttached_ = 0;
    searches_.clear();
    disturbances_.clear();
}

namespace {
// Whether the region point lies in the box seen from above.
bool InBox(const AxisAlignedBox& box, const Vec3& p) {
    return std::abs(p.x - box.center.x) <= box.halfSize.x && std::abs(p.z - box.center.z) <= box.halfSize.z;
}
}  // namespace

bool World::SegmentBlocked(const WorldVec3& from, const WorldVec3& to) const {
    for (const PathBlocker& blocker : blockers_) {
        if (blocker.region != from.GetRegion()) continue;
        Vec3 a = from.GetRegionPosition(), d = to.ToWorldSpace() - from.ToWorldSpace();
        int steps = std::max(1, static_cast<int>(std::ceil(d.Length() / 0.05f)));
        for (int i = 0; i <= steps; ++i)
            if (InBox(blocker.box, a + d * (static_cast<float>(i) / steps))) return true;
    }
    return false;
}

Path* World::FindPath(const WorldVec3& from, const WorldVec3& to, const PathGenerationParams&, int size,
                      int limit) const {
    searches_.push_back({from, to, size, limit});
    if (!from.GetRegion() || !to.GetRegion() || from.GetRegion() != to.GetRegion()) return nullptr;
    std::vector<WorldVec3> points{from};
    for (const PathBlocker& blocker : blockers_) {
        if (blocker.region != from.GetRegion() || !SegmentBlocked(from, to)) continue;
        if (blocker.wayRound.empty()) return nullptr;
        for (const Vec3& p : blocker.wayRound) points.emplace_back(from.GetRegion(), p);
        break;
    }
    points.push_back(to);
    return new Path(std::move(points));
}

bool World::IsPointBlocked(const WorldVec3& point) const {
    for (const WorldVec3& p : blockedPoints_)
        if (p.GetRegion() == point.GetRegion() && (p - point).Length() <= 0.01f) return true;
    return false;
}

void World::AttachObstacle(DynamicObstacle* obstacle) {
    obstacles_.push_back(obstacle);
    ++obstaclesAttached_;
}

void World::DetachObstacle(DynamicObstacle* obstacle) {
    obstacles_.erase(std::remove(obstacles_.begin(), obstacles_.end(), obstacle), obstacles_.end());
}

void World::GetEntitiesInBox(Region* region, const OrientedBox& box, std::vector<Entity*>& out) const {
    Vec3 centre = WorldVec3(region, box.coords.origin).ToWorldSpace();
    for (Entity* entity : entities_) {
        Vec3 d = entity->GetPosition().ToWorldSpace() - centre;
        if (std::abs(Dot(d, box.coords.xAxis)) <= box.halfSize.x && std::abs(Dot(d, box.coords.yAxis)) <= box.halfSize.y &&
            std::abs(Dot(d, box.coords.zAxis)) <= box.halfSize.z)
            out.push_back(entity);
    }
}

}  // namespace GAME
