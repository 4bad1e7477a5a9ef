/*
 * Drives one object through rest, being drawn in, a throw or a fall, and an explosion. The flight
 * starters set the launch point, effects and state_, and that state decides what UpdateSelf and
 * CollisionCallback do: the update searches for targets during a throw or fall, and a collision
 * ends the flight in an explosion or at rest. An explosion just hides the object and marks the
 * state; UpdateSelf deletes it. The update also keeps the path obstacle in step, present while the
 * object is idle and out of the simulation.
 */
#include "Game/world/ProjectileTelekinesis.h"

#include "Engine/DynamicObstacle.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/PhysicsEngine.h"
#include "Engine/Sound.h"
#include "Engine/World.h"
#include "Game/characters/Character.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/CreateSoundPakFromTable.h"
#include "Game/skills/Skill.h"

namespace GAME {

GAME_DEFINE_CLASS(ProjectileTelekinesis, ProjectileBase)

namespace {
const char* const kDefaultExplosionEffect = "Records/Effects/Storm/LStrike_FxPak01.dbr";
}  // namespace

ProjectileTelekinesis::ProjectileTelekinesis() = default;

ProjectileTelekinesis::~ProjectileTelekinesis() {
    // Obstacles must be detached before they are destroyed. The impact sound is held by id, so no
    // smart pointer frees it and it is destroyed here.
    RemovePathObstacle();
    if (SoundPak* sound = GetInitialImpactSound())
        Objects().DestroyObjectEx(sound, "Project/Game/ProjectileTelekinesis", 1);
}

void ProjectileTelekinesis::Load(const LoadTable& table) {
    ProjectileBase::Load(table);
    if (SoundPak* sound = CreateSoundPakFromTable(table, "initialImpactSound"))
        initialImpactSoundId_ = sound->GetObjectId();
    explodeOnFirstImpact_ = table.GetBool("explodeOnFirstImpact", false);
}

void ProjectileTelekinesis::PreLoad(bool flag) {
    ProjectileBase::PreLoad(flag);
    if (SoundPak* sound = GetInitialImpactSound()) sound->PreLoad(0);
}

// Id 0 means that no sound was loaded; callers must test the result for null.
SoundPak* ProjectileTelekinesis::GetInitialImpactSound() const {
    return initialImpactSoundId_ ? Objects().GetObject<SoundPak>(initialImpactSoundId_) : nullptr;
}

void ProjectileTelekinesis::InitialUpdate() { ProjectileBase::InitialUpdate(); }

WorldCoords ProjectileTelekinesis::GetFlightCoords() const {
    WorldCoords coords = GetCoords();
    WorldVec3 middle = coords.GetPosition();
    middle.Translate(GetCenterOfMass());
    coords.SetPosition(middle);
    return coords;
}

// Two objects of this class collide whatever the base rules say; a null other is left to the base.
bool ProjectileTelekinesis::CanCollide(const Entity* other) const {
    if (other && other->GetClassInfo().IsA(ProjectileTelekinesis::classInfo)) return true;
    return ProjectileBase::CanCollide(other);
}

// ---- Flights ----

void ProjectileTelekinesis::ProjectileCome(unsigned int holderId) {
    // Sets no velocity. Clearing the impact flag lets the first collision of this use play its
    // sound again.
    comeStart_ = GetCoords();
    SetLaunchPoint(GetPosition());
    GetFlightFx().StartFx();
    StartLaunchAnimation();
    holderId_ = holderId;
    state_ = Coming;
    initialImpactPlayed_ = false;
}

void ProjectileTelekinesis::MoveToTarget(const WorldVec3& point) {
    StartPhysicsFlight(false);
    WorldCoords coords = GetCoords();
    // The turn must come before the velocity, which is the object's own z axis times its speed:
    // with z axis (1, 0, 0) and speed 20 it becomes (20, 0, 0).
    coords.LookAt(GetPosition(), point, kUp);
    SetCoords(coords);
    SetVelocity(GetCoords().GetZAxis() * GetSpeed());
    gEngine->GetPhysicsEngine()->SetEntityAngularVelocity(this, GetCoords().GetXAxis() * 8.0f);  // it tumbles
}

void ProjectileTelekinesis::ProjectileGo() {
    const Character* target = GetLiveTarget();
    MoveToTarget(target ? GetHitPoint(*target) : GetInfo().targetPoint);
    SetLaunchPoint(GetPosition());
    GetFlightFx().StartFx();
    StartLaunchAnimation();
    state_ = Thrown;
    GetInfo().team.Set(1, 0);
    // An update of zero length makes the first target search at once. The team and state_ must be
    // set by now, because the search depends on both.
    UpdateSelf(0);
}

void ProjectileTelekinesis::ProjectileFall() {
    // When the object cannot enter the world, state_ and the effects are left as they were.
    if (!EnterWorld(GetInfo().coords)) return;
    StartPhysicsFlight(true);
    SetVelocity(Vec3());
    const float x = GetRandom().FGenerate(-1.0f, 1.0f);
    const float y = GetRandom().FGenerate(-1.0f, 1.0f);
    const float z = GetRandom().FGenerate(-1.0f, 1.0f);
    gEngine->GetPhysicsEngine()->SetEntityAngularVelocity(this, Vec3(x, y, z));
    SetLaunchPoint(GetPosition());
    GetFlightFx().StartFx();
    StartLaunchAnimation();
    state_ = Falling;
    GetInfo().team.Set(3, 0);
    UpdateSelf(0);
}

void ProjectileTelekinesis::ProjectileStop(bool flag) {
    (void)flag;
    SetGravityEnabled(true);
    SetPhysicsType(0);
    gEngine->GetPhysicsEngine()->RemoveEntityFromSimulation(this);
    GetFlightFx().StopFx();
    state_ = Idle;
    holderId_ = 0;
    // Forgetting the served ids lets the next throw or fall hit the same targets again.
    served_.clear();
}

void ProjectileTelekinesis::Release() {
    if (!IsInUse()) return;
    // With Idle rather than Falling, this drop neither searches for targets nor explodes on
    // landing.
    state_ = Idle;
    StartPhysicsFlight(true);  // it drops where it is
}

void ProjectileTelekinesis::Explode(bool sound) {
    SetVisibility(false);
    SetVelocity(Vec3());
    SetGravityEnabled(false);
    SetPhysicsType(0);
    SetSimulationEnabled(false);
    CreateExplosionEffect();
    if (sound) PlayExplodingHitSound(GetFlightCoords().GetPosition());
    // Deletion waits for UpdateSelf, so the object still exists when the collision callback that
    // led here returns.
    state_ = Exploded;
}

void ProjectileTelekinesis::CreateExplosionEffect() {
    std::string name = Objects().GetLoadTable(GetObjectName()).GetString("explosionEffect");
    if (name.empty()) name = kDefaultExplosionEffect;
    Entity* effect = Objects().CreateObjectFromFile<Entity>(name, 0, true);
    if (!effect) return;
    WorldCoords at = GetCoords();
    // The object may have tumbled to any angle; the effect takes its position but not its
    // rotation.
    at.ClearRotation();
    // An effect the world refuses has no other holder, so it is destroyed here.
    if (!gEngine->GetWorld()->AddEntity(effect, at, true))
        Objects().DestroyObjectEx(effect, "Project/Game/ProjectileTelekinesis", 2);
}

// ---- Frame ----

void ProjectileTelekinesis::UpdateSelf(int frameTimeMs) {
    ProjectileBase::UpdateSelf(frameTimeMs);
    if (state_ == Thrown || state_ == Falling) FindAndProcessTargets(state_ == Thrown);
    // In use means no obstacle. An idle object still under simulation may be moving, so it has
    // none either until the simulation lets it go.
    if (IsInUse()) {
        RemovePathObstacle();
    } else if (!obstacles_.empty() && IsSimulationEnabled()) {
        RemovePathObstacle();
    } else if (obstacles_.empty() && !IsSimulationEnabled()) {
        CreatePathObstacle();  // at rest: path finding goes round it
    }
    if (state_ == Exploded) {
        // Leaving Exploded before the deletion keeps a further update from deleting twice.
        state_ = Deleted;
        RemovePathObstacle();
        DeleteProjectile();
    }
}

void ProjectileTelekinesis::FindAndProcessTargets(bool thrown) {
    if (!gGameEngine) return;
    const WorldCoords at = GetFlightCoords();
    const float radius = GetExtents();
    std::vector<uint32_t> found;
    if (thrown)
        gGameEngine->GetAllTargetsInRadius(GetInfo().team, at.GetPosition(), radius, found, GetInfo().ownerId);
    else
        gGameEngine->GetTargetsInRadius(GetInfo().team, at.GetPosition(), radius, found, 0, false);
    std::vector<uint32_t> fresh;
    // Ids already in served_ are filtered out, so a target that stays inside the radius for ten
    // updates reaches the skill once.
    FilterAndAddKnownTargets(found, served_, fresh, false);
    if (fresh.empty()) return;
    if (Skill* skill = Objects().GetObject<Skill>(GetInfo().skillId)) skill->TargetInformation(GetInfo(), at, fresh);
    PlayHitSound(at.GetPosition());
}

void ProjectileTelekinesis::CollisionCallback(const CollisionData& data) {
    (void)data;
    // The flag is set when a sound was really played, and then silences later bounces until
    // ProjectileCome resets it.
    if (!initialImpactPlayed_) {
        if (SoundPak* sound = GetInitialImpactSound()) {
            sound->Play(GetPosition(), false, true);
            initialImpactPlayed_ = true;
        }
    }
    if (state_ == Thrown) {
        Explode(true);
    } else if (state_ == Falling) {
        if (explodeOnFirstImpact_) {
            Explode(true);
            return;
        }
        // The fall ends here, but the simulation is left running; UpdateSelf adds the obstacle
        // once that has stopped.
        GetFlightFx().StopFx();
        state_ = Idle;
        holderId_ = 0;
        served_.clear();
        CreateImpactFx();
    }
}

// ---- Path obstacles ----

void ProjectileTelekinesis::CreatePathObstacle() {
    // Removing first keeps the count at one and replaces a box left at an earlier position.
    // Without a region there is nothing to block, so none is made.
    RemovePathObstacle();
    if (!GetRegion()) return;
    auto obstacle = std::make_unique<DynamicObstacle>();
    obstacle->Create(GetRegion(), GetRegionSpaceBoundingBox());
    obstacle->Attach();
    obstacles_.push_back(std::move(obstacle));
}

void ProjectileTelekinesis::RemovePathObstacle() {
    for (auto& obstacle : obstacles_) obstacle->Detach();
    obstacles_.clear();
}

void ProjectileTelekinesis::OnAddToLevel(Level* level) {
    ProjectileBase::OnAddToLevel(level);
    CreatePathObstacle();
}

void ProjectileTelekinesis::OnRemoveFromLevel(Level* level) {
    ProjectileBase::OnRemoveFromLevel(level);
    RemovePathObstacle();
}

void ProjectileTelekinesis::OnMoveInLevel(Level* level) {
    ProjectileBase::OnMoveInLevel(level);
    // If the object is in use, the next UpdateSelf takes this obstacle away again.
    CreatePathObstacle();
}

}  // namespace GAME
