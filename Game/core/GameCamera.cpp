#include "Game/core/GameCamera.h"

#include <algorithm>
#include <cmath>

#include "Engine/Actor.h"
#include "Engine/Engine.h"
#include "Engine/Level.h"
#include "Engine/LoadTable.h"
#include "Game/core/MathUtility.h"

namespace GAME {

namespace {

constexpr float kDefaultYaw = 50.0f;
constexpr float kResetFov = 30.0f;
constexpr float kMaxHorizontalOffset = 40.0f;
constexpr float kMaxVerticalOffset = 15.0f;
constexpr int kResetKeyA = 15;
constexpr int kResetKeyB = 47;
constexpr float kDistanceLimitLow = 1.0f;
constexpr float kDistanceLimitHigh = 1000.0f;
constexpr float kPitchLimitLow = 0.0f;  // degrees
constexpr float kPitchLimitHigh = 89.0f;

// Smooth noise of about [0.28, 1] for the shake; one draw per call.
float ShakeNoise(float s) {
    float x = (RandomFloatRange(0.0f, 100.0f) + s) * 0.001f;
    float a = std::sin(2.0f * kPi * x + 15.0f) * 0.3f;
    float b = std::sin(3.78f * kPi * x + 27.0f) * 0.5f + a;
    return (std::sin(5.25f * kPi * x + 92.0f) * 0.9f + b + 3.0f) * 0.21276596f;
}

// Fades what the grid holds in the box between the corners low and high.
void FadeBox(GridRegion& grid, Region* region, const Vec3& low, const Vec3& high) {
    WorldFrustum box;
    box.SetRegion(region);
    box.AddPlane(Plane::Through(Vec3(1, 0, 0), Vec3(low.x, 0, 0)));
    box.AddPlane(Plane::Through(Vec3(-1, 0, 0), Vec3(high.x, 0, 0)));
    box.AddPlane(Plane::Through(Vec3(0, 1, 0), Vec3(0, low.y, 0)));
    box.AddPlane(Plane::Through(Vec3(0, -1, 0), Vec3(0, high.y, 0)));
    box.AddPlane(Plane::Through(Vec3(0, 0, 1), Vec3(0, 0, low.z)));
    box.AddPlane(Plane::Through(Vec3(0, 0, -1), Vec3(0, 0, high.z)));
    grid.UpdateTransparency(box);
}

}  // namespace

CameraAxis::CameraAxis(float real, float low_, float high_) { Reset(low_, high_, real); }

// Equal extents pin the real value to low whatever the normalised value is;
// extents of 0 (a record without camera keys) give 0 rather than a division by zero.
float CameraAxis::Normalise(float real) const {
    if (high == low) return low != 0.0f ? real / low : 0.0f;
    return (real - low) / (high - low);
}

void CameraAxis::Reset(float newLow, float newHigh, float real) {
    low = newLow;
    high = newHigh;
    value = goal = Normalise(real);
}

bool CameraAxis::Step(float dt) {
    float d = goal - value;
    if (std::fabs(d) > epsilon) {
        float step = d * rate * std::clamp(dt, 0.0f, 1.0f);
        if (step == 0.0f) return false;
        value += step;
        if ((d > 0.0f && value > goal) || (d < 0.0f && value < goal)) value = goal;
        return true;
    }
    if (d != 0.0f) {
        value = goal;
        return true;
    }
    return false;
}

GameCamera::GameCamera()
    : distanceAxis_(GetCameraDistance(), 1000.0f, 1.0f),
      yawAxis_(Degrees(GetCameraYaw()), 50.0f, 50.0f),
      pitchAxis_(Degrees(GetCameraPitch()), 89.0f, 0.0f) {
    ResetToDefaults(true);
}

void GameCamera::Update() {
    UpdateTarget();
    WorldCamera::Update();
}

WorldVec3 GameCamera::GetTarget() const {
    WorldVec3 result = target_;
    if (result.GetRegion()) result.Translate(targetOffset_);
    if (result.GetRegion() && shakeRemaining_ > 0) result.Translate(GetCameraOffset());
    return result;
}

void GameCamera::UpdateTarget() {
    static const Name cameraPoint("Camera");
    if (player_) target_ = player_->GetAttachedCoords(cameraPoint).GetPosition();
}

void GameCamera::ClampTargetOffset() {
    targetOffset_.x = std::clamp(targetOffset_.x, -kMaxHorizontalOffset, kMaxHorizontalOffset);
    targetOffset_.y = std::clamp(targetOffset_.y, -kMaxVerticalOffset, kMaxVerticalOffset);
    targetOffset_.z = std::clamp(targetOffset_.z, -kMaxHorizontalOffset, kMaxHorizontalOffset);
}

void GameCamera::Shake(int durationMs, float magnitude) {
    shakeRemaining_ = shakeDuration_ = durationMs;
    shakeMagnitude_ = magnitude;
}

float GameCamera::GetShakeAmplitude() const {
    if (shakeRemaining_ <= 0 || shakeDuration_ <= 0) return 0.0f;
    return static_cast<float>(shakeRemaining_) / static_cast<float>(shakeDuration_) * shakeMagnitude_;
}

void GameCamera::Zoom(float amount) {
    for (CameraAxis* axis : {&distanceAxis_, &yawAxis_, &pitchAxis_})
        axis->goal = std::clamp(axis->goal + amount * 0.1f, 0.0f, 1.0f);
}

void GameCamera::SetMovementExtents(float minDistance, float maxDistance, float minPitch, float maxPitch) {
    minDistance_ = minDistance;
    maxDistance_ = maxDistance;
    minPitch_ = minPitch;
    maxPitch_ = maxPitch;
    distanceAxis_.Reset(minDistance, maxDistance, GetCameraDistance());
    pitchAxis_.Reset(minPitch, maxPitch, Degrees(GetCameraPitch()));
}

void GameCamera::ResetToDefaults(bool toDefaults) {
    targetOffset_ = Vec3();
    float defaultDistance = GetCameraDistanceDefault();
    float defaultPitch = GetCameraPitchDefault();
    distanceAxis_.value = distanceAxis_.Normalise(toDefaults ? defaultDistance : GetCameraDistance());
    distanceAxis_.goal = distanceAxis_.Normalise(defaultDistance);
    yawAxis_.value = yawAxis_.Normalise(toDefaults ? kDefaultYaw : Degrees(GetCameraYaw()));
    yawAxis_.goal = yawAxis_.Normalise(kDefaultYaw);
    pitchAxis_.value = pitchAxis_.Normalise(toDefaults ? defaultPitch : Degrees(GetCameraPitch()));
    pitchAxis_.goal = pitchAxis_.Normalise(defaultPitch);
    SetCameraDistance(distanceAxis_.GetRealValue());
    SetCameraYaw(Radians(yawAxis_.GetRealValue()));
    SetCameraPitch(Radians(pitchAxis_.GetRealValue()));
    SetCameraFOV(Radians(kResetFov));
}

void GameCamera::LoadFromDatabase(const LoadTable& table) {
    float distanceDefault = table.GetFloat("CameraDistanceDefault", 0.0f);
    float pitchDefault = table.GetFloat("CameraPitchDefault", 0.0f);
    SetCameraDistanceDefault(distanceDefault);
    SetCameraPitchDefault(pitchDefault);
    SetCameraDistance(distanceDefault);
    SetCameraPitch(Radians(pitchDefault));
    SetMovementExtents(table.GetFloat("CameraDistanceMin", 0.0f), table.GetFloat("CameraDistanceMax", 0.0f),
                       table.GetFloat("CameraPitchMin", 0.0f), table.GetFloat("CameraPitchMax", 0.0f));
}

void GameCamera::UpdateFromInputImpl() {
    Timer& timer = GetZoomTimer();
    if (gEngine->IsGameTimePaused()) {
        timer.Reset();
        return;
    }
    int elapsed = static_cast<int>(timer.GetElapsedMs());
    timer.Reset();
    float dt = static_cast<float>(elapsed) * 0.004f;  // a quarter second is a full step

    if (distanceAxis_.Step(dt)) SetCameraDistance(distanceAxis_.GetRealValue());
    if (pitchAxis_.Step(dt)) SetCameraPitch(Radians(pitchAxis_.GetRealValue()));
    if (yawAxis_.Step(dt)) SetCameraYaw(Radians(yawAxis_.GetRealValue()));

    const InputDevice& input = gEngine->GetInputDevice();
    if (input.IsKeyDown(kResetKeyA) && input.IsKeyDown(kResetKeyB)) ResetToDefaults(false);

    // The fixed limits, not the record's extents: a record without camera keys
    // (extents of 0) must not pin the camera onto the player.
    // Set only when outside, so that a pitch inside does not drift through the
    // conversions to degrees and back.
    float pitch = Degrees(GetCameraPitch());
    float clampedPitch = std::clamp(pitch, kPitchLimitLow, kPitchLimitHigh);
    if (clampedPitch != pitch) SetCameraPitch(Radians(clampedPitch));
    SetCameraDistance(std::clamp(GetCameraDistance(), kDistanceLimitLow, kDistanceLimitHigh));

    if (shakeRemaining_ > 0) {
        float amplitude = GetShakeAmplitude();
        float t = static_cast<float>(gEngine->GetGameTime());
        // Three draws, in x, y, z order.
        float x = (ShakeNoise(t) - 0.5f) * amplitude;
        float y = (ShakeNoise((t + 1500.0f) * 37.0f) - 0.5f) * amplitude;
        float z = (ShakeNoise((t + 3800.0f) * 17.0f) - 0.5f) * amplitude;
        SetCameraOffset(Vec3(x, y, z));
        shakeRemaining_ -= elapsed;
    }
}

void GameCamera::UpdateTransparencyFrustum(const Viewport& viewport) {
    Region* region = target_.GetRegion();
    if (!region) return;

    Vec3 forward = GetCoords().GetRegionCoords().zAxis;
    Vec3 dir(forward.x, 0.0f, forward.z);
    // Looking straight down has no horizontal direction; any one serves.
    dir = dir.LengthSquared() > 0.0f ? dir.Unit() : Vec3(0, 0, 1);
    Vec3 p = target_.GetRegionPosition();

    if (region->IsUnderground()) UpdateGridTransparency(p, forward, dir);

    WorldFrustum frustum = GetSubFrustum(viewport, Rect(0.45f, 0.45f, 0.1f, 0.1f), 2.0f * GetCameraDistance());
    Vec3 lowered = (p - Vec3(0, 1, 0)) - dir * 3.0f;
    frustum.AddPlane(Plane::Through(-dir, lowered));
    if (player_) {
        transparencyHeight_ = p.y + 2.0f;
        frustum.AddPlane(Plane::Through(Vec3(0, 1, 0), Vec3(lowered.x, transparencyHeight_, lowered.z)));
    } else {
        transparencyHeight_ = 0.0f;
    }
    frustum.SetRegion(region);
    transparencyFrustum_ = frustum;
}

// Finds, on each horizontal axis, the lattice wall on the boundary between the
// target's cell and its neighbour towards the camera, where the line from the
// target towards the camera crosses it, and how far that wall runs; each wall
// found is handed to the grid as a box to fade. A boundary without a wall
// piece at the crossing gives no box.
void GameCamera::UpdateGridTransparency(const Vec3& p, const Vec3& forward, const Vec3& dir) {
    Level* level = target_.GetRegion()->GetLevel();
    GridRegion* grid = level ? level->GetGridRegion() : nullptr;
    if (!grid || grid->GetCellSpacing() <= 0.0f) return;
    const float s = grid->GetCellSpacing();
    const int n = grid->GetNumCells();
    const int cellX = static_cast<int>(std::floor(p.x / s));
    const int cellZ = static_cast<int>(std::floor(p.z / s));
    const float floorY = std::floor(p.y / s) * s;

    auto findWall = [&](int fixed, float crossing, int limit, bool alongZ, int& lo, int& hi) {
        float lattice = crossing / s * 2.0f;
        int start0 = static_cast<int>(std::floor(lattice));
        int start1 = static_cast<int>(std::ceil(lattice));
        auto set = [&](int i) {
            return i >= 0 && i < limit &&
                   (alongZ ? grid->GetLatticeValue(fixed, i) : grid->GetLatticeValue(i, fixed));
        };
        if (!set(start0) && !set(start1)) return false;
        lo = set(start0) ? start0 : start1;
        while (set(lo - 1)) --lo;
        hi = set(start1) ? start1 : start0;
        while (set(hi + 1)) ++hi;
        return true;
    };

    // Wall across x: the cell boundary on the camera's side in x.
    {
        int boundary = forward.x >= 0.0f ? cellX : cellX + 1;
        float bx = static_cast<float>(boundary) * s;
        float z = dir.x != 0.0f ? p.z + (bx - p.x) / dir.x * dir.z : p.z;
        int lx = 2 * boundary, lo = 0, hi = 0;
        if (findWall(lx, z, 2 * n, true, lo, hi)) {
            Vec3 p1(lx * 0.5f * s, floorY, lo * 0.5f * s);
            Vec3 p2(lx * 0.5f * s, floorY, hi * 0.5f * s);
            FadeBox(*grid, target_.GetRegion(), Vec3(p1.x - 1.5f, p1.y, p1.z), Vec3(p2.x + 1.5f, p2.y + 5.0f, p2.z));
        }
    }
    // Wall across z: the same with the axes exchanged.
    {
        int boundary = forward.z >= 0.0f ? cellZ : cellZ + 1;
        float bz = static_cast<float>(boundary) * s;
        float x = dir.z != 0.0f ? p.x + (bz - p.z) / dir.z * dir.x : p.x;
        int lz = 2 * boundary, lo = 0, hi = 0;
        if (findWall(lz, x, 2 * n, false, lo, hi)) {
            Vec3 p3(lo * 0.5f * s, floorY, lz * 0.5f * s);
            Vec3 p4(hi * 0.5f * s, floorY, lz * 0.5f * s);
            FadeBox(*grid, target_.GetRegion(), Vec3(p3.x, p3.y, p3.z - 1.5f), Vec3(p4.x, p4.y + 5.0f, p4.z + 1.5f));
        }
    }
}

}  // namespace GAME
