#pragma once
// The game's view camera: follows the local player, eases its distance, yaw
// and pitch towards zoom goals, shakes on request, and builds the frustum
// through which the player is seen past what stands in the way.
#include "Engine/WorldCamera.h"

namespace GAME {

class Actor;
class LoadTable;

// One eased camera quantity, kept normalised between the real values low (0) and high (1).
struct CameraAxis {
    float value = 0.0f;
    float goal = 0.0f;
    float rate = 0.5f;
    float epsilon = 0.001f;
    float low = 0.0f;
    float high = 1.0f;

    CameraAxis() = default;
    // value and goal start at the normalised real value.
    CameraAxis(float real, float low, float high);

    float Normalise(float real) const;
    float GetRealValue() const { return (high - low) * value + low; }
    // New extents, with value and goal both at the real value.
    void Reset(float newLow, float newHigh, float real);
    // Moves value towards goal by a fraction dt of a full step; true when it moved.
    bool Step(float dt);
};

class GameCamera : public WorldCamera {
public:
    GameCamera();

    // Follows the target, then places the camera.
    void Update() override;
    // The target moved by the target offset and, while shaking, by the shake.
    WorldVec3 GetTarget() const override;

    void SetPlayer(Actor* player) { player_ = player; }
    Actor* GetPlayer() const { return player_; }
    void SetTarget(const WorldVec3& target) { target_ = target; }
    // The player's "Camera" attach point becomes the target.
    void UpdateTarget();

    const Vec3& GetTargetOffset() const { return targetOffset_; }
    void SetTargetOffset(const Vec3& offset) { targetOffset_ = offset; }
    // x and z into [-40, 40], y into [-15, 15].
    void ClampTargetOffset();

    void Shake(int durationMs, float magnitude);
    // The shake's current strength: magnitude falling linearly to 0 over the duration.
    float GetShakeAmplitude() const;

    // amount x 0.1 onto each axis's goal, kept in [0, 1].
    void Zoom(float amount);
    void SetMovementExtents(float minDistance, float maxDistance, float minPitch, float maxPitch);
    // Goals back to the default distance, yaw 50 and the default pitch; with
    // toDefaults the camera jumps there, otherwise it eases from where it is.
    void ResetToDefaults(bool toDefaults);

    // The camera set-up from the game engine's record: default distance and
    // pitch, then the movement extents.
    void LoadFromDatabase(const LoadTable& table);

    const CameraAxis& GetDistanceAxis() const { return distanceAxis_; }
    const CameraAxis& GetYawAxis() const { return yawAxis_; }
    const CameraAxis& GetPitchAxis() const { return pitchAxis_; }

    const WorldFrustum& GetTransparencyFrustum() const { return transparencyFrustum_; }
    float GetTransparencyHeight() const { return transparencyHeight_; }
    void UpdateTransparencyFrustum(const Viewport& viewport);

protected:
    void UpdateFromInputImpl() override;

private:
    // Fades the wall pieces of an underground level between the target and the camera.
    void UpdateGridTransparency(const Vec3& p, const Vec3& forward, const Vec3& dir);

    Actor* player_ = nullptr;
    WorldVec3 target_;
    int shakeRemaining_ = 0;
    int shakeDuration_ = 0;
    float shakeMagnitude_ = 0.12f;
    WorldFrustum transparencyFrustum_;
    float transparencyHeight_ = 0.0f;
    Vec3 targetOffset_{};
    float minDistance_ = 1.0f;
    float maxDistance_ = 1000.0f;
    float minYaw_ = 50.0f;
    float maxYaw_ = 50.0f;
    float minPitch_ = 0.0f;
    float maxPitch_ = 89.0f;
    CameraAxis distanceAxis_;
    CameraAxis yawAxis_;
    CameraAxis pitchAxis_;
};

}  // namespace GAME
