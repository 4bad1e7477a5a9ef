/*
 * Runs a projectile from launch to deletion: flight, sounds, effects, trails, and the search for
 * characters it reaches. LoadInfo comes first, then AddProjectileModifier, then a launch that
 * enters the world and sets the velocity. Physics handles only scenery; characters are found by
 * ray sweeps between successive positions and by radius queries for blasts. Each modifier keeps a
 * list of characters already served, which the sweeps and blasts share, and reports its finds to
 * its own skill. Other objects are held by id and looked up at each use, because they may vanish
 * during the flight.
 */
#include "Game/world/Projectile.h"

#include <algorithm>
#include <cmath>

#include "Engine/EffectEntity.h"
#include "Engine/EngineRoots.h"
#include "Engine/GraphicsMesh.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/PhysicsEngine.h"
#include "Engine/Sound.h"
#include "Engine/Tile.h"
#include "Engine/WeaponTrail.h"
#include "Engine/World.h"
#include "Game/characters/Animation.h"
#include "Game/characters/Character.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/MathUtility.h"
#include "Game/items/CreateSoundPakFromTable.h"
#include "Game/skills/Skill.h"
#include "Game/world/Decoration.h"
#include "Game/world/FixedItemDoor.h"

namespace GAME {

GAME_DEFINE_CLASS(ProjectileBase, Actor)

namespace {

const Vec3 kSide(1.0f, 0.0f, 0.0f);

// Accepts 0 and ids whose object is already gone, so the destructor can pass its ids without
// checks.
void DestroyProjectileObject(uint32_t id) {
    if (Object* object = id ? Objects().GetObject(id) : nullptr)
        Objects().DestroyObjectEx(object, "Project/Game/ProjectileBase", 1);
}

// An attach point of the actor's mesh in its region; null when the mesh has none.
bool AttachPointPosition(const Actor& actor, const std::string& name, Vec3& out) {
    const GraphicsMesh* mesh = actor.GetMeshInstance().GetMesh();
    const Coords* point = mesh ? mesh->FindAttachPoint(name) : nullptr;
    if (!point) return false;
    out = actor.GetCoords().GetRegionCoords().TransformPoint(point->origin);
    return true;
}

// The launch speed that carries a body over the horizontal distance d to a
// height h at the angle; 0.0001 when the target lies (nearly) straight above.
float TrajectorySpeed(float d, float h, float angle) {
    if (d < 0.0001f) return 0.0001f;
    const float c = std::cos(angle);
    return std::sqrt(PhysicsEngine::kGravity * d * d / (2.0f * c * c * (d * std::tan(angle) - h)));
}

}  // namespace

ProjectileBase::ProjectileBase() { SetGravityEnabled(false); }

ProjectileBase::~ProjectileBase() {
    DestroyTrails();
    DestroyProjectileObject(hitSoundId_);
    DestroyProjectileObject(explodingHitSoundId_);
    DestroyProjectileObject(swipeSoundId_);
    DestroyProjectileObject(bounceSoundId_);
    DestroyProjectileObject(destructSoundId_);
    DestroyProjectileObject(impactFxId_);
    DestroyProjectileObject(explodingImpactFxId_);
}

void ProjectileBase::Load(const LoadTable& table) {
    Actor::Load(table);
    speed_ = table.GetFloat("projectileVelocity");
    distance_ = table.GetFloat("projectileDistance");
    // The table gives seconds and the fields hold milliseconds: 1.5 becomes 1500.
    hitTimeToLive_ = static_cast<int32_t>(table.GetFloat("projectileHitTimeToLive") * 1000.0f);
    missTimeToLive_ = static_cast<int32_t>(table.GetFloat("projectileMissTimeToLive") * 1000.0f);
    auto sound = [&](const char* key, uint32_t& id) {
        if (SoundPak* pak = CreateSoundPakFromTable(table, key)) id = pak->GetObjectId();
    };
    sound("projectileHitSound", hitSoundId_);
    sound("projectileExplodingHitSound", explodingHitSoundId_);
    sound("projectileSwipeSound", swipeSoundId_);
    sound("projectileBounceSound", bounceSoundId_);
    sound("projectileDestructSound", destructSoundId_);
    launchAngle_ = table.GetFloat("launchAngle");
    notificationRadius_ = table.GetFloat("notificationRadius", 5.0f);
    weaponTrailName_ = table.GetString("projectileWeaponTrail");
    const std::string flightFx = table.GetString("projectileFlightFX");
    if (!flightFx.empty()) flightFx_.LoadFX(flightFx, this);
    // The name and the entity serve different ends. CreateEffectAtSelf builds a new effect from
    // the name at each impact, while the entity created here is kept by id for PreLoad and
    // destroyed with the projectile.
    impactFxName_ = table.GetString("projectileImpactFX");
    if (EffectEntity* fx = CreateEffectEntityFromTable(table, "projectileImpactFX")) impactFxId_ = fx->GetObjectId();
    explodingImpactFxName_ = table.GetString("projectileExplodingImpactFX");
    if (EffectEntity* fx = CreateEffectEntityFromTable(table, "projectileExplodingImpactFX"))
        explodingImpactFxId_ = fx->GetObjectId();
    auto animation = [&](const char* key, const char* speedKey, std::unique_ptr<AnimationSingle>& slot) {
        const std::string file = table.GetString(key);
        // An empty entry leaves the slot null, which the animation starters treat as no animation.
        if (file.empty()) return;
        slot = std::make_unique<AnimationSingle>();
        slot->Add(file, table.GetFloat(speedKey), 1.0f, "");
    };
    animation("projectileLaunchAnimation", "projectileLaunchAnimationSpeed", launchAnimation_);
    animation("projectileFlightAnimation", "projectileFlightAnimationSpeed", flightAnimation_);
}

void ProjectileBase::PreLoad(bool flag) {
    Actor::PreLoad(flag);
    for (uint32_t id : {hitSoundId_, explodingHitSoundId_, swipeSoundId_, bounceSoundId_, destructSoundId_})
        if (SoundPak* pak = FindObject<SoundPak>(id)) pak->PreLoad(0);
    for (uint32_t id : {impactFxId_, explodingImpactFxId_})
        if (auto* fx = id ? Objects().GetObject<EffectEntity>(id) : nullptr) fx->PreLoad(flag);
    flightFx_.PreLoad(flag);
}

// The angle is in degrees and held between 10 and 80, so a record value of 0 gives 10. This keeps
// the cosine in TrajectorySpeed well away from zero.
float ProjectileBase::GetLaunchAngle() const { return std::clamp(launchAngle_, 10.0f, 80.0f); }

// The modifier is a percentage on top of the record speed: speed 20 with a modifier of 50 gives
// 30.
float ProjectileBase::GetTotalSpeed() const { return speed_ + speed_ * info_.speedModifier * 0.01f; }

// The seed fixes the sequence of random draws, so the same seed with the same order of draws
// repeats the same fumbles, spins and fragments. Adding or moving a draw shifts those after it.
void ProjectileBase::LoadInfo(const ProjectileInfo& info, unsigned int seed) {
    info_ = info;
    seed_ = seed;
    random_.Seed(seed);
}

// Needs LoadInfo first, because the modifier's skill is compared with the projectile's own. The
// working lists hold raw pointers into records_; each record is a separate heap object, so those
// pointers stay valid when records_ grows. One record can sit in several lists and then has one
// served list for all of them.
void ProjectileBase::AddProjectileModifier(const ProjectileModifierStruct& modifier) {
    structs_.push_back(modifier);
    records_.push_back(std::make_unique<ModifierRecord>(ModifierRecord{modifier, {}}));
    ModifierRecord* record = records_.back().get();
    const bool fragments = !modifier.fragmentsName.empty();
    if (fragments) fragmentation_.push_back(record);
    // A fragment modifier of another skill only splits the projectile.
    if (!fragments || modifier.skillId == info_.skillId) {
        if (modifier.explosionRadius > 0.0f) explosion_.push_back(record);
        path_.push_back(record);
    }
}

// Adds up the chances of the skill's modifiers without a cap: 10 and 15 give 25, and a skill
// without modifiers gives 0.
float ProjectileBase::GetPiercingModifier(unsigned int skillId) const {
    float sum = 0.0f;
    for (const ProjectileModifierStruct& m : structs_)
        if (m.skillId == skillId) sum += m.piercingChance;
    return sum;
}

// Sets the start of the first sweep; GetTargetsAlongPath moves this point forward afterwards.
void ProjectileBase::ProjectileGo() { launchPoint_ = info_.coords.GetPosition(); }

// On failure the projectile is marked deleted and handed over for destruction, so a caller that
// gets false must stop using it. The flag also turns a later DeleteProjectile into a no-op.
bool ProjectileBase::EnterWorld(const WorldCoords& coords) {
    if (gEngine->GetWorld()->AddEntity(this, coords, true)) return true;
    gEngine->Log(1, "Projectile (%s) could not enter the world", GetObjectName().c_str());
    deleted_ = true;
    Objects().DestroyObjectEx(this, "Project/Game/ProjectileBase", 2);
    return false;
}

Character* ProjectileBase::GetLiveCaster() const {
    Character* caster = info_.ownerId ? Objects().GetObject<Character>(info_.ownerId) : nullptr;
    return caster && caster->IsAlive() ? caster : nullptr;
}

Character* ProjectileBase::GetLiveTarget() const {
    Character* target = info_.targetId ? Objects().GetObject<Character>(info_.targetId) : nullptr;
    return target && target->IsAlive() ? target : nullptr;
}

// Aims at a live target's hit point whatever its distance. Without one it aims at the target point
// raised by kUp, but if that lies nearer than minAimDistance the projectile keeps the heading it
// was launched with, since so close a point gives a poor direction. It enters the world before it
// is aimed, because the aim starts from its own position.
bool ProjectileBase::LaunchStraight(float minAimDistance) {
    ProjectileBase::ProjectileGo();
    if (!EnterWorld(info_.coords)) return false;
    Character* target = GetLiveTarget();
    WorldVec3 aim = info_.targetPoint;
    if (target)
        aim = GetHitPoint(*target);
    else
        aim.Translate(kUp);
    if (target || (aim - GetPosition()).Length() >= minAimDistance)
        MoveStraightLine(aim);
    else
        MoveStraightLine();
    flightFx_.StartFx();
    StartLaunchAnimation();
    return true;
}

// Throws towards the live target's position, or the given point without one, at the clamped launch
// angle converted to radians, and with a random spin.
bool ProjectileBase::LaunchArc() {
    ProjectileBase::ProjectileGo();
    if (!EnterWorld(info_.coords)) return false;
    const Character* target = GetLiveTarget();
    MoveTrajectory(target ? target->GetPosition() : info_.targetPoint, Radians(GetLaunchAngle()), true);
    flightFx_.StartFx();
    StartLaunchAnimation();
    return true;
}

void ProjectileBase::StartPhysicsFlight(bool gravity) {
    SetGravityEnabled(gravity);
    SetPhysicsType(2);
    SetSimulationEnabled(true);
}

// ---- Sounds and effects ----

SoundPak* ProjectileBase::GetHitSound() const { return FindObject<SoundPak>(hitSoundId_); }
SoundPak* ProjectileBase::GetExplodingHitSound() const { return FindObject<SoundPak>(explodingHitSoundId_); }
SoundPak* ProjectileBase::GetSwipeSound() const { return FindObject<SoundPak>(swipeSoundId_); }
SoundPak* ProjectileBase::GetBounceSound() const { return FindObject<SoundPak>(bounceSoundId_); }
SoundPak* ProjectileBase::GetDestructSound() const { return FindObject<SoundPak>(destructSoundId_); }

void ProjectileBase::PlayHitSound(const WorldVec3& position) {
    if (SoundPak* pak = GetHitSound()) pak->Play(position, false, true);
}
void ProjectileBase::PlayExplodingHitSound(const WorldVec3& position) {
    if (SoundPak* pak = GetExplodingHitSound()) pak->Play(position, false, true);
}
void ProjectileBase::PlaySwipeSound(const WorldVec3& position) {
    if (SoundPak* pak = GetSwipeSound()) {
        pak->Play(position, false, true);
        // Ties the sound to this object as well as to the starting position, unlike the hit
        // sounds, which get a position only.
        pak->Track(GetObjectId());
    }
}
void ProjectileBase::PlayBounceSound(const WorldVec3& position) {
    if (SoundPak* pak = GetBounceSound()) {
        pak->Play(position, false, true);
        pak->Track(GetObjectId());
    }
}
void ProjectileBase::PlayDestructSound(const WorldVec3& position) {
    if (SoundPak* pak = GetDestructSound()) pak->Play(position, false, true);
}

void ProjectileBase::CreateEffectAtSelf(const std::string& name) {
    if (name.empty()) return;
    auto* fx = Objects().CreateObjectFromFile<EffectEntity>(name, 0, true);
    if (!fx) return;
    WorldCoords at = GetCoords();
    // Drops the projectile's tilt, so the effect does not inherit the flight direction.
    at.ClearRotation();
    fx->StartEmitting();
    fx->AddToWorld(at);
}

void ProjectileBase::CreateImpactFx() { CreateEffectAtSelf(impactFxName_); }
void ProjectileBase::CreateExploadingImpactFx() { CreateEffectAtSelf(explodingImpactFxName_); }

// ---- Animation and weapon trails ----

void ProjectileBase::StartLaunchAnimation() {
    // The phase is 1 during the launch animation, 2 during the flight animation and 0 after a
    // collision. If the launch animation is missing or refuses to play, the flight animation
    // starts at once.
    animationPhase_ = 1;
    if (!launchAnimation_ || !launchAnimation_->Play(*this, Name(), 1.0f, false, 0)) StartFlightAnimation();
}

void ProjectileBase::StartFlightAnimation() {
    animationPhase_ = 2;
    if (flightAnimation_) flightAnimation_->Play(*this, Name(), 1.0f, true, 0);
}

void ProjectileBase::AnimationCallback(int layer, const Name& event) {
    Actor::AnimationCallback(layer, event);
    // The phase test lets only the end of the launch animation start the flight one. An "End" that
    // arrives after a collision finds phase 0 and does nothing.
    if (animationPhase_ == 1 && event == Name("End")) StartFlightAnimation();
}

// Returns 0, 1 or 2, which SwitchWeaponTrail uses as the bound for trailIds_. "Anchor3" counts
// only when "Anchor1" is usable too.
int ProjectileBase::CountWeaponTrails() const {
    Vec3 at;
    const Vec3 origin = GetCoords().GetRegionCoords().origin;
    // A mesh without the anchor leaves it at the origin.
    if (!AttachPointPosition(*this, "Anchor1", at) || at == origin) return 0;
    if (!AttachPointPosition(*this, "Anchor3", at) || at == origin) return 1;
    return 2;
}

void ProjectileBase::DestroyTrails() {
    for (uint32_t& id : trailIds_) {
        if (auto* trail = id ? Objects().GetObject<WeaponTrail>(id) : nullptr) {
            Detach(trail);
            Objects().DestroyObjectEx(trail, "Project/Game/ProjectileBase", 3);
        }
        // Cleared even when the trail was already gone, so a second call finds nothing to do.
        id = 0;
    }
}

// Replaces the current trails; a null or empty name just removes them. When a trail cannot be
// created its slot stays 0 and trailCount_ leaves it out, so the count may be lower than the
// number of anchors.
void ProjectileBase::SwitchWeaponTrail(const char* name) {
    const int count = CountWeaponTrails();
    DestroyTrails();
    trailCount_ = 0;
    if (count >= 1 && name && *name) {
        for (int i = 0; i < count; ++i) {
            auto* trail = Objects().CreateObjectFromFile<WeaponTrail>(name, 0, true);
            if (!trail) continue;
            trail->SetPointSetIndex(i);
            const AxisAlignedBox& box = GetRegionBoundingBox();
            trail->SetBBox(OrientedBox{box.halfSize, Coords::Translation(box.center)});
            Attach(trail, Coords(), Name());
            trailIds_[i] = trail->GetObjectId();
            ++trailCount_;
        }
    }
    EnableWeaponTrail();
}

void ProjectileBase::EnableWeaponTrail() {
    for (uint32_t id : trailIds_)
        if (auto* trail = id ? Objects().GetObject<WeaponTrail>(id) : nullptr) trail->Start();
}

void ProjectileBase::DisableWeaponTrail() {
    for (uint32_t id : trailIds_)
        if (auto* trail = id ? Objects().GetObject<WeaponTrail>(id) : nullptr) trail->Stop();
}

// ---- Frame, collision, deletion ----

void ProjectileBase::UpdateSelf(int frameTimeMs) {
    Actor::UpdateSelf(frameTimeMs);
    // The first update only sets up the trails and returns, so the notification countdown starts
    // with the second one.
    if (firstUpdate_) {
        SwitchWeaponTrail(weaponTrailName_.c_str());
        firstUpdate_ = false;
        return;
    }
    // A negative countdown at this point means notifications are off. Otherwise it fires on
    // dropping below zero: from 100 with frames of 40 it goes 60, 20, −20, fires on the third and
    // restarts from the period. A negative period therefore allows a single notification.
    if (deleted_ || notificationCountdown_ < 0) return;
    notificationCountdown_ -= frameTimeMs;
    if (notificationCountdown_ < 0) {
        notificationCountdown_ = notificationPeriod_;
        NotifyMonsters();
    }
}

// Warns living caster's foes within the notification radius. Without a live caster there is no
// team to compare with, so nobody is told.
void ProjectileBase::NotifyMonsters() {
    Character* caster = GetLiveCaster();
    if (!caster || !GetRegion()) return;
    std::vector<Character*> near;
    GetObjectsInSphere(near, GetRegion(), Sphere(GetCoords().GetRegionCoords().origin, notificationRadius_));
    const Team team = caster->GetTeam();
    for (Character* character : near)
        if (TeamManager::IsFoe(team, character->GetTeam())) character->ProjectileNotification(GetObjectId());
}

// Takes the projectile out of the simulation before telling the caster, so the caster's callback
// sees it already stopped. Phase 0 keeps a late animation event from restarting the flight
// animation.
void ProjectileBase::CollisionCallback(const CollisionData& data) {
    animationPhase_ = 0;
    SetGravityEnabled(true);
    SetPhysicsType(0);
    gEngine->GetPhysicsEngine()->RemoveEntityFromSimulation(this);
    if (Character* caster = GetLiveCaster()) caster->ProjectileCollisionCallback(info_, data);
}

// Characters are left out on purpose of the physics: they are found by GetTargetsAlongPath, which
// lets a projectile pass through one and go on.
bool ProjectileBase::CanCollide(const Entity* other) const {
    if (!other) return false;
    const RTTI_ClassInfo& info = other->GetClassInfo();
    return info.IsA(Decoration::classInfo) || info.IsA(Tile::classInfo) || info.IsA(FixedItemDoor::classInfo);
}

// The flag makes repeated calls harmless. The flight effect is released at the current coordinates
// before the entity leaves the world, and the destruction request comes last.
void ProjectileBase::DeleteProjectile() {
    if (deleted_) return;
    deleted_ = true;
    flightFx_.ReleaseFx(GetCoords());
    if (IsInWorld()) gEngine->GetWorld()->RemoveEntity(this);
    Objects().DestroyObjectEx(this, "Project/Game/ProjectileBase", 4);
}

// ---- Movement ----

void ProjectileBase::ApplyFumbleDamage() {
    Character* caster = GetLiveCaster();
    if (!caster) return;
    const float fumble = caster->GetFumbleDamage();
    const float projectileFumble = caster->GetProjectileFumbleDamage();
    if (fumble <= 0.0f && projectileFumble <= 0.0f) return;
    const float r1 = random_.FGenerate(0.0f, 100.0f);
    const float r2 = random_.FGenerate(0.0f, 100.0f);
    if (r1 > fumble && r2 > projectileFumble) return;
    float yaw = random_.FGenerate(10.0f, 20.0f);
    float pitch = random_.FGenerate(5.0f, 10.0f);
    switch (random_.IGenerate(0, 3)) {
        case 0: yaw = -yaw; break;
        case 1: pitch = -pitch; break;
        case 2: yaw = -yaw; pitch = -pitch; break;
        default: break;
    }
    WorldCoords coords = GetCoords();
    coords.Rotate(kUp, Radians(yaw));
    coords.Rotate(kSide, Radians(pitch));
    coords.Orthonormalize();
    SetCoords(coords);
}

void ProjectileBase::MoveStraightLine(const WorldVec3& point) {
    StartPhysicsFlight(false);
    WorldCoords coords = GetCoords();
    coords.LookAt(GetPosition(), point, kUp);
    SetCoords(coords);
    ApplyFumbleDamage();
    // The velocity follows the forward axis as it stands now, so it includes a fumble's
    // deflection.
    SetVelocity(GetCoords().GetZAxis() * GetTotalSpeed());
}

void ProjectileBase::MoveStraightLine() {
    StartPhysicsFlight(false);
    ApplyFumbleDamage();
    SetVelocity(GetCoords().GetZAxis() * speed_);
}

void ProjectileBase::MoveTrajectory(const WorldVec3& point, float angle, bool spin) {
    const WorldVec3 start = GetPosition();
    WorldVec3 aim = point;
    Vec3 offset = aim - start;
    // Compares a squared length, so this means within 0.01 horizontally. Such a point gives no
    // heading, and the aim is moved distance_ forward along the current one.
    if (offset.x * offset.x + offset.z * offset.z <= 0.0001f) {
        aim.Translate(GetCoords().GetZAxis() * distance_);
        offset = aim - start;
    }
    const Vec3 flat(offset.x, 0.0f, offset.z);
    WorldCoords coords = GetCoords();
    // Looks at a point on the same level, so the heading has no pitch of its own and the rotation
    // by the launch angle below sets all of it.
    coords.LookAt(start, WorldVec3(start.GetRegion(), start.GetRegionPosition() + flat), kUp);
    const float d = flat.Length();
    const float h = offset.y;
    // A target the angle cannot reach (d·tan(angle) <= h) has no real speed: fly at the record speed.
    auto usable = [&](float v) { return std::isfinite(v) && v > 0.0f ? v : speed_; };
    float v = usable(TrajectorySpeed(d, h, angle));
    // A very slow throw is swapped for a nearly flat one at 0.1 degrees, which needs far more
    // speed for a level target. With speed_ 20 the limit is 5, so a result of 3 is replaced; with
    // speed_ 2 the limit is 2 and the 3 stands. If the target is too high for the flat angle,
    // usable falls back to speed_.
    if (v < std::min(speed_, 5.0f)) {
        angle = Radians(0.1f);
        v = usable(TrajectorySpeed(d, h, angle));
    }
    coords.Rotate(kSide, -angle);
    SetCoords(coords);
    ApplyFumbleDamage();
    StartPhysicsFlight(true);
    SetVelocity(GetCoords().GetZAxis() * v);
    if (spin) {
        const float x = random_.FGenerate(-10.0f, 10.0f);
        const float y = random_.FGenerate(-10.0f, 10.0f);
        const float z = random_.FGenerate(-10.0f, 10.0f);
        gEngine->GetPhysicsEngine()->SetEntityAngularVelocity(this, Vec3(x, y, z));
    }
}

// ---- Targets ----

WorldVec3 ProjectileBase::GetHitPoint(const Character& character) const {
    Vec3 at;
    if (AttachPointPosition(character, hitAttachPoint_, at)) return WorldVec3(character.GetRegion(), at);
    return character.GetPosition();
}

// Overwrites the served lists of the records present now. Modifiers added later start with an
// empty list, so this belongs after AddProjectileModifier.
void ProjectileBase::SetFilteredTargets(const std::vector<uint32_t>& ids) {
    for (auto* list : {&path_, &explosion_, &fragmentation_})
        for (ModifierRecord* record : *list) record->served = ids;
}

// Moves candidates not yet served into both lists. With candidates 4, 7, 9, served 4 and single
// set, out gets 7 and served becomes 4, 7; 9 is left unserved and can still be taken on a later
// pass.
void ProjectileBase::FilterAndAddKnownTargets(const std::vector<uint32_t>& candidates, std::vector<uint32_t>& served,
                                              std::vector<uint32_t>& out, bool single) {
    for (uint32_t id : candidates) {
        if (std::find(served.begin(), served.end(), id) != served.end()) continue;
        out.push_back(id);
        served.push_back(id);
        if (single) return;
    }
}

uint32_t ProjectileBase::FindClosestTarget(const std::vector<uint32_t>& ids, const WorldVec3& point) const {
    uint32_t best = 0;
    float bestDistance = 0.0f;
    for (uint32_t id : ids) {
        const Character* character = Objects().GetObject<Character>(id);
        if (!character || !character->IsAlive()) continue;
        // Measures to the character's edge, not its centre: one 10 away with extents 3 counts as 7
        // and beats one 8 away with extents 0.5. The value may be negative when the point lies
        // inside the extents, so best == 0 marks the first candidate instead of a distance.
        const float distance = (character->GetPosition() - point).Length() - character->GetExtents();
        if (best == 0 || distance < bestDistance) {
            best = id;
            bestDistance = distance;
        }
    }
    return best;
}

void ProjectileBase::GetTargetsAlongPath(std::vector<uint32_t>& out, bool single) {
    const WorldVec3 to = GetFlightCoords().GetPosition();
    Vec3 direction = to - launchPoint_;
    float length = direction.Length();
    // Without movement there is no direction to normalise, so the facing is used and the division
    // by zero avoided. The sweep is at least 1 long, so successive sweeps can overlap; the served
    // lists drop the repeats.
    direction = length > 0.0f ? direction * (1.0f / length) : GetCoords().GetZAxis();
    if (length < 1.0f) length = 1.0f;
    if (gGameEngine && launchPoint_.GetRegion()) {
        std::vector<uint32_t> found;
        gGameEngine->GetTargetsAlongRay(info_.team, WorldRay(launchPoint_, direction), length, found, info_.ownerId,
                                        info_.targetFilterFlag);
        if (!found.empty()) out.insert(out.end(), found.begin(), single ? found.begin() + 1 : found.end());
    }
    // Moves on even when nothing was found, so the next sweep begins where this one ended and the
    // path has no gaps.
    launchPoint_ = to;
}

void ProjectileBase::ProcessPathTargets(bool single, std::vector<uint32_t>& hits) {
    std::vector<uint32_t> found;
    // Fetches the whole sweep even when single is set. Taking only the first character here could
    // return one already served and hide a new one behind it; the limit is applied per record
    // below instead.
    GetTargetsAlongPath(found, false);
    if (found.empty()) return;
    for (ModifierRecord* record : path_) {
        std::vector<uint32_t> list;
        FilterAndAddKnownTargets(found, record->served, list, single);
        // Each record filters by its own list, so one character can be reported to several skills,
        // but only finds of the projectile's own skill are returned as hits.
        if (record->modifier.skillId == info_.skillId) hits.insert(hits.end(), list.begin(), list.end());
        // Told even when all were served before: the skill hears of every pass.
        if (Skill* skill = Objects().GetObject<Skill>(record->modifier.skillId))
            skill->TargetInformation(info_, GetCoords(), list);
    }
}

// With all set, everyone in the radius is reported and the served lists are neither read nor
// changed. Otherwise a character already served by the same record, for instance by a direct hit,
// is skipped. The result tells whether the projectile has explosive modifiers, not whether anyone
// was caught.
bool ProjectileBase::ProcessExplosion(bool all, const WorldCoords& coords) {
    for (ModifierRecord* record : explosion_) {
        std::vector<uint32_t> found;
        if (gGameEngine)
            gGameEngine->GetTargetsInRadius(info_.team, coords.GetPosition(), record->modifier.explosionRadius, found,
                                            info_.ownerId, info_.targetFilterFlag);
        std::vector<uint32_t> list;
        if (all)
            list = found;
        else
            FilterAndAddKnownTargets(found, record->served, list, false);
        if (Skill* skill = Objects().GetObject<Skill>(record->modifier.skillId))
            skill->TargetInformation(info_, coords, list);
    }
    return !explosion_.empty();
}

// Spawns the fragments in a rough ring, starting from an unrotated frame set kUp above the floor.
// The excluded character counts as served from the start, so the fragments' filtered searches pass
// it over.
void ProjectileBase::ProcessFragmentation(uint32_t excludedId, const WorldCoords& coords) {
    WorldCoords base = coords;
    base.ClearRotation();
    WorldVec3 position = base.GetPosition();
    position.TranslateToFloor();
    position.Translate(kUp);
    base.SetPosition(position);
    const std::vector<uint32_t> served{excludedId};
    bool first = true;
    // Fragments may be added while this runs: walk a copy of the list.
    const std::vector<ModifierRecord*> records = fragmentation_;
    for (ModifierRecord* record : records) {
        const ProjectileModifierStruct m = record->modifier;
        const int count = random_.IGenerate(static_cast<int>(m.fragmentsMin), static_cast<int>(m.fragmentsMax));
        // The count test also protects the division below from zero.
        if (m.fragmentsName.empty() || count < 1) continue;
        const int step = 360 / count;
        int angle = 0;
        for (int i = 0; i < count; ++i) {
            // The random offset accumulates: with 5 fragments the step is 72, so offsets of 10 and
            // −20 give angles of 82 and then 134.
            angle += step + random_.IGenerate(-30, 30);
            WorldCoords turned = base;
            turned.Rotate(kUp, Radians(static_cast<float>(angle)));
            auto* fragment = Objects().CreateObjectFromFile<ProjectileBase>(m.fragmentsName, 0, true);
            if (!fragment) {
                gEngine->Log(1, "Failed to spawn projectile fragments (%s)", m.fragmentsName.c_str());
                continue;
            }
            ProjectileInfo info;
            info.skillId = m.skillId;
            info.ownerId = info_.ownerId;
            info.coords = turned;
            // The target point is the fragment's own place, so it gives no heading. In an arc
            // launch MoveTrajectory then aims forward along the turned coordinates, which is what
            // spreads the fragments.
            info.targetPoint = turned.GetPosition();
            info.team = info_.team;
            info.piercingChance = m.piercingChance;
            fragment->LoadInfo(info, static_cast<unsigned int>(random_.IGenerate(1, 32767)));
            ProjectileModifierStruct blast;  // no fragment name: it may explode, never split again
            blast.skillId = m.skillId;
            blast.explosionRadius = m.explosionRadius;
            // Must follow LoadInfo and come before SetFilteredTargets: the first supplies the
            // skill id that is compared, and the second fills only records that already exist.
            fragment->AddProjectileModifier(blast);
            fragment->SetFilteredTargets(served);
            // One swipe sound covers the whole burst, across all records, and comes from the first
            // fragment actually created.
            if (first) fragment->PlaySwipeSound(turned.GetPosition());
            first = false;
            fragment->ProjectileGo();
        }
    }
}

}  // namespace GAME
