#pragma once
// A piece of the world with its own origin, and positions relative to one.
#include <cstdint>
#include <string>

#include "Engine/CollisionData.h"
#include "Engine/Math.h"

namespace GAME {

class Level;

class Region {
public:
    Region(uint32_t id, const IntVec3& offset, std::string name = {})
        : id_(id), offset_(offset), name_(std::move(name)) {}

    uint32_t GetId() const { return id_; }
    const std::string& GetName() const { return name_; }
    // Integer offset of the region's origin from the world origin.
    const IntVec3& GetOffsetFromWorld() const { return offset_; }
    Vec3 GetOffsetVec() const {
        return {static_cast<float>(offset_.x), static_cast<float>(offset_.y),
                static_cast<float>(offset_.z)};
    }
    bool IsLoaded() const { return loaded_; }
    void SetLoaded(bool loaded) { loaded_ = loaded; }
    // Underground regions are built on their level's grid of cells and walls.
    bool IsUnderground() const { return underground_; }
    void SetUnderground(bool underground) { underground_ = underground; }
    // The level the region shows; null while none is loaded.
    Level* GetLevel() const { return level_; }
    void SetLevel(Level* level) { level_ = level; }
    // Whether the region's level is loaded, so objects can be placed in it.
    bool IsLevelLoaded() const { return level_ != nullptr; }

    // The region's box in world units from its origin; a region without a
    // size contains no point.
    const IntVec3& GetSize() const { return size_; }
    void SetSize(const IntVec3& size) { size_ = size; }
    // Whether the integer world point lies in the box (lower faces included).
    bool ContainsWorldPoint(const IntVec3& point) const {
        return point.x >= offset_.x && point.x < offset_.x + size_.x && point.y >= offset_.y &&
               point.y < offset_.y + size_.y && point.z >= offset_.z && point.z < offset_.z + size_.z;
    }
    // The stand-in's ground: a flat floor at this height of the region (y is up).
    float GetFloorHeight() const { return floorHeight_; }
    void SetFloorHeight(float height) { floorHeight_ = height; }
    // What the floor is made of (footsteps and falls sound by it).
    PhysicsSurface GetFloorSurface() const { return floorSurface_; }
    void SetFloorSurface(PhysicsSurface surface) { floorSurface_ = surface; }

private:
    uint32_t id_;
    IntVec3 offset_;
    std::string name_;
    bool loaded_ = true;
    bool underground_ = false;
    Level* level_ = nullptr;
    IntVec3 size_;
    float floorHeight_ = 0.0f;
    PhysicsSurface floorSurface_ = PhysicsSurface_Default;
};

// A position inside a region; the default has no region.
class WorldVec3 {
public:
    WorldVec3() = default;
    WorldVec3(Region* region, const Vec3& position) : region_(region), position_(position) {}

    Region* GetRegion() const { return region_; }
    const Vec3& GetRegionPosition() const { return position_; }
    void SetRegionPosition(const Vec3& p) { position_ = p; }
    // The position in world space (region offset plus local position).
    Vec3 ToWorldSpace() const {
        return region_ ? region_->GetOffsetVec() + position_ : position_;
    }
    // Moves within the same region.
    void Translate(const Vec3& delta) { position_ += delta; }
    // The same; the flag (whether to pass into a neighbouring region) asks
    // nothing of the stand-in, whose positions never leave their region.
    void Translate(const Vec3& delta, bool) { position_ += delta; }
    // Drops the position onto the region's floor; false without a region.
    bool TranslateToFloor() {
        if (!region_) return false;
        position_.y = region_->GetFloorHeight();
        return true;
    }
    bool PutOnFloor() { return TranslateToFloor(); }

    bool operator==(const WorldVec3& o) const {
        return region_ == o.region_ && position_ == o.position_;
    }

private:
    Region* region_ = nullptr;
    Vec3 position_{};
};

// The vector from b to a across regions.
inline Vec3 operator-(const WorldVec3& a, const WorldVec3& b) {
    return a.ToWorldSpace() - b.ToWorldSpace();
}

// A ray that starts at a position inside a region.
struct WorldRay {
    WorldVec3 origin;
    Vec3 direction{0, 0, 1};  // unit length
    WorldRay() = default;
    WorldRay(const WorldVec3& o, const Vec3& d) : origin(o), direction(d) {}
};

// A frame inside a region: rotation and region-relative origin.
class WorldCoords {
public:
    WorldCoords() = default;
    WorldCoords(Region* region, const Coords& coords) : region_(region), coords_(coords) {}
    explicit WorldCoords(const WorldVec3& position)
        : region_(position.GetRegion()), coords_(Coords::Translation(position.GetRegionPosition())) {}

    Region* GetRegion() const { return region_; }
    const Coords& GetRegionCoords() const { return coords_; }
    void SetRegionCoords(const Coords& c) { coords_ = c; }
    WorldVec3 GetPosition() const { return WorldVec3(region_, coords_.origin); }
    void SetPosition(const WorldVec3& p) {
        region_ = p.GetRegion();
        coords_.origin = p.GetRegionPosition();
    }
    bool operator==(const WorldCoords& o) const { return region_ == o.region_ && coords_ == o.coords_; }

    // Moves the origin within the region.
    void Translate(const Vec3& delta) { coords_.origin += delta; }
    // Turns the frame, origin included, by angle (radians) about a unit axis
    // of the region through the point; the frame stays in its own region.
    void RotateAroundPoint(const WorldVec3& point, const Vec3& axis, float angle);
    // The frame t of the way from a (0) to b (1), in a's region: origins
    // blended linearly, axes blended and made orthonormal again.
    static WorldCoords Lerp(const WorldCoords& a, const WorldCoords& b, float t);
    // The axes: side, up and facing.
    const Vec3& GetXAxis() const { return coords_.xAxis; }
    const Vec3& GetYAxis() const { return coords_.yAxis; }
    const Vec3& GetZAxis() const { return coords_.zAxis; }
    // At eye (which gives region and origin), facing the target. A target
    // straight along up (or at the eye) keeps the rotation.
    void LookAt(const WorldVec3& eye, const WorldVec3& target, const Vec3& up) {
        SetPosition(eye);
        const Vec3 facing = target - eye;
        if (CrossProduct(up, facing).LengthSquared() <= 1e-12f) return;
        coords_ = Coords::LookDirection(coords_.origin, facing, up);
    }
    // Keeps the origin, drops the rotation.
    void ClearRotation() { coords_ = Coords::Translation(coords_.origin); }
    // Turned about one of its own axes (a unit vector in its own terms) by the angle (radians).
    void Rotate(const Vec3& axis, float angle) {
        const Coords r = Coords::RotationAxis(axis, angle);
        const Coords old = coords_;
        coords_.xAxis = old.TransformVector(r.xAxis);
        coords_.yAxis = old.TransformVector(r.yAxis);
        coords_.zAxis = old.TransformVector(r.zAxis);
    }
    // Makes the axes unit length and square to each other again, facing first.
    void Orthonormalize() {
        Coords& c = coords_;
        c.zAxis = c.zAxis.Unit();
        c.xAxis = CrossProduct(c.yAxis, c.zAxis).Unit();
        c.yAxis = CrossProduct(c.zAxis, c.xAxis);
    }

    // At position, facing the target across the ground (no lean up or down).
    // The caller makes sure the two differ across the ground.
    static WorldCoords LookAtNoLean(const WorldVec3& position, const WorldVec3& target, const Vec3& up) {
        Vec3 facing = target - position;
        facing.y = 0.0f;
        return WorldCoords(position.GetRegion(), Coords::LookDirection(position.GetRegionPosition(), facing, up));
    }

private:
    Region* region_ = nullptr;
    Coords coords_{};
};

}  // namespace GAME
