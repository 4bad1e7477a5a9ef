#pragma once
// A region of its own outside the world (the figure of the inventory screen):
// what stands in it is met by no world query and updates only when the
// region's owner updates the region.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace GAME {

class Entity;
class Region;
class World;
struct Coords;

class PrivateRegion {
public:
    // Private regions are numbered apart from the world's.
    static constexpr uint32_t kDefaultId = 0xFFFFFFFFu;

    explicit PrivateRegion(uint32_t id = kDefaultId);
    // What still stands in the region is taken out of it, not destroyed.
    ~PrivateRegion();
    PrivateRegion(const PrivateRegion&) = delete;
    PrivateRegion& operator=(const PrivateRegion&) = delete;

    Region* GetRegion() const { return region_; }
    // Places the entity at the frame (region coordinates); an entity that
    // stands in the world leaves it.
    bool AddEntity(Entity* entity, const Coords& coords);
    void RemoveEntity(Entity* entity);
    bool Contains(const Entity* entity) const;
    size_t GetNumEntities() const;
    // One frame of what stands in the region: first updates, queued commands,
    // pre-animation updates and updates. The clocks and the deletion of
    // destroyed objects stay with the world's frame that runs around it.
    void Update(int frameTimeMs);
    unsigned GetNumUpdates() const;

private:
    std::unique_ptr<World> world_;
    Region* region_ = nullptr;
};

}  // namespace GAME
