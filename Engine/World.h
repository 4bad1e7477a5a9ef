#pragma once
// The running world: its regions and the entities placed in them.
#include <memory>
#include <vector>

#include "Engine/Engine.h"
#include "Engine/Entity.h"
#include "Engine/ObjectManager.h"

namespace GAME {

class World {
public:
    World();
    ~World();

    Region* AddRegion(uint32_t id, const IntVec3& offset, const std::string& name = {});
    Region* GetRegion(uint32_t id) const;
    const std::vector<std::unique_ptr<Region>>& GetRegions() const { return regions_; }

    void AddEntity(Entity* entity, const WorldCoords& coords, bool notify = true);
    void RemoveEntity(Entity* entity);
    void SetCoords(Entity* entity, const WorldCoords& coords);
    const std::vector<Entity*>& GetAllEntities() const { return entities_; }

    // Entities whose position lies inside the sphere (centre relative to the region).
    void GetEntitiesInSphere(Region* region, const Sphere& sphere, std::vector<Entity*>& out,
                             bool includeAttached = true) const;

    // One frame: each entity's first update before its first UpdateSelf, queued
    // commands, then UpdateSelf; objects destroyed meanwhile are deleted at the end.
    void Update(int frameTimeMs);
    unsigned GetFrameCount() const { return frames_; }

    // Takes every entity out of the world and forgets the regions.
    void Clear();

private:
    std::vector<std::unique_ptr<Region>> regions_;
    std::vector<Entity*> entities_;
    unsigned frames_ = 0;
};

// The entities of class T in the sphere, appended in the order the world gives them.
template <class T>
void GetObjectsInSphere(std::vector<T*>& out, Region* region, const Sphere& sphere, int listType = 0) {
    (void)listType;
    std::vector<Entity*> found;
    gEngine->GetWorld()->GetEntitiesInSphere(region, sphere, found, true);
    for (Entity* entity : found)
        if (entity->GetClassInfo().IsA(T::classInfo)) out.push_back(static_cast<T*>(entity));
}

}  // namespace GAME
