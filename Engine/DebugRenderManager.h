#pragma once
// Developer drawing over the world (spheres around positions). Nothing is
// drawn in the stand-in; it keeps what it was asked to draw.
#include <vector>

#include "Engine/Math.h"
#include "Engine/Region.h"

namespace GAME {

class DebugRenderManager {
public:
    struct SphereDrawing {
        WorldVec3 center;
        float radius = 0.0f;
        Color color;
    };

    void RenderSphere(const WorldVec3& center, float radius, const Color& color) {
        spheres_.push_back({center, radius, color});
    }
    const std::vector<SphereDrawing>& GetSpheres() const { return spheres_; }
    void Clear() { spheres_.clear(); }

private:
    std::vector<SphereDrawing> spheres_;
};

}  // namespace GAME
