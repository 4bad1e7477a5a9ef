#pragma once
// Projectiles that skills launch: the launch record they carry and the base
// that flies them, finds what they hit along their path, in a blast or through
// fragments, and reports every hit to the skill that owns it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Actor.h"
#include "Engine/Region.h"
#include "Game/characters/Team.h"
#include "Game/core/RandomUniform.h"
#include "Game/world/SpecialFX.h"

namespace GAME {

class AnimationSingle;
class Character;
class SoundPak;

// What a projectile is launched with, in the order it is built.
struct ProjectileInfo {
    uint32_t skillId = 0;
    uint32_t ownerId = 0;  // the caster: never a target, its fumble values apply
    WorldCoords coords;    // at launch; its position is the launch point
    uint32_t resultTag = 0;  // carried for the skill, which hands it on with the results
    uint32_t targetId = 0;
    WorldVec3 targetPoint;
    Team team;
    float piercingChance = 0.0f;  // percent
    int32_t activeDuration = 0;   // whole seconds
    float speedModifier = 0.0f;   // percent added to the record speed
    // Handed to the target queries: true selects friends of the team, false foes.
    bool targetFilterFlag = false;
};

// One skill's share of a projectile: the projectile reports its hits to that
// skill. A radius above 0 makes it explode, a fragment record makes it split.
struct ProjectileModifierEntry {
    uint32_t skillId = 0;
    float explosionRadius = 0.0f;
    std::string fragmentsName;
    uint32_t fragmentsMin = 0;
    uint32_t fragmentsMax = 0;
    float piercingChance = 0.0f;
};

class ProjectileBase : public Actor {
    GAME_DECLARE_CLASS()
public:
    using ProjectileModifierStruct = ProjectileModifierEntry;

    ProjectileBase();
    ~ProjectileBase() override;

    void Load(const LoadTable& table) override;
    void PreLoad(bool flag) override;
    void UpdateSelf(int frameTimeMs) override;
    void AnimationCallback(int layer, const Name& event) override;
    void CollisionCallback(const CollisionData& data) override;
    // Only level geometry stops a projectile; characters are found by the target queries.
    bool CanCollide(const Entity* other) const override;
    bool OccludesPathing() const override { return false; }

    virtual float GetDistance() const { return distance_; }
    virtual void MoveToLocationCommand(const WorldVec3& point) { (void)point; }
    virtual void SingleTargetCommand(unsigned int targetId, const WorldVec3& point, unsigned int seed) {
        (void)targetId;
        (void)point;
        (void)seed;
    }
    virtual void MultipleTargetCommand(const std::vector<uint32_t>& ids) { (void)ids; }
    virtual void ProjectileStateUpdateCommand(int state) { (void)state; }
    virtual float GetHitTime() const { return static_cast<float>(hitTimeToLive_); }
    virtual float GetMissTime() const { return static_cast<float>(missTimeToLive_); }
    // Degrees, kept within [10, 80].
    virtual float GetLaunchAngle() const;
    virtual void LoadInfo(const ProjectileInfo& info, unsigned int seed);
    virtual void AddProjectileModifier(const ProjectileModifierStruct& modifier);
    virtual void ProjectileGo();
    virtual void SetMaster(bool master) { master_ = master; }
    // The swipe sound follows the projectile.
    virtual void PlaySwipeSound(const WorldVec3& position);
    virtual WorldCoords GetFlightCoords() const { return GetCoords(); }
    // Warns the caster's foes near the projectile.
    virtual void NotifyMonsters();

    ProjectileInfo& GetInfo() { return info_; }
    const ProjectileInfo& GetInfo() const { return info_; }
    unsigned int GetSeed() const { return seed_; }
    float GetSpeed() const { return speed_; }
    // The record speed with the launch record's bonus.
    float GetTotalSpeed() const;
    bool IsMaster() const { return master_; }
    bool IsDeleted() const { return deleted_; }
    float GetNotificationRadius() const { return notificationRadius_; }
    const WorldVec3& GetLaunchPoint() const { return launchPoint_; }
    void PlayHitSound(const WorldVec3& position);
    void PlayExplodingHitSound(const WorldVec3& position);
    void PlayBounceSound(const WorldVec3& position);
    void PlayDestructSound(const WorldVec3& position);
    SoundPak* GetHitSound() const;
    SoundPak* GetExplodingHitSound() const;
    SoundPak* GetSwipeSound() const;
    SoundPak* GetBounceSound() const;
    SoundPak* GetDestructSound() const;
    // Where a projectile aims at a character: its "Target" attach point.
    WorldVec3 GetHitPoint(const Character& character) const;
    // Every modifier's served list becomes ids (a fragment does not hit again what its parent hit).
    void SetFilteredTargets(const std::vector<uint32_t>& ids);
    // The live character nearest the point by distance less extents; 0 for none.
    uint32_t FindClosestTarget(const std::vector<uint32_t>& ids, const WorldVec3& point) const;
    // Once: the flight effect finishes in place, the projectile leaves the world and is destroyed.
    void DeleteProjectile();
    // Along the current facing at the record speed (no bonus).
    void MoveStraightLine();
    // Towards the point at the total speed.
    void MoveStraightLine(const WorldVec3& point);
    // A ballistic arc to the point at the angle (radians); spin tumbles it.
    void MoveTrajectory(const WorldVec3& point, float angle, bool spin);

    // The modifiers as added, and the working lists.
    const std::vector<ProjectileModifierStruct>& GetProjectileModifiers() const { return structs_; }
    size_t GetNumPathModifiers() const { return path_.size(); }
    size_t GetNumExplosionModifiers() const { return explosion_.size(); }
    size_t GetNumFragmentationModifiers() const { return fragmentation_.size(); }
    // The ids a path modifier (by position) has already served.
    const std::vector<uint32_t>& GetPathServed(size_t index) const { return path_.at(index)->served; }
    int GetNumWeaponTrails() const { return trailCount_; }
    uint32_t GetWeaponTrailId(int index) const { return trailIds_[index & 1]; }
    int GetAnimationPhase() const { return animationPhase_; }
    SpecialFX& GetFlightFx() { return flightFx_; }

    // The steps of a flight the kinds combine.
    static void FilterAndAddKnownTargets(const std::vector<uint32_t>& candidates, std::vector<uint32_t>& served,
                                         std::vector<uint32_t>& out, bool single);
    // Targets along the stretch flown since the last query (at least 1 unit).
    void GetTargetsAlongPath(std::vector<uint32_t>& out, bool single);
    void ProcessPathTargets(bool single, std::vector<uint32_t>& hits);
    // True when the projectile carries an explosion (even one that found nobody).
    bool ProcessExplosion(bool all, const WorldCoords& coords);
    void ProcessFragmentation(uint32_t excludedId, const WorldCoords& coords);
    float GetPiercingModifier(unsigned int skillId) const;
    void ApplyFumbleDamage();
    void CreateImpactFx();
    void CreateExploadingImpactFx();
    void StartLaunchAnimation();
    void StartFlightAnimation();
    int CountWeaponTrails() const;
    void SwitchWeaponTrail(const char* name);
    void EnableWeaponTrail();
    void DisableWeaponTrail();
    RandomUniform& GetRandom() { return random_; }

protected:
    // Adds the projectile to the world; one the world refuses is logged and
    // destroyed (false: the caller must not touch it again).
    bool EnterWorld(const WorldCoords& coords);
    // The caster, when it still lives.
    Character* GetLiveCaster() const;
    // In flight under physics type 2, simulated, with or without gravity.
    void StartPhysicsFlight(bool gravity);
    void SetLaunchPoint(const WorldVec3& point) { launchPoint_ = point; }
    // The target character when the launch record names a live one.
    Character* GetLiveTarget() const;
    // The launches the kinds share, up to the flight effect and animation:
    // into the world at the launch coordinates, then straight at the aim
    // point (along the facing when it lies closer than minAimDistance and
    // there is no target character), or on an arc at the launch angle.
    // False when the world refused the projectile (it is gone).
    bool LaunchStraight(float minAimDistance);
    bool LaunchArc();

private:
    struct ModifierRecord {
        ProjectileModifierStruct modifier;
        std::vector<uint32_t> served;
    };

    void CreateEffectAtSelf(const std::string& name);
    void DestroyTrails();

    float speed_ = 0.0f;
    float distance_ = 0.0f;
    bool master_ = false;
    uint32_t hitSoundId_ = 0, explodingHitSoundId_ = 0, swipeSoundId_ = 0, bounceSoundId_ = 0,
             destructSoundId_ = 0;
    int32_t hitTimeToLive_ = 0;
    int32_t missTimeToLive_ = 0;
    float launchAngle_ = 0.0f;
    std::unique_ptr<AnimationSingle> launchAnimation_;
    std::unique_ptr<AnimationSingle> flightAnimation_;
    int animationPhase_ = 0;
    SpecialFX flightFx_;
    std::string impactFxName_;
    std::string explodingImpactFxName_;
    uint32_t impactFxId_ = 0, explodingImpactFxId_ = 0;
    ProjectileInfo info_;
    std::string hitAttachPoint_ = "Target";
    bool deleted_ = false;
    WorldVec3 launchPoint_;
    RandomUniform random_;
    unsigned int seed_ = 0;
    std::vector<std::unique_ptr<ModifierRecord>> records_;
    std::vector<ModifierRecord*> path_;
    std::vector<ModifierRecord*> explosion_;
    std::vector<ModifierRecord*> fragmentation_;
    std::vector<ProjectileModifierStruct> structs_;
    std::string weaponTrailName_;
    uint32_t trailIds_[2] = {0, 0};
    bool firstUpdate_ = true;
    int trailCount_ = 0;
    int32_t notificationCountdown_ = 0;
    int32_t notificationPeriod_ = 200;
    float notificationRadius_ = 10.0f;
};

}  // namespace GAME
