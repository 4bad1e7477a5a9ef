#pragma once
// A convex volume inside a region, bounded by planes whose normals point inwards.
#include <vector>

#include "Engine/Math.h"

namespace GAME {

class Region;

class WorldFrustum {
public:
    Region* GetRegion() const { return region_; }
    void SetRegion(Region* region) { region_ = region; }

    void AddPlane(const Plane& plane) { planes_.push_back(plane); }
    const std::vector<Plane>& GetPlanes() const { return planes_; }
    void Clear() { planes_.clear(); }

    // The frustum's planes in its region's space (the stand-in keeps them so).
    WorldFrustum GetRegionFrustum() const { return *this; }
    // Pushes every plane outwards by the distance.
    void Inflate(float distance) {
        for (Plane& plane : planes_) plane.d += distance;
    }

    // A region-relative point on the inner side of every plane.
    bool Contains(const Vec3& point) const {
        for (const Plane& plane : planes_)
            if (plane.Distance(point) < 0.0f) return false;
        return true;
    }

private:
    Region* region_ = nullptr;
    std::vector<Plane> planes_;
};

}  // namespace GAME
