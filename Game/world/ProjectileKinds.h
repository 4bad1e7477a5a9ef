#pragma once
// The projectile kinds that records name: straight arrows and spells, a spell
// that hugs the ground, arcs that explode where they land or come to rest,
// and an area that pulses at its target for a while.
#include <cstdint>
#include <string>

#include "Engine/Timer.h"
#include "Game/world/Projectile.h"

namespace GAME {

// Flies straight and may pierce; stuck where it stops for a while.
class ProjectileArrowLike : public ProjectileBase {
    GAME_DECLARE_CLASS()
public:
    enum State : int32_t { Unlaunched = 0, Flying = 1, Stopping = 2, Deleted = 4 };

    void ProjectileGo() override;
    void UpdateSelf(int frameTimeMs) override;
    // Water swallows the arrow; anything else holds it for its miss time.
    void CollisionCallback(const CollisionData& data) override;
    // Stays visible where it stopped for ms, then goes.
    virtual void ProjectileStop(int ms);

    int32_t GetState() const { return state_; }
    int32_t GetStopCountdown() const { return stopCountdown_; }

private:
    // Pushes the tip half its length into what it hit.
    void Penetrate();

    float minAimDistance_ = 2.0f;
    int32_t state_ = Unlaunched;
    int32_t stopCountdown_ = 0;
};

// Flies straight; vanishes the update after it stops.
class ProjectileFireballLike : public ProjectileBase {
    GAME_DECLARE_CLASS()
public:
    enum State : int32_t { Unlaunched = 0, Flying = 1, Stopping = 2, Deleted = 3 };

    void ProjectileGo() override;
    void UpdateSelf(int frameTimeMs) override;
    void CollisionCallback(const CollisionData& data) override;
    virtual void ProjectileStop();

    int32_t GetState() const { return state_; }

private:
    float minAimDistance_ = 2.0f;
    int32_t state_ = Unlaunched;
};

// A fireball that flies along its launch facing at its launch height above the floor.
class ProjectileTerrainFollowing : public ProjectileFireballLike {
    GAME_DECLARE_CLASS()
public:
    void LoadInfo(const ProjectileInfo& info, unsigned int seed) override;
    void ProjectileGo() override;
    void UpdateSelf(int frameTimeMs) override;

    float GetKeptHeight() const { return height_; }

private:
    float height_ = 1.0f;
};

// Thrown on an arc; explodes the update after it hits anything.
class ProjectileExploding : public ProjectileBase {
    GAME_DECLARE_CLASS()
public:
    enum State : int32_t { Unlaunched = 0, Flying = 1, Stopping = 2, Deleted = 3 };

    void ProjectileGo() override;
    void UpdateSelf(int frameTimeMs) override;
    void CollisionCallback(const CollisionData& data) override;
    virtual void ProjectileStop();

    int32_t GetState() const { return state_; }

private:
    int32_t state_ = Unlaunched;
};

// Thrown on an arc, bounces, and explodes on a hit or once at rest.
class ProjectileGrenade : public ProjectileBase {
    GAME_DECLARE_CLASS()
public:
    enum State : int32_t { Unlaunched = 0, Flying = 1, Landed = 2, Deleted = 3 };

    void Load(const LoadTable& table) override;
    void ProjectileGo() override;
    void UpdateSelf(int frameTimeMs) override;
    // A bounce: it keeps rolling under physics.
    void CollisionCallback(const CollisionData& data) override;
    virtual void ProjectileStop();

    int32_t GetState() const { return state_; }
    bool IsHarmlessInFlight() const { return harmlessInFlight_; }

private:
    // The explosion and fragments at the coordinates, with their sound and effect.
    void Burst(uint32_t excludedId, const WorldCoords& coords);

    int32_t state_ = Unlaunched;
    bool harmlessInFlight_ = false;
};

// Stands at its target and pulses for its duration, hitting foes and telling
// its skills of the friends in their radii.
class ProjectileAreaEffect : public ProjectileBase {
    GAME_DECLARE_CLASS()
public:
    enum State : int32_t { Unlaunched = 0, Active = 1, Stopping = 2 };

    void Load(const LoadTable& table) override;
    void ProjectileGo() override;
    void UpdateSelf(int frameTimeMs) override;
    // Sounds at the target point, wherever it is asked to.
    void PlaySwipeSound(const WorldVec3& position) override;
    virtual void ProjectileStop();

    int32_t GetState() const { return state_; }
    int32_t GetRemainingLife() const { return life_; }
    int32_t GetPulseCountdown() const { return pulseCountdown_; }

private:
    void ProcessFriendsInArea();

    int32_t pulseCountdown_ = 0;
    int32_t life_ = 0;
    int32_t state_ = Unlaunched;
    int32_t pulsePeriod_ = 1000;
    std::string areaEffectName_;
    GameTimer timer_;
};

}  // namespace GAME
