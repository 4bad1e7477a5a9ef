#pragma once
// The running world: its regions and the entities placed in them.
#include <memory>
#include <string>
#include <vector>

#include "Engine/Engine.h"
#include "Engine/Entity.h"
#include "Engine/FilterFunction.h"
#include "Engine/ObjectManager.h"
#include "Engine/Recorded.h"
#include "Engine/WorldFrustum.h"

namespace GAME {

class DynamicObstacle;
class Path;
struct PathGenerationParams;

class World {
public:
    World();
    ~World();

    Region* AddRegion(uint32_t id, const IntVec3& offset, const std::string& name = {});
    Region* GetRegion(uint32_t id) const;
    // Takes the region out of the world; false when there is none of that id
    // or an entity stands in it.
    bool RemoveRegion(uint32_t id);
    const std::vector<std::unique_ptr<Region>>& GetRegions() const { return regions_; }

    // False when the world does not take the entity: none, one the object
    // manager no longer lists (destroyed), or a region that is not loaded.
    // An entity already placed only moves.
    bool AddEntity(Entity* entity, const WorldCoords& coords, bool notify = true);
    // Takes the entity out of the world that holds it (constant time on average).
    void RemoveEntity(Entity* entity);
    void SetCoords(Entity* entity, const WorldCoords& coords);
    // Every entity in the order of placement. Not for every frame: it closes
    // the gaps removals left (GetEntities appends without).
    const std::vector<Entity*>& GetAllEntities() const;
    // Appends the entities whose bodies are simulated, in the order of
    // placement; closes the gaps as GetAllEntities does.
    void GetSimulatedEntities(std::vector<Entity*>& out) const;
    // How often the grid's storage has grown: a cell is made when an entity
    // first stands on its ground (and kept from then on; a region's first
    // placement makes every cell of its ground, up to 16 384 of them),
    // and a cell's room grows when it holds more entities than it ever did.
    uint64_t GetGridGrowthCount() const;
    size_t GetNumEntities() const { return entities_.size() - holes_; }

    // The queries answer from a grid of columns over the ground plane and
    // return what a scan of every entity in the order of placement would:
    // the same entities in the same order.

    // Entities whose position lies inside the sphere (centre relative to the region).
    void GetEntitiesInSphere(Region* region, const Sphere& sphere, std::vector<Entity*>& out,
                             bool includeAttached = true) const;
    // The same, keeping only the entities the filter accepts: what is dropped
    // is never ordered. The filter is asked once of each entity inside the
    // sphere, in no set order, so it must be a plain test.
    void GetEntitiesInSphere(Region* region, const Sphere& sphere, std::vector<Entity*>& out,
                             const FilterFunction<Entity>& keep) const;
    // The same among the entities filed under one of the groups (a nonzero
    // mask, Entity::SetQueryGroups): the others are skipped unread and never
    // reach the filter.
    void GetEntitiesInSphere(Region* region, const Sphere& sphere, std::vector<Entity*>& out,
                             const FilterFunction<Entity>& keep, uint32_t groups) const;
    // Entities whose bounding sphere the ray meets within the length.
    void GetAllIntersections(const WorldRay& ray, float length, std::vector<Entity*>& out, bool flag = true) const;
    // Entities within the length of the apex whose direction from the apex lies
    // within half the opening angle (radians) of the axis.
    void GetEntitiesInCone(const WorldVec3& apex, const Vec3& direction, float angle, float length,
                           std::vector<Entity*>& out, bool flag1 = true, int listType = 2) const;
    // Entities inside the frustum, of the filter's class (or any class without one).
    void GetEntitiesInFrustum(const WorldFrustum& frustum, const RTTI_ClassInfo* filter, std::vector<Entity*>& out,
                              bool flag1 = true, bool flag2 = true) const;
    // Where the ray first meets the ground: the distance along it and the
    // surface there; false (distance kInfinity) when it meets none. The
    // stand-in's ground is the floor of the ray's region (entities are not
    // hit). The query surface and the flag are the engine's filters.
    bool GetIntersection(const WorldRay& ray, float& distance, PhysicsSurface& surface,
                         int querySurface = 100, bool flag = true) const;
    // The same, also giving the point where the ray meets the ground (left
    // alone when it meets none).
    bool GetIntersection(const WorldRay& ray, float& distance, WorldVec3& point, PhysicsSurface& surface,
                         int querySurface = 100, bool flag = true) const;
    // The straight distance between two places, whatever their regions.
    float GetDistance(const WorldVec3& a, const WorldVec3& b) const { return (a - b).Length(); }
    float GetDistance(const WorldCoords& a, const WorldCoords& b) const {
        return GetDistance(a.GetPosition(), b.GetPosition());
    }
    // Every entity in the world.
    void GetEntities(std::vector<Entity*>& out, int listType = 2) const;
    // Every entity in the world that the filter accepts, in the order of placement.
    void GetEntities(std::vector<Entity*>& out, const FilterFunction<Entity>& filter, int listType) const;
    // The first region (by addition) whose box holds the integer world point, or null.
    Region* GetRegionContainingPoint(const IntVec3& point) const;
    // The height of the floor below the position: its region's flat floor;
    // not finite outside any region (no floor).
    float GetNearestFloorHeight(const WorldVec3& position) const;
    // The regions a frustum reaches from a region; the stand-in has no region
    // geometry, so it is the region itself.
    void GetRegionsInFrustum(Region* region, const WorldFrustum& frustum, bool flag, std::vector<Region*>& out) const;

    // One frame: the engine's clocks advance by its length, then each entity's
    // first update before its first UpdateSelf, queued commands,
    // PreAnimationUpdate, an actor's animation clocks (their events), then
    // UpdateSelf; objects destroyed meanwhile are deleted at the end.
    void Update(int frameTimeMs);
    // One frame of the entities alone (a private region inside the world's
    // frame): counted, but the clocks, the physics and the deletion of
    // destroyed objects stay with the world's frame.
    void UpdateEntities(int frameTimeMs);
    unsigned GetFrameCount() const { return frames_; }

    // Takes every entity out of the world, forgets the regions and the quest
    // files and starts the frame count again.
    void Clear();

    // The quest files of the world (paths under the records root), set by
    // the host from its "Quests" folder and by tests.
    int GetNumQuestFiles() const { return static_cast<int>(questFiles_.size()); }
    const std::string& GetQuestFile(int i) const { return questFiles_.at(static_cast<size_t>(i)); }
    void SetQuestFiles(std::vector<std::string> files) { questFiles_ = std::move(files); }

    // --- Paths (the stand-in's path finder) ---
    // A box (region coordinates, looked at from above) that paths cannot
    // cross; a path that would goes through the way-round points, or is not
    // found when the blocker has none.
    struct PathBlocker {
        Region* region = nullptr;
        AxisAlignedBox box;
        std::vector<Vec3> wayRound;
    };
    void AddPathBlocker(const PathBlocker& blocker) { blockers_.push_back(blocker); }
    // Fills `path` (the caller's, refilled so that its storage is reused) with
    // a path from one point to the other: a straight line inside one region.
    // False (the path left unusable) when either point has no region or they
    // lie in different ones, or a blocker without a way round is in the way.
    bool FindPath(const WorldVec3& from, const WorldVec3& to, const PathGenerationParams& params, int size, int limit,
                  Path& path) const;
    bool SegmentBlocked(const WorldVec3& from, const WorldVec3& to) const;
    // Points the path finder reports as colliding (within 0.01).
    void AddBlockedPoint(const WorldVec3& point) { blockedPoints_.push_back(point); }
    bool IsPointBlocked(const WorldVec3& point) const;
    void AttachObstacle(DynamicObstacle* obstacle);
    void DetachObstacle(DynamicObstacle* obstacle);
    const std::vector<DynamicObstacle*>& GetAttachedObstacles() const { return obstacles_; }
    // How many obstacles were ever attached.
    int GetNumObstaclesAttached() const { return obstaclesAttached_; }
    // The path searches made, with their size and limit (the latest kRecordsKept at least).
    struct PathSearch {
        WorldVec3 from, to;
        int size = 0;
        int limit = 0;
    };
    const std::vector<PathSearch>& GetPathSearches() const { return searches_; }

    // Entities whose position lies inside the box (a frame in the region and half sizes).
    void GetEntitiesInBox(Region* region, const OrientedBox& box, std::vector<Entity*>& out) const;
    // A moving thing's disturbance of the world (the latest kRecordsKept at least are recorded).
    struct Disturbance {
        WorldVec3 position;
        float radius = 0.0f;
        float strength = 0.0f;
        bool player = false;
    };
    void CreateDisturbance(const WorldVec3& position, float radius, float strength, bool player) {
        Record(disturbances_, position, radius, strength, player);
    }
    const std::vector<Disturbance>& GetDisturbances() const { return disturbances_; }
    // Wind over the grass of a round area, for one frame (the latest kRecordsKept at least are recorded).
    struct PhysicsGrassWind {
        uint32_t objectId = 0;
        float strength = 0.0f;
        float radius = 0.0f;
        float x = 0.0f, z = 0.0f;  // the centre in its region
        float windX = 0.0f, windY = 0.0f;
        Region* region = nullptr;
    };
    void CreateGrassWind(const PhysicsGrassWind& wind) { Record(grassWinds_, wind); }
    const std::vector<PhysicsGrassWind>& GetGrassWinds() const { return grassWinds_; }

    // --- The player's world: fog of war and spawn points ---
    // Points the player has seen, recorded in order (the latest kRecordsKept at least).
    void AddFOWVisibility(const WorldVec3& position) { Record(fowVisibility_, position); }
    const std::vector<WorldVec3>& GetFOWVisibility() const { return fowVisibility_; }
    const std::vector<WorldCoords>& GetPlayerSpawnPoints() const { return playerSpawnPoints_; }
    void SetPlayerSpawnPoints(std::vector<WorldCoords> points) { playerSpawnPoints_ = std::move(points); }

private:
    std::vector<std::string> questFiles_;

    void RunEntities(int frameTimeMs);
    // Runs the children the parent carries (after it, as it was run).
    void RunAttached(Entity& parent, int frameTimeMs);
    // The loaded level of the entity's region, null without one.
    static Level* LevelOf(const Entity* entity);

    struct Grid;

    // Appends the entities the test (of the position and bounding radius) and
    // then keep (of the entity) accept among those whose position lies within
    // reach of the segment from a to b on the ground plane (a point when
    // a == b), in the order of placement; with nonzero groups, only among the
    // entities filed under one of them. Falls back to a scan where the grid
    // would not pay.
    template <class Test, class Keep>
    void Collect(const Vec3& a, const Vec3& b, double reach, const Test& test, const Keep& keep,
                 std::vector<Entity*>& out, uint32_t groups = 0) const;
    template <class Keep>
    void SphereQuery(Region* region, const Sphere& sphere, const Keep& keep, std::vector<Entity*>& out,
                     uint32_t groups = 0) const;
    template <class Test, class Keep>
    void Scan(const Test& test, const Keep& keep, std::vector<Entity*>& out, uint32_t groups = 0) const;
    // Files the entity under the grid cell of its position.
    void Bucket(Entity* entity);
    void Unbucket(Entity* entity);
    // Notes a placed entity's bounding radius (grid and ray reach).
    void NoteBoundingRadius(Entity* entity);
    // Lists a placed entity among those filed under its query groups, and
    // takes it off the list of the given groups.
    void List(Entity* entity);
    void Unlist(Entity* entity, uint32_t groups);
    // Notes a placed entity's query groups in its grid entry and lists.
    void NoteQueryGroups(Entity* entity);
    // Notes whether a placed entity's body is simulated.
    void NoteSimulation(Entity* entity);
    // Closes the gaps removals left in the list of entities.
    void Compact() const;

    friend class Entity;

    std::vector<PathBlocker> blockers_;
    std::vector<WorldVec3> blockedPoints_;
    std::vector<DynamicObstacle*> obstacles_;
    int obstaclesAttached_ = 0;
    mutable std::vector<PathSearch> searches_;
    std::vector<Disturbance> disturbances_;
    std::vector<PhysicsGrassWind> grassWinds_;

    std::vector<std::unique_ptr<Region>> regions_;
    // In the order of placement; a removed entity leaves a gap (null) until
    // the next compaction, so removal keeps the order in constant time.
    mutable std::vector<Entity*> entities_;
    mutable size_t holes_ = 0;
    // Beside entities_, place for place: the entity's id (an object's id is
    // set once, when it is made) and whether its body is simulated. The
    // frame's passes over every entity read these rather than ten thousand
    // entities' lines.
    struct Placed {
        uint32_t id = 0;
        bool simulated = false;
    };
    mutable std::vector<Placed> placed_;
    size_t simulated_ = 0;  // places whose body is simulated
    // The ids the frame walks (RunEntities), with room for every place.
    std::vector<uint32_t> frameIds_;
    bool runningEntities_ = false;
    std::unique_ptr<Grid> grid_;
    // The largest bounding radius of a placed entity (ray queries reach this
    // far beside the ray); recomputed when the list is compacted.
    mutable float maxBoundingRadius_ = 0.0f;
    unsigned frames_ = 0;

    std::vector<WorldVec3> fowVisibility_;
    std::vector<WorldCoords> playerSpawnPoints_;
};

// The entities of class T in the sphere, appended in the order the world gives them.
template <class T>
void GetObjectsInSphere(std::vector<T*>& out, Region* region, const Sphere& sphere, int listType = 0) {
    (void)listType;
    struct OfClass final : FilterFunction<Entity> {
        bool operator()(const Entity* entity) const override { return entity->GetClassInfo().IsA(T::classInfo); }
    };
    // Reused from call to call (the filter asks nothing of the world), so a query allocates nothing.
    static thread_local std::vector<Entity*> found;
    found.clear();
    gEngine->GetWorld()->GetEntitiesInSphere(region, sphere, found, OfClass());
    for (Entity* entity : found) out.push_back(static_cast<T*>(entity));
}

}  // namespace GAME
