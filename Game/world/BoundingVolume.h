#pragma once
// Invisible spherical trigger volumes: BoundingVolume raises enter and exit
// events for whatever comes and goes inside its sphere; the kinds below act
// on the presentation (daylight, playlists, a one-shot sound, grass wind).
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Actor.h"
#include "Engine/Sound.h"

namespace GAME {

class BoundingVolume : public Actor {
    GAME_DECLARE_CLASS()
public:
    BoundingVolume();
    ~BoundingVolume() override;

    void Load(const LoadTable& table) override;
    bool IsInWorld() const override;
    void UpdateBoundingBox() override;
    OrientedBox GetCollisionBox(int index) const override;
    bool CanCollide(const Entity* other) const override {
        (void)other;
        return false;
    }
    void GetIntersection(const Ray& ray, Intersection& out, PhysicsSurface surface) override;
    void InitialUpdate() override;
    void UpdateSelf(int frameTimeMs) override;

    virtual void DebugRender() {}
    virtual void OnEnter(uint32_t id);
    virtual void OnEnterAction(uint32_t id);
    virtual void OnExit(uint32_t id);
    virtual void OnExitAction(uint32_t id);
    // Half sizes of the radius about the object-space origin.
    virtual AxisAlignedBox GetObjectSpaceBoundingBox();
    // Uniform in the cube of half side radius about the centre (not only the sphere).
    virtual WorldVec3 GetRandomPointInsideVolume();
    // The same point dropped onto the floor.
    virtual WorldVec3 GetRandomTerrainPointInsideVolume();

    void AddQueuedEntities();
    void EraseQueuedEntities();
    // The ids counted as inside; unsorted between updates.
    const std::vector<uint32_t>& GetEntitiesInVolume() const { return inside_; }
    float GetRadius() const { return radius_; }
    void SetRadius(float radius) { radius_ = radius; }
    // Strictly inside: a point on the sphere is outside.
    bool IsPointInsideVolume(const WorldVec3& p) const;

protected:
    // A kind that destroys itself from an enter or exit action calls this
    // first: the walk of the current update stops at once, so nothing touches
    // the volume after it (the deferred destruction keeps the memory until
    // the end of the frame).
    void MarkDestroying() { destroying_ = true; }
    // Ids of the entities in the sphere now, in the order found.
    void FindEntitiesInSphere(std::vector<uint32_t>& out) const;

private:
    float radius_ = 10.0f;
    std::vector<uint32_t> inside_;
    std::vector<uint32_t> entered_;
    std::vector<uint32_t> exited_;
    std::vector<uint32_t> found_;  // reused each update
    bool destroying_ = false;
};

// Moves the time of day with the local player's farthest distance from the centre.
class BoundingVolumeLerpDaylight : public BoundingVolume {
    GAME_DECLARE_CLASS()
public:
    void Load(const LoadTable& table) override;
    void ForcedUpdate(int frameTimeMs) override;
    void UpdateSelf(int frameTimeMs) override;
    void OnEnterAction(uint32_t id) override;
    void OnExitAction(uint32_t id) override;

    bool IsActive() const { return active_; }
    float GetFarthestDistance() const { return farthest_; }

private:
    void ActivateFor(uint32_t id);
    void Deactivate();

    float startHour_ = 3.0f;
    float endHour_ = 23.0f;
    float radiusToEndHour_ = 0.0f;
    float farthest_ = 0.0f;
    bool savedDayNightEnabled_ = true;
    bool active_ = false;
};

// Loads the ambient and music playlists when the local player enters.
class BoundingVolumeChangePlaylist : public BoundingVolume {
    GAME_DECLARE_CLASS()
public:
    void Load(const LoadTable& table) override;
    void OnEnterAction(uint32_t id) override;

private:
    std::string ambientPlaylist_;
    std::string musicPlaylist_;
};

// Plays a sound pack once when the local player enters, then goes.
class BoundingVolumeSoundFxOneShot : public BoundingVolume {
    GAME_DECLARE_CLASS()
public:
    void Load(const LoadTable& table) override;
    void OnEnterAction(uint32_t id) override;

private:
    std::string soundPak_;
};

// Wind over the grass and a wind sound while the local player is inside.
class BoundingVolumeWind : public BoundingVolume {
    GAME_DECLARE_CLASS()
public:
    bool DeleteOnEnteringUnloadedLevel() const override { return false; }
    void UpdateSelf(int frameTimeMs) override;
    void DebugRender() override {}
    // Entering raises no event; leaving still does.
    void OnEnterAction(uint32_t id) override;
    void OnExitAction(uint32_t id) override;

    void SetWind(float x, float y) {
        windX_ = x;
        windY_ = y;
    }
    float GetWindX() const { return windX_; }
    float GetWindY() const { return windY_; }
    void Start();
    void Stop();
    bool IsActive() const { return active_; }
    const SoundDescriptor& GetSound() const { return sound_; }

private:
    float windX_ = 5.0f;
    float windY_ = 0.0f;
    SoundDescriptor sound_;
    float soundVolume_ = 0.0f;
    bool active_ = false;
};

}  // namespace GAME
