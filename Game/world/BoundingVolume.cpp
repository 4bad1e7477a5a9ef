/*
 * Watches a sphere in the world: each update lists the entities within radius_, compares them with
 * those known to be inside and calls OnEnter or OnExit for the differences. Both queue the id and
 * then run an action that the derived volumes override to drive daylight, playlists, a one-time
 * sound or wind. The queues reach inside_ only after the comparison, so the lists stay fixed while
 * walked. An action may mark the volume for destruction, which ends the walk. Derived UpdateSelf
 * methods call the base first, so an entry found there takes effect in the same update.
 */
#include "Game/world/BoundingVolume.h"

#include <algorithm>

#include "Engine/DayNightManager.h"
#include "Engine/Engine.h"
#include "Engine/EditorFilter.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/MathUtility.h"
#include "Game/core/ModuleEntry.h"
#include "Game/quests/GameEvents.h"

namespace GAME {

GAME_DEFINE_CLASS(BoundingVolume, Actor)
GAME_DEFINE_CLASS(BoundingVolumeLerpDaylight, BoundingVolume)
GAME_DEFINE_CLASS(BoundingVolumeChangePlaylist, BoundingVolume)
GAME_DEFINE_CLASS(BoundingVolumeSoundFxOneShot, BoundingVolume)
GAME_DEFINE_CLASS(BoundingVolumeWind, BoundingVolume)

namespace {

template <class Record>
void SendVolumeEvent(uint32_t volumeId, uint32_t entityId) {
    Record record;
    record.volumeId = volumeId;
    record.entityId = entityId;
    Singleton<EventManager>::Get()->Send(&record, Record::kName);
}

// Refusing 0 keeps a missing id from matching a player id that is itself 0. A true result also
// proves that gGameEngine is set, which the playlist volume relies on.
bool IsThisMachinesPlayer(uint32_t id) { return gGameEngine && id != 0 && id == gGameEngine->GetPlayerId(); }

}  // namespace

// ---------------------------------------------------------------------------
// BoundingVolume

BoundingVolume::BoundingVolume() { SetPhysicsType(0); }

BoundingVolume::~BoundingVolume() {
    if (gEngine->IsEditor()) EditorFilter::Get()->RemoveFilterObject(GetObjectId());
    // Entities still inside get no exit event.
    SendObjectEvent<GameEvent_GenericEntityDestroy>(*this);
}

void BoundingVolume::Load(const LoadTable& table) {
    ForceDefaultMeshFile("System/Meshes/Sphere.msh");
    Actor::Load(table);
    radius_ = table.GetFloat("radius", 0.0f);
    SendObjectEvent<GameEvent_GenericEntitySpawn>(*this);
}

// A volume attached to something is in the world exactly when its parent is; its own membership
// counts only without one. Code that needs its own, such as the one-shot sound, has to call
// Entity::IsInWorld() by name.
bool BoundingVolume::IsInWorld() const {
    if (const Entity* parent = GetAttachParent()) return parent->IsInWorld();
    return Entity::IsInWorld();
}

void BoundingVolume::UpdateBoundingBox() {
    SetRegionBoundingBox({GetCoords().GetRegionCoords().origin, Vec3(radius_, radius_, radius_)}, false);
}

OrientedBox BoundingVolume::GetCollisionBox(int) const {
    OrientedBox box;
    box.coords = Coords::Translation(GetCoords().GetRegionCoords().origin);
    box.halfSize = GetRegionBoundingBox().halfSize;
    return box;
}

namespace {

// Editor picking against a sphere about the entity's region position.
void PickSphere(const Entity& entity, float radius, const Ray& ray, Intersection& out, PhysicsSurface surface) {
    if (surface != 0 && gEngine->IsEditor()) {
        out.distance = Sphere(entity.GetCoords().GetRegionCoords().origin, radius).IntersectRay(ray);
        if (out.distance < kInfinity) {
            out.point = ray.GetPoint(out.distance);
            out.surface = 0;
        }
        return;
    }
    out.distance = kInfinity;
}

}  // namespace

void BoundingVolume::GetIntersection(const Ray& ray, Intersection& out, PhysicsSurface surface) {
    PickSphere(*this, radius_, ray, out, surface);
}

// Appends to out without clearing it and promises no order, so callers see to an empty list and to
// the sorting. The scratch vector is kept per thread to reuse its storage; it is cleared on entry,
// so pointers left from an earlier call are not read.
void BoundingVolume::FindEntitiesInSphere(std::vector<uint32_t>& out) const {
    static thread_local std::vector<Entity*> found;
    found.clear();
    Sphere sphere(GetCoords().GetRegionCoords().origin, radius_);
    if (World* world = gEngine->GetWorld()) world->GetEntitiesInSphere(GetRegion(), sphere, found, true);
    for (Entity* entity : found) out.push_back(entity->GetObjectId());
}

void BoundingVolume::InitialUpdate() {
    Actor::InitialUpdate();
    if (gEngine->IsEditor()) {
        SetVisibility(true);
        EditorFilter::Get()->AddFilterObject(GetObjectId(), 1);
    } else {
        SetVisibility(false);
    }
    // What stands inside at the first update counts as already inside: no enter.
    FindEntitiesInSphere(inside_);
    std::sort(inside_.begin(), inside_.end());
    SendObjectEvent<GameEvent_GenericEntityInitialUpdate>(*this);
}

void BoundingVolume::UpdateSelf(int frameTimeMs) {
    SetScale(radius_);
    Actor::UpdateSelf(frameTimeMs);
    found_.clear();
    FindEntitiesInSphere(found_);
    std::sort(found_.begin(), found_.end());
    // The last update appended new ids at the end, so the order has to be restored here; the walk
    // is only right on two ascending lists.
    std::sort(inside_.begin(), inside_.end());

    // Merge walk of the two sorted lists; the set changes only after it.
    // Copy the lists' sizes: an action may not touch them, but it may destroy
    // this volume, after which nothing here may run.
    size_t i = 0, j = 0;
    const size_t n = found_.size(), m = inside_.size();
    // With found {3, 5, 9} and inside {5, 7}: 3 enters, 5 is in both and is passed over, 7 exits,
    // and 9 is left for the loop below, where it enters. The queues then turn inside_ into {5, 3,
    // 9}.
    while (i < n && j < m) {
        if (found_[i] < inside_[j]) {
            OnEnter(found_[i++]);
        } else if (inside_[j] < found_[i]) {
            OnExit(inside_[j++]);
        } else {
            ++i;
            ++j;
        }
        // Checked after each action, since the next step would read members of a volume that is on
        // its way out. Returning here also leaves the queues unmerged.
        if (destroying_) return;
    }
    for (; i < n; ++i) {
        OnEnter(found_[i]);
        if (destroying_) return;
    }
    for (; j < m; ++j) {
        OnExit(inside_[j]);
        if (destroying_) return;
    }
    AddQueuedEntities();
    EraseQueuedEntities();
    if (gEngine->IsCharacterDataLogEnabled()) DebugRender();
}

void BoundingVolume::OnEnter(uint32_t id) {
    entered_.push_back(id);
    OnEnterAction(id);
}

void BoundingVolume::OnExit(uint32_t id) {
    exited_.push_back(id);
    OnExitAction(id);
}

void BoundingVolume::OnEnterAction(uint32_t id) {
    SendVolumeEvent<GameEvent_EnterBoundingVolume>(GetObjectId(), id);
}

void BoundingVolume::OnExitAction(uint32_t id) {
    SendVolumeEvent<GameEvent_ExitBoundingVolume>(GetObjectId(), id);
}

void BoundingVolume::AddQueuedEntities() {
    inside_.insert(inside_.end(), entered_.begin(), entered_.end());
    entered_.clear();
}

void BoundingVolume::EraseQueuedEntities() {
    for (uint32_t id : exited_) {
        auto it = std::find(inside_.begin(), inside_.end(), id);
        if (it != inside_.end()) inside_.erase(it);
    }
    exited_.clear();
}

// Compares squares to spare a root. The test is strict: with radius 5 a point at offset (3, 4, 0)
// has 25 against 25 and counts as outside, and radius 0 holds no point.
bool BoundingVolume::IsPointInsideVolume(const WorldVec3& p) const {
    return radius_ * radius_ > (p - GetPosition()).LengthSquared();
}

AxisAlignedBox BoundingVolume::GetObjectSpaceBoundingBox() {
    // The centre is the object-space origin.
    return {Vec3(), Vec3(radius_, radius_, radius_)};
}

namespace {

// Three draws in x, y, z order, each in [-1, 1], scaled by the radius.
Vec3 RandomOffset(float radius) {
    // Separate statements fix the order of the draws; as arguments of one call C++ could evaluate
    // them in another order, and the same random sequence could give another offset.
    float x = RandomFloatRange(-1.0f, 1.0f);
    float y = RandomFloatRange(-1.0f, 1.0f);
    float z = RandomFloatRange(-1.0f, 1.0f);
    return Vec3(x, y, z) * radius;
}

}  // namespace

WorldVec3 BoundingVolume::GetRandomPointInsideVolume() {
    WorldVec3 point = GetPosition();
    point.Translate(RandomOffset(radius_));
    return point;
}

WorldVec3 BoundingVolume::GetRandomTerrainPointInsideVolume() {
    WorldVec3 point = GetPosition();
    point.Translate(RandomOffset(radius_));
    (void)point.TranslateToFloor();
    return point;
}

// ---------------------------------------------------------------------------
// BoundingVolumeLerpDaylight

void BoundingVolumeLerpDaylight::Load(const LoadTable& table) {
    BoundingVolume::Load(table);
    startHour_ = table.GetFloat("startHour", 0.0f);
    endHour_ = table.GetFloat("endHour", 0.0f);
    radiusToEndHour_ = table.GetFloat("radiusToEndHour", 0.0f);
}

void BoundingVolumeLerpDaylight::ForcedUpdate(int frameTimeMs) {
    BoundingVolume::ForcedUpdate(frameTimeMs);
    UpdateSelf(frameTimeMs);
}

void BoundingVolumeLerpDaylight::UpdateSelf(int frameTimeMs) {
    BoundingVolume::UpdateSelf(frameTimeMs);
    if (!active_) return;
    if (Player* player = gGameEngine ? gGameEngine->GetMainPlayer() : nullptr) {
        float d = (player->GetPosition() - GetPosition()).Length();
        if (d > farthest_) farthest_ = d;
    }
    // The hour only moves outward: the farthest distance is never reset.
    if (farthest_ <= radiusToEndHour_ && radiusToEndHour_ > 0.0f) {
        // From hour 6 to 18 over a radius of 20, a farthest distance of 5 gives 6 + 12 * 5 / 20 =
        // 9. At distance 20 the end hour is reached, and beyond it the volume deactivates.
        DayNightManager::Get()->SetStartTime(startHour_ + (endHour_ - startHour_) * farthest_ / radiusToEndHour_);
    } else if (farthest_ <= radiusToEndHour_) {
        // Radius 0 with the player at the exact centre: the start hour, without dividing by 0.
        DayNightManager::Get()->SetStartTime(startHour_);
    } else {
        Deactivate();
    }
}

void BoundingVolumeLerpDaylight::OnEnterAction(uint32_t id) {
    BoundingVolume::OnEnterAction(id);
    ActivateFor(id);
}

void BoundingVolumeLerpDaylight::OnExitAction(uint32_t id) {
    BoundingVolume::OnExitAction(id);
    ActivateFor(id);
}

// Runs for leaving as well as entering, because a player who was already inside at the first
// update gets no enter and is first noticed on the way out. The early return matters for the saved
// state: a second pass would store the disabled value set here, and Deactivate would then leave
// the day cycle off.
void BoundingVolumeLerpDaylight::ActivateFor(uint32_t id) {
    if (active_) return;
    Player* player = Singleton<ObjectManager>::Get()->GetObject<Player>(id);
    if (!player || !player->IsControllingCharacter()) return;
    active_ = true;
    savedDayNightEnabled_ = DayNightManager::Get()->IsEnabled();
    DayNightManager::Get()->Enable(false);
    gEngine->RegisterForForcedUpdates(GetObjectId());
}

void BoundingVolumeLerpDaylight::Deactivate() {
    gEngine->UnregisterForForcedUpdates(GetObjectId());
    DayNightManager::Get()->Enable(savedDayNightEnabled_);
    active_ = false;
}

// ---------------------------------------------------------------------------
// BoundingVolumeChangePlaylist

void BoundingVolumeChangePlaylist::Load(const LoadTable& table) {
    BoundingVolume::Load(table);
    ambientPlaylist_ = table.GetString("ambientPlaylist", "");
    musicPlaylist_ = table.GetString("musicPlaylist", "");
}

void BoundingVolumeChangePlaylist::OnEnterAction(uint32_t id) {
    BoundingVolume::OnEnterAction(id);
    if (!IsThisMachinesPlayer(id)) return;
    Jukebox* jukebox = gGameEngine->GetJukebox();
    if (!jukebox) return;
    // An empty name leaves the playlist of that kind as it is, so a record may change only one of
    // the two.
    if (!ambientPlaylist_.empty()) jukebox->LoadAmbientPlaylist(ambientPlaylist_, false);
    if (!musicPlaylist_.empty()) jukebox->LoadMusicPlaylist(musicPlaylist_);
}

// ---------------------------------------------------------------------------
// BoundingVolumeSoundFxOneShot

void BoundingVolumeSoundFxOneShot::Load(const LoadTable& table) {
    BoundingVolume::Load(table);
    soundPak_ = table.GetString("soundPak", "");
}

void BoundingVolumeSoundFxOneShot::OnEnterAction(uint32_t id) {
    BoundingVolume::OnEnterAction(id);
    if (!IsThisMachinesPlayer(id)) return;
    ObjectManager* objects = Singleton<ObjectManager>::Get();
    auto* sound = objects->CreateObjectFromFile<SoundPak>(soundPak_, 0, true);
    // Without its sound the volume stays and fires again at the next entry.
    if (!sound) return;
    sound->Play(GetPosition(), false, true);
    objects->DestroyObjectEx(sound, "Project/Game/BoundingVolumeSoundFxOneShot", 1);
    // The walk that called this stops here; the memory lasts until the frame ends.
    MarkDestroying();
    // Asks Entity directly, because the override would answer for an attach parent, while
    // RemoveEntity concerns this volume itself.
    if (World* world = gEngine->GetWorld(); world && Entity::IsInWorld()) world->RemoveEntity(this);
    objects->DestroyObjectEx(this, "Project/Game/BoundingVolumeSoundFxOneShot", 2);
}

// ---------------------------------------------------------------------------
// BoundingVolumeWind

void BoundingVolumeWind::UpdateSelf(int frameTimeMs) {
    BoundingVolume::UpdateSelf(frameTimeMs);
    if (!active_) return;
    World::PhysicsGrassWind wind;
    wind.objectId = GetObjectId();
    // The strength is the length of the wind vector, so components 3 and 4 give 5. The wind is
    // handed to the world anew at each update while active.
    wind.strength = Sqrt(windX_ * windX_ + windY_ * windY_);
    wind.radius = GetRadius();
    const Vec3& p = GetCoords().GetRegionCoords().origin;
    wind.x = p.x;
    wind.z = p.z;
    wind.windX = windX_;
    wind.windY = windY_;
    wind.region = GetRegion();
    gEngine->GetWorld()->CreateGrassWind(wind);
}

// A wind volume blows while the locally controlled player is inside: it starts
// when that player enters and stops when the player leaves.
void BoundingVolumeWind::OnEnterAction(uint32_t id) {
    if (IsThisMachinesPlayer(id)) Start();
}

void BoundingVolumeWind::OnExitAction(uint32_t id) {
    BoundingVolume::OnExitAction(id);
    if (IsThisMachinesPlayer(id)) Stop();
}

void BoundingVolumeWind::Start() {
    active_ = true;
    SoundManager* sounds = SoundManager::Get();
    // Loads only while sound_ names no file, so a later entry can reuse what is loaded; the volume
    // is applied after each start.
    if (sound_.file.empty()) sounds->Load(sound_, "Sounds/Ambience/Loops/LoopMountain01.mp3");
    sounds->PlayLooping(sound_);
    sounds->SetVolume(sound_, soundVolume_);
}

void BoundingVolumeWind::Stop() {
    active_ = false;
    SoundManager::Get()->Stop(sound_);
}

}  // namespace GAME
