#pragma once
// A loose object in the level that a skill draws to its caster and throws, or
// lets fall from above; at rest it is idle again and blocks path finding.
#include <cstdint>
#include <memory>
#include <vector>

#include "Game/world/Projectile.h"

namespace GAME {

class DynamicObstacle;

class ProjectileTelekinesis : public ProjectileBase {
    GAME_DECLARE_CLASS()
public:
    enum State : int32_t { Idle = 0, Coming = 1, Thrown = 2, Falling = 3, Exploded = 4, Deleted = 5 };

    ProjectileTelekinesis();
    ~ProjectileTelekinesis() override;

    void Load(const LoadTable& table) override;
    void PreLoad(bool flag) override;
    void InitialUpdate() override;
    void UpdateSelf(int frameTimeMs) override;
    void CollisionCallback(const CollisionData& data) override;
    bool CanCollide(const Entity* other) const override;
    bool OccludesPathing() const override { return false; }
    // Thrown at the target character's hit point or the target point.
    void ProjectileGo() override;
    // Target checks are made round the middle of the object.
    WorldCoords GetFlightCoords() const override;
    void OnAddToLevel(Level* level) override;
    void OnRemoveFromLevel(Level* level) override;
    void OnMoveInLevel(Level* level) override;

    // Dropped from the launch coordinates under gravity.
    virtual void ProjectileFall();
    // Claimed by the holder, which moves it while it comes.
    virtual void ProjectileCome(unsigned int holderId);
    // Back to idle where it is.
    virtual void ProjectileStop(bool flag);
    virtual bool IsInUse() const { return state_ != Idle; }

    bool IsIdle() const { return state_ == Idle; }
    // A busy object drops where it is.
    void Release();
    // Hidden and still, with its explosion effect (and, with sound, the exploding hit sound).
    void Explode(bool sound);

    int32_t GetState() const { return state_; }
    uint32_t GetHolderId() const { return holderId_; }
    const WorldCoords& GetComeStart() const { return comeStart_; }
    const std::vector<uint32_t>& GetServedTargets() const { return served_; }
    size_t GetNumPathObstacles() const { return obstacles_.size(); }
    bool ExplodesOnFirstImpact() const { return explodeOnFirstImpact_; }
    SoundPak* GetInitialImpactSound() const;

protected:
    void MoveToTarget(const WorldVec3& point);
    void FindAndProcessTargets(bool thrown);
    void CreatePathObstacle();
    void RemovePathObstacle();
    void CreateExplosionEffect();

private:
    int32_t state_ = Idle;
    uint32_t holderId_ = 0;
    WorldCoords comeStart_;
    bool initialImpactPlayed_ = false;
    uint32_t initialImpactSoundId_ = 0;
    std::vector<uint32_t> served_;
    std::vector<std::unique_ptr<DynamicObstacle>> obstacles_;
    bool explodeOnFirstImpact_ = false;
};

}  // namespace GAME
