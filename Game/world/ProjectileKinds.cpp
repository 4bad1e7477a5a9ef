/*
 * Gives six kinds of projectile their launch, behaviour and end on top of ProjectileBase. A launch
 * enters the world, sets state_ and runs UpdateSelf(0) at once; later updates and collisions move
 * state_ on until DeleteProjectile. The arrow and fireball kinds share FlyStraight, which looks
 * for hits along the path while flying, whereas the exploding kind waits for a collision and the
 * grenade for a hit or for rest. The area kind does not fly: it stands at its target and pulses on
 * a timer. Apart from the area's friends, which go to the skill from here, hits are worked out by
 * the base's Process methods.
 */
#include "Game/world/ProjectileKinds.h"

#include <cmath>
#include <vector>

#include "Engine/CollisionData.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/characters/Character.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/skills/Skill.h"

namespace GAME {

GAME_DEFINE_CLASS(ProjectileArrowLike, ProjectileBase)
GAME_DEFINE_CLASS(ProjectileFireballLike, ProjectileBase)
GAME_DEFINE_CLASS(ProjectileTerrainFollowing, ProjectileFireballLike)
GAME_DEFINE_CLASS(ProjectileExploding, ProjectileBase)
GAME_DEFINE_CLASS(ProjectileGrenade, ProjectileBase)
GAME_DEFINE_CLASS(ProjectileAreaEffect, ProjectileBase)

namespace {

// A hit that still stands in the world: a living character or another actor.
Actor* LiveActor(uint32_t id) {
    Actor* actor = Objects().GetObject<Actor>(id);
    if (!actor) return nullptr;
    if (actor->IsCharacter()) {
        const auto* character = Objects().GetObject<Character>(id);
        // Only characters have a life to check; another actor counts as live as soon as its id
        // resolves.
        if (character && !character->IsAlive()) return nullptr;
    }
    return actor;
}

// The two stops are kept apart because callers end differently: the arrow picks its hit or miss
// time, the fireball adds a destruct sound only when out of range.
enum class Flight { Continue, StopOnHit, StopOutOfRange };

// One update of a straight flight: the path's hits, their explosions and
// fragments, and whether the projectile ends here.
Flight FlyStraight(ProjectileBase& p) {
    const ProjectileInfo& info = p.GetInfo();
    // One roll covers the whole update, not one per hit. The chances add up in percent: 15 from
    // the modifiers and 10 from the launch record pierce on a roll below 25. Rolls start at 0.1,
    // so a sum of 0 never pierces.
    const bool pierce = p.GetRandom().FGenerate(0.1f, 100.0f) < p.GetPiercingModifier(info.skillId) + info.piercingChance;
    std::vector<uint32_t> hits;
    p.ProcessPathTargets(!pierce, hits);
    bool exploded = false;
    for (uint32_t id : hits) {
        Actor* actor = LiveActor(id);
        if (!actor) continue;
        // Copied before anything is processed, so sounds and fragments stay at the place of the
        // hit even if the explosion moves or removes the actor.
        const WorldCoords at = actor->GetCoords();
        if (p.ProcessExplosion(false, at)) {
            exploded = true;
            p.PlayExplodingHitSound(at.GetPosition());
        } else {
            p.PlayHitSound(at.GetPosition());
        }
        p.ProcessFragmentation(id, at);
    }
    // Tests the reported hits, not the live ones: if the loop skipped every id, the plain impact
    // effect still appears and a projectile that does not pierce still stops.
    if (!hits.empty()) {
        if (exploded)
            p.CreateExploadingImpactFx();
        else
            p.CreateImpactFx();
        if (!pierce) return Flight::StopOnHit;
    }
    // Range is the straight distance from the launch record's position, checked after the hits so
    // that a target on the last stretch still counts.
    if ((p.GetPosition() - info.coords.GetPosition()).Length() < p.GetDistance()) return Flight::Continue;
    return Flight::StopOutOfRange;
}

}  // namespace

// ---- Arrow ----

void ProjectileArrowLike::ProjectileGo() {
    if (!LaunchStraight(minAimDistance_)) return;
    state_ = Flying;
    UpdateSelf(0);
}

// The countdown starts on the update after the stop, because one call handles only one state. With
// a hit time of 300 and frames of 100 ms, the arrow stays for three more updates and is deleted on
// the third.
void ProjectileArrowLike::UpdateSelf(int frameTimeMs) {
    ProjectileBase::UpdateSelf(frameTimeMs);
    if (state_ == Flying) {
        switch (FlyStraight(*this)) {
            case Flight::StopOnHit: ProjectileStop(static_cast<int>(GetHitTime())); break;
            case Flight::StopOutOfRange: ProjectileStop(static_cast<int>(GetMissTime())); break;
            case Flight::Continue: break;
        }
    } else if (state_ == Stopping) {
        stopCountdown_ -= frameTimeMs;
        if (stopCountdown_ <= 0) {
            GetFlightFx().StopFx();
            state_ = Deleted;
            DeleteProjectile();
        }
    }
}

void ProjectileArrowLike::ProjectileStop(int ms) {
    SetVelocity(Vec3());
    stopCountdown_ = ms;
    state_ = Stopping;
    GetFlightFx().StopFx();
}

void ProjectileArrowLike::CollisionCallback(const CollisionData& data) {
    ProjectileBase::CollisionCallback(data);
    // The last look may itself stop the arrow on a hit; the miss time set below then replaces that
    // hit time.
    if (state_ == Flying) UpdateSelf(0);  // a last look along the path
    if (IsDeleted()) return;
    if (data.surface == PhysicsSurface_Water) {
        // Zero time means removal on the next update, and returning here skips the push into the
        // surface.
        ProjectileStop(0);
        return;
    }
    ProjectileStop(static_cast<int>(GetMissTime()));
    Penetrate();
}

void ProjectileArrowLike::Penetrate() {
    WorldCoords coords = GetCoords();
    Coords frame = coords.GetRegionCoords();
    // Moves the arrow half a unit along its own z axis, so it sticks in the surface rather than
    // resting at the contact point. The edit is made on copies and takes effect only through
    // SetCoords.
    frame.origin += frame.zAxis * 0.5f;
    coords.SetRegionCoords(frame);
    SetCoords(coords);
}

// ---- Fireball ----

void ProjectileFireballLike::ProjectileGo() {
    if (!LaunchStraight(minAimDistance_)) return;
    state_ = Flying;
    UpdateSelf(0);
}

void ProjectileFireballLike::UpdateSelf(int frameTimeMs) {
    ProjectileBase::UpdateSelf(frameTimeMs);
    if (state_ == Flying) {
        const Flight flight = FlyStraight(*this);
        if (flight == Flight::StopOutOfRange) PlayDestructSound(GetPosition());
        if (flight != Flight::Continue) ProjectileStop();
    } else if (state_ == Stopping) {
        // No countdown here: Stopping lasts until the next update, which deletes the projectile.
        state_ = Deleted;
        DeleteProjectile();
    }
}

void ProjectileFireballLike::ProjectileStop() {
    SetVelocity(Vec3());
    GetFlightFx().StopFx();
    state_ = Stopping;
}

void ProjectileFireballLike::CollisionCallback(const CollisionData& data) {
    ProjectileBase::CollisionCallback(data);
    if (state_ == Flying) UpdateSelf(0);
    if (IsDeleted()) return;
    PlayDestructSound(GetPosition());
    ProjectileStop();
}

// ---- Terrain following ----

void ProjectileTerrainFollowing::LoadInfo(const ProjectileInfo& info, unsigned int seed) {
    ProjectileFireballLike::LoadInfo(info, seed);
    // Aiming at the launch position makes the aim distance zero, so with a minAimDistance_ above
    // zero and no target character, LaunchStraight follows the facing instead of a point.
    GetInfo().targetPoint = info.coords.GetPosition();
}

void ProjectileTerrainFollowing::ProjectileGo() {
    ProjectileFireballLike::ProjectileGo();
    if (IsDeleted() || !IsInWorld()) return;
    const WorldVec3 launch = GetInfo().coords.GetPosition();
    const float floor = gEngine->GetWorld()->GetNearestFloorHeight(launch);
    // The height to keep comes from the launch position: launched at y 3 over a floor at 1, it
    // keeps 2. A floor that is not finite leaves height_ unchanged.
    if (std::isfinite(floor)) height_ = launch.GetRegionPosition().y - floor;
}

void ProjectileTerrainFollowing::UpdateSelf(int frameTimeMs) {
    if (IsInWorld() && !IsDeleted()) {
        const float floor = gEngine->GetWorld()->GetNearestFloorHeight(GetPosition());
        if (std::isfinite(floor)) {
            WorldCoords coords = GetCoords();
            Coords frame = coords.GetRegionCoords();
            // With a kept height k of 2, an h up to 2.5 is set straight to 2, while an h of 4
            // becomes (4 - 2) * 0.75 + 2 = 3.5. The easing is per update and does not depend on
            // frameTimeMs.
            const float h = frame.origin.y - floor;
            const float k = height_;
            // Small bumps are ignored; larger ones are eased towards the kept height.
            const float height = std::fabs(h) <= 1.25f * k ? k : (h - k) * 0.75f + k;
            frame.origin.y = floor + height;
            coords.SetRegionCoords(frame);
            SetCoords(coords);
        }
    }
    ProjectileFireballLike::UpdateSelf(frameTimeMs);
}

// ---- Exploding ----

void ProjectileExploding::ProjectileGo() {
    if (!LaunchArc()) return;
    state_ = Flying;
    UpdateSelf(0);
}

void ProjectileExploding::UpdateSelf(int frameTimeMs) {
    ProjectileBase::UpdateSelf(frameTimeMs);
    // Flying does no path check, so the arc passes characters without hitting them. A collision
    // only marks the stop, and the blast happens here on the next update.
    if (state_ != Stopping) return;
    const WorldCoords at = GetCoords();
    PlayHitSound(at.GetPosition());
    if (ProcessExplosion(true, at)) {
        PlayExplodingHitSound(at.GetPosition());
        CreateExploadingImpactFx();
    }
    // Id 0 stands for no target, so nobody is excluded from the fragments.
    ProcessFragmentation(0, at);
    state_ = Deleted;
    DeleteProjectile();
}

void ProjectileExploding::CollisionCallback(const CollisionData& data) {
    if (IsDeleted()) return;
    ProjectileBase::CollisionCallback(data);
    ProjectileStop();
}

void ProjectileExploding::ProjectileStop() {
    SetVelocity(Vec3());
    GetFlightFx().StopFx();
    CreateImpactFx();
    state_ = Stopping;
}

// ---- Grenade ----

void ProjectileGrenade::Load(const LoadTable& table) {
    ProjectileBase::Load(table);
    harmlessInFlight_ = table.GetBool("harmlessInFlight", false);
}

void ProjectileGrenade::ProjectileGo() {
    if (!LaunchArc()) return;
    state_ = Flying;
    UpdateSelf(0);
}

void ProjectileGrenade::CollisionCallback(const CollisionData& data) {
    (void)data;
    if (state_ == Deleted) return;
    // Only the first contact sounds; later bounces find the state already Landed. The velocity is
    // left alone, so the grenade can roll on.
    if (state_ != Landed) PlayBounceSound(GetPosition());
    state_ = Landed;
}

void ProjectileGrenade::Burst(uint32_t excludedId, const WorldCoords& coords) {
    if (ProcessExplosion(false, coords)) {
        PlayExplodingHitSound(coords.GetPosition());
        CreateExploadingImpactFx();
    } else {
        PlayHitSound(coords.GetPosition());
    }
    ProcessFragmentation(excludedId, coords);
}

void ProjectileGrenade::UpdateSelf(int frameTimeMs) {
    ProjectileBase::UpdateSelf(frameTimeMs);
    if (state_ == Deleted) return;
    if (!((state_ == Flying && !harmlessInFlight_) || state_ == Landed)) {
        SetLaunchPoint(GetFlightCoords().GetPosition());  // later path checks start here
        return;
    }
    std::vector<uint32_t> hits;
    ProcessPathTargets(true, hits);
    bool hit = false;
    for (uint32_t id : hits) {
        Actor* actor = LiveActor(id);
        // Dead hits do not set the hit flag, so unlike in FlyStraight they cannot end the
        // projectile.
        if (!actor) continue;
        Burst(id, actor->GetCoords());
        hit = true;
    }
    if (hit) {
        ProjectileStop();
        return;
    }
    if (state_ != Landed || IsSimulationEnabled()) return;  // still flying or rolling
    // At rest with nobody struck, it bursts where it lies and excludes no one.
    Burst(0, GetCoords());
    ProjectileStop();
}

void ProjectileGrenade::ProjectileStop() {
    SetVelocity(Vec3());
    GetFlightFx().StopFx();
    CreateImpactFx();
    // Set before the deletion so that a late collision or update returns early.
    state_ = Deleted;
    DeleteProjectile();
}

// ---- Area effect ----

void ProjectileAreaEffect::Load(const LoadTable& table) {
    ProjectileBase::Load(table);
    areaEffectName_ = table.GetString("areaEffect");
}

void ProjectileAreaEffect::ProjectileGo() {
    ProjectileBase::ProjectileGo();
    WorldCoords at = GetInfo().coords;
    const Character* target = GetLiveTarget();
    at.SetPosition(target ? target->GetPosition() : GetInfo().targetPoint);
    if (!EnterWorld(at)) return;
    life_ = GetInfo().activeDuration * 1000;
    // An area that outlasts one period waits a full period for its first pulse; a shorter one
    // pulses in the UpdateSelf(0) below. With a period of 1000, 3 seconds start at 1000 and 1
    // second starts at 0.
    pulseCountdown_ = life_ > pulsePeriod_ ? pulsePeriod_ : 0;
    timer_.Reset();
    GetFlightFx().StartFx();
    StartLaunchAnimation();
    state_ = Active;
    UpdateSelf(0);
    if (IsDeleted() || areaEffectName_.empty()) return;
    if (Entity* area = Objects().CreateObjectFromFile<Entity>(areaEffectName_, 0, true))
        if (!gEngine->GetWorld()->AddEntity(area, at, true)) {
            gEngine->Log(1, "Area effect (%s) could not enter the world", areaEffectName_.c_str());
            // The area was created here and the world did not take it, so it has to be destroyed
            // here.
            Objects().DestroyObjectEx(area, "Project/Game/ProjectileAreaEffect", 1);
        }
}

void ProjectileAreaEffect::UpdateSelf(int frameTimeMs) {
    ProjectileBase::UpdateSelf(frameTimeMs);
    timer_.Update();
    const auto elapsed = static_cast<int32_t>(timer_.GetElapsedTime());
    pulseCountdown_ -= elapsed;
    life_ -= elapsed;
    if (state_ != Active) return;
    // Requiring elapsed time lets an area with zero duration pulse in the launch update while the
    // timer still reads 0. The end is tested before the pulse, so no pulse falls on the expiring
    // update.
    if (life_ < 1 && elapsed >= 1) {
        ProjectileStop();
        return;
    }
    if (pulseCountdown_ < 1) {
        // Restarts from the full period and drops any overshoot, so a long frame gives one pulse,
        // not several.
        pulseCountdown_ = pulsePeriod_;
        const WorldCoords at = GetCoords();
        ProcessExplosion(true, at);
        SetFilteredTargets({});  // every pulse may hit the same targets again
        ProcessFragmentation(0, at);
        ProcessFriendsInArea();
    }
}

void ProjectileAreaEffect::ProcessFriendsInArea() {
    if (!gGameEngine) return;
    for (const ProjectileModifierStruct& m : GetProjectileModifiers()) {
        if (m.explosionRadius <= 0.0f) continue;
        std::vector<uint32_t> friends;
        // The final true asks for friends whatever the launch record's filter flag says. No served
        // list is kept, so friends are reported again on every pulse, once per modifier that
        // reaches them.
        gGameEngine->GetTargetsInRadius(GetInfo().team, GetPosition(), m.explosionRadius, friends, 0, true);
        if (friends.empty()) continue;
        if (Skill* skill = Objects().GetObject<Skill>(m.skillId))
            skill->TargetFriendInformation(GetInfo(), GetCoords(), friends);
    }
}

void ProjectileAreaEffect::PlaySwipeSound(const WorldVec3& position) {
    (void)position;
    // The sound belongs at the aimed point, so the caller's position is ignored.
    ProjectileBase::PlaySwipeSound(GetInfo().targetPoint);
}

void ProjectileAreaEffect::ProjectileStop() {
    GetFlightFx().StopFx();
    CreateImpactFx();
    PlayHitSound(GetPosition());
    // Leaving Active keeps UpdateSelf from pulsing again.
    state_ = Stopping;
    DeleteProjectile();
}

}  // namespace GAME
