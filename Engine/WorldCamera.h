#pragma once
// The engine's view camera: it looks at a target from a distance along a yaw
// and a pitch, and gives the view frustum of a viewport and of parts of it.
#include "Engine/Math.h"
#include "Engine/Region.h"
#include "Engine/Timer.h"
#include "Engine/WorldFrustum.h"

namespace GAME {

// A rectangle of the screen in pixels.
struct Viewport {
    int x = 0, y = 0, width = 1024, height = 768;
};

class WorldCamera {
public:
    WorldCamera();
    virtual ~WorldCamera();

    // Places the camera behind its target.
    virtual void Update();
    // The point looked at; the engine's own camera looks at the origin.
    virtual WorldVec3 GetTarget() const;
    // The camera frame from the target, distance, yaw and pitch.
    virtual void CalculateViewPosition();
    // Reads the input of one frame through UpdateFromInputImpl.
    void UpdateFromInput() { UpdateFromInputImpl(); }

    float GetCameraDistance() const { return distance_; }
    void SetCameraDistance(float distance) { distance_ = distance; }
    float GetCameraDistanceDefault() const { return distanceDefault_; }
    void SetCameraDistanceDefault(float distance) { distanceDefault_ = distance; }
    // Angles in radians; the default pitch is kept in degrees.
    float GetCameraYaw() const { return yaw_; }
    void SetCameraYaw(float radians) { yaw_ = radians; }
    float GetCameraPitch() const { return pitch_; }
    void SetCameraPitch(float radians) { pitch_ = radians; }
    float GetCameraPitchDefault() const { return pitchDefault_; }
    void SetCameraPitchDefault(float degrees) { pitchDefault_ = degrees; }
    // Vertical field of view in radians.
    float GetCameraFOV() const { return fov_; }
    void SetCameraFOV(float radians) { fov_ = radians; }
    // A displacement of the view (the game camera's shake sets it).
    const Vec3& GetCameraOffset() const { return offset_; }
    void SetCameraOffset(const Vec3& offset) { offset_ = offset; }

    // The camera's frame in its target's region; the z axis looks forward.
    const WorldCoords& GetCoords() const { return coords_; }
    // The view volume of the viewport, out to the far distance.
    WorldFrustum GetFrustum(const Viewport& viewport) const;
    // The same into `out`, whose storage is reused (for a view asked every frame).
    void GetFrustum(const Viewport& viewport, WorldFrustum& out) const;
    // The view volume of a part of the screen (fractions 0 to 1 of the
    // viewport, y down), out to a depth.
    WorldFrustum GetSubFrustum(const Viewport& viewport, const Rect& screen, float depth) const;
    void GetSubFrustum(const Viewport& viewport, const Rect& screen, float depth, WorldFrustum& out) const;
    float GetFarDistance() const { return farDistance_; }

protected:
    virtual void UpdateFromInputImpl() {}
    Timer& GetZoomTimer() { return zoomTimer_; }

private:
    float distance_ = 20.0f;
    float distanceDefault_ = 20.0f;
    float yaw_ = 0.0f;
    float pitch_ = 0.7853982f;
    float pitchDefault_ = 45.0f;
    float fov_ = 1.0471976f;
    float farDistance_ = 200.0f;
    Vec3 offset_{};
    WorldCoords coords_;
    Timer zoomTimer_;
};

}  // namespace GAME
