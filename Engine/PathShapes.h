#pragma once
// The shapes the path finder takes: a dynamic obstacle's box and a local
// path point's axis-aligned bounds.
#include <cmath>

#include "Engine/Math.h"

namespace GAME {

struct PathObstacle {
    Vec3 halfSize{};
    Coords coords{};

    // Half sizes kept; the frame is a translation to the box's centre.
    static PathObstacle FromBox(const AxisAlignedBox& box) { return {box.halfSize, Coords::Translation(box.center)}; }
};

struct LocalPathPoint {
    Vec3 center{};
    Vec3 halfSize{};

    // The world-axis bounds of an oriented box.
    void Assign(const OrientedBox& box) {
        const Coords& c = box.coords;
        const Vec3& h = box.halfSize;
        center = c.origin;
        halfSize = {std::abs(c.xAxis.x * h.x) + std::abs(c.yAxis.x * h.y) + std::abs(c.zAxis.x * h.z),
                    std::abs(c.xAxis.y * h.x) + std::abs(c.yAxis.y * h.y) + std::abs(c.zAxis.y * h.z),
                    std::abs(c.xAxis.z * h.x) + std::abs(c.yAxis.z * h.y) + std::abs(c.zAxis.z * h.z)};
    }
};

}  // namespace GAME
