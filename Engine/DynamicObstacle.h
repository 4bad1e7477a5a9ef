#pragma once
// A box or sphere the path finder steers around while it is attached.
#include <memory>
#include <vector>

#include "Engine/Math.h"

namespace GAME {

class Actor;
class Engine;
class Region;

class DynamicObstacle {
public:
    DynamicObstacle() = default;
    DynamicObstacle(Region* region, const Sphere& sphere) { Create(region, sphere); }
    // Detaches first.
    ~DynamicObstacle();
    DynamicObstacle(const DynamicObstacle&) = delete;
    DynamicObstacle& operator=(const DynamicObstacle&) = delete;

    void Create(Region* region, const OrientedBox& box);
    void Create(Region* region, const Sphere& sphere);
    // Takes part in path finding on the active machine (its world lists it)
    // until detached.
    void Attach();
    void Detach();
    bool IsAttached() const { return attachedTo_ != nullptr; }

    Region* GetRegion() const { return region_; }
    const OrientedBox& GetBox() const { return box_; }
    const Sphere& GetSphere() const { return sphere_; }
    bool IsSphere() const { return isSphere_; }

private:
    Region* region_ = nullptr;
    OrientedBox box_;
    Sphere sphere_;
    bool isSphere_ = false;
    Engine* attachedTo_ = nullptr;
};

// Appends one attached box obstacle per hit box of the actor's mesh (none without a mesh).
void AddHitBoxObstacles(const Actor& actor, std::vector<std::unique_ptr<DynamicObstacle>>& out);

}  // namespace GAME
