#pragma once
// A box or sphere the path finder steers around while it is attached.
#include "Engine/Math.h"

namespace GAME {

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

}  // namespace GAME
