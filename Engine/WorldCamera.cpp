/*
 * Turns yaw, pitch and distance into a camera frame, and that frame into the planes of a view
 * volume. Update stores the frame in coords_, which the frustum methods read, so it must run after
 * an angle or distance changes. The GetFrustum and GetSubFrustum overloads all end in the last
 * one.
 */
#include "Engine/WorldCamera.h"

#include <cmath>

namespace GAME {

WorldCamera::WorldCamera() = default;

WorldCamera::~WorldCamera() = default;

void WorldCamera::Update() { CalculateViewPosition(); }

WorldVec3 WorldCamera::GetTarget() const { return {}; }

void WorldCamera::CalculateViewPosition() {
    WorldVec3 target = GetTarget();
    // Positive pitch looks down: yaw 0 and pitch 45 degrees give about (0, -0.71, 0.71), so at
    // distance 20 the camera stands 14.1 above and 14.1 behind the target.
    Vec3 forward(std::cos(pitch_) * std::sin(yaw_), -std::sin(pitch_), std::cos(pitch_) * std::cos(yaw_));
    Coords frame;
    frame.zAxis = forward;
    Vec3 side = CrossProduct(Vec3(0, 1, 0), forward);
    // Looking straight up or down leaves no sideways direction to normalise, hence the fixed axis.
    frame.xAxis = side.LengthSquared() > 0.0f ? side.Unit() : Vec3(1, 0, 0);
    frame.yAxis = CrossProduct(forward, frame.xAxis);
    frame.origin = target.GetRegionPosition() - forward * distance_;
    coords_ = WorldCoords(target.GetRegion(), frame);
}

WorldFrustum WorldCamera::GetFrustum(const Viewport& viewport) const {
    WorldFrustum frustum;
    GetFrustum(viewport, frustum);
    return frustum;
}

void WorldCamera::GetFrustum(const Viewport& viewport, WorldFrustum& out) const {
    GetSubFrustum(viewport, Rect(0, 0, 1, 1), farDistance_, out);
}

WorldFrustum WorldCamera::GetSubFrustum(const Viewport& viewport, const Rect& screen, float depth) const {
    WorldFrustum frustum;
    GetSubFrustum(viewport, screen, depth, frustum);
    return frustum;
}

void WorldCamera::GetSubFrustum(const Viewport& viewport, const Rect& screen, float depth, WorldFrustum& frustum) const {
    const Coords& frame = coords_.GetRegionCoords();
    float tanY = std::tan(fov_ * 0.5f);
    float aspect = viewport.height > 0 ? static_cast<float>(viewport.width) / viewport.height : 1.0f;
    // A 1024 by 768 viewport with a 60 degree field gives tanY 0.577 and tanX 0.770.
    float tanX = tanY * aspect;
    auto ray = [&](float sx, float sy) {
        return frame.zAxis + frame.xAxis * ((2 * sx - 1) * tanX) + frame.yAxis * ((1 - 2 * sy) * tanY);
    };
    Vec3 corners[4] = {ray(screen.x, screen.y), ray(screen.Right(), screen.y),
                       ray(screen.Right(), screen.Bottom()), ray(screen.x, screen.Bottom())};
    Vec3 centre = ray(screen.x + screen.width * 0.5f, screen.y + screen.height * 0.5f);

    frustum.Clear();
    frustum.SetRegion(coords_.GetRegion());
    for (int i = 0; i < 4; ++i) {
        Vec3 normal = CrossProduct(corners[i], corners[(i + 1) % 4]);
        // A screen part without width or height has coinciding corners, which span no plane.
        if (normal.LengthSquared() == 0.0f) continue;
        normal = normal.Unit();
        // Contains needs inward normals, whatever the winding of the corners.
        if (Dot(normal, centre) < 0.0f) normal = -normal;
        frustum.AddPlane(Plane::Through(normal, frame.origin));
    }
    frustum.AddPlane(Plane::Through(frame.zAxis, frame.origin));
    // Depth is measured along the view axis, not along the corner rays.
    frustum.AddPlane(Plane::Through(-frame.zAxis, frame.origin + frame.zAxis * depth));
}

}  // namespace GAME
