/*
 * Builds nested trigger spheres out of separate child volumes and turns their enter and exit
 * events, for players only, into calls by sphere index. Load creates the children in key order;
 * AttachVolumes later sorts the entries by radius, so an index is a rank counted from the inside
 * only after that call. Children are held by id and looked up again at each use, so one that has
 * gone is skipped. Once done_ is set, both handlers drop what they hear.
 */
#include "Game/world/BoundingVolumeMultiple.h"

#include <algorithm>

#include "Engine/EditorFilter.h"
#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/MathUtility.h"
#include "Game/world/BoundingVolume.h"

namespace GAME {

GAME_DEFINE_CLASS(BoundingVolumeMultiple, Entity)
GAME_DEFINE_CLASS(BoundingVolumeMusicEvent, BoundingVolumeMultiple)
GAME_DEFINE_CLASS(BoundingVolumeBossMonster, BoundingVolumeMultiple)

BoundingVolumeMultiple::BoundingVolumeMultiple() {
    enterListener_.owner = this;
    exitListener_.owner = this;
}

BoundingVolumeMultiple::~BoundingVolumeMultiple() {
    // Cleared so that neither listener keeps a pointer to a volume being destroyed.
    enterListener_.owner = nullptr;
    exitListener_.owner = nullptr;
}

void BoundingVolumeMultiple::Load(const LoadTable& table) {
    Object::Load(table);
    static const char* const kKeys[] = {"boundingVolumeRadius1", "boundingVolumeRadius2", "boundingVolumeRadius3",
                                        "boundingVolumeRadius4"};
    for (int key = 0; key < 4; ++key) {
        // A missing key reads as 0 and makes no entry, so the list has no gaps: radii 10, 0 and 30
        // give two entries, and 30 takes index 1.
        float r = table.GetFloat(kKeys[key], 0.0f);
        // A negative second radius makes nothing; the others make a child either way.
        if (r >= 0.0001f || (key != 1 && r <= -0.0001f)) CreateChild(r);
    }
}

void BoundingVolumeMultiple::CreateChild(float radius) {
    auto* child = Singleton<ObjectManager>::Get()->CreateObject<BoundingVolume>("BoundingVolume", 0);
    if (!child) {
        gEngine->Log(1, "Unable to create object \"%s\", ObjectID could not be created.", "BoundingVolume");
        return;
    }
    // The radius is set after Load, so nothing that Load does with the empty table can replace it.
    child->Load(LoadTable());
    child->SetRadius(radius);
    volumes_.push_back({child->GetObjectId(), radius, false});
}

void BoundingVolumeMultiple::AttachVolumes(Entity* parent) {
    // Radii 30, 10, 20 become 10, 20, 30: index 0 is then the innermost sphere and back() the
    // outermost, which OuterRadius relies on. Equal radii keep their key order.
    std::stable_sort(volumes_.begin(), volumes_.end(),
                     [](const Entry& a, const Entry& b) { return a.radius < b.radius; });
    ObjectManager* objects = Singleton<ObjectManager>::Get();
    for (Entry& entry : volumes_) {
        auto* child = objects->GetObject<BoundingVolume>(entry.volumeId);
        // A child that has gone keeps its entry, so the indexes of the others do not shift. With a
        // null parent only the sorting takes effect.
        if (!child || !parent) continue;
        entry.attached = true;
        parent->Attach(child, Coords(), Name());
    }
}

int BoundingVolumeMultiple::IndexOf(uint32_t volumeId) const {
    for (size_t i = 0; i < volumes_.size(); ++i)
        if (volumes_[i].volumeId == volumeId) return static_cast<int>(i);
    // The handlers take -1 to mean that the event came from a volume this object did not create,
    // and ignore it.
    return -1;
}

namespace {

bool IsPlayer(uint32_t id) { return Singleton<ObjectManager>::Get()->GetObject<Player>(id) != nullptr; }

}  // namespace

void BoundingVolumeMultiple::OnEnterBoundingVolume(const GameEvent_EnterBoundingVolume& event) {
    if (done_ || !IsPlayer(event.entityId)) return;
    int index = IndexOf(event.volumeId);
    if (index >= 0) OnEnterVolume(index);
}

void BoundingVolumeMultiple::OnExitBoundingVolume(const GameEvent_ExitBoundingVolume& event) {
    if (done_ || !IsPlayer(event.entityId)) return;
    int index = IndexOf(event.volumeId);
    if (index >= 0) OnExitVolume(index);
}

void BoundingVolumeMultiple::InitialUpdate() {
    Entity::InitialUpdate();
    if (gEngine->IsEditor()) EditorFilter::Get()->AddFilterObject(GetObjectId(), 1);
}

// Reads the last entry, which is the largest only once the list is sorted. An outermost radius of
// 30 gives 31.
float BoundingVolumeMultiple::OuterRadius() const { return volumes_.empty() ? 1.0f : volumes_.back().radius + 1.0f; }

void BoundingVolumeMultiple::UpdateBoundingBox() {
    const float r = OuterRadius();
    const Coords& c = GetCoords().GetRegionCoords();
    // Per world axis, the reach of the rotated cube of half side r.
    Vec3 half(r * (Abs(c.xAxis.x) + Abs(c.yAxis.x) + Abs(c.zAxis.x)),
              r * (Abs(c.xAxis.y) + Abs(c.yAxis.y) + Abs(c.zAxis.y)),
              r * (Abs(c.xAxis.z) + Abs(c.yAxis.z) + Abs(c.zAxis.z)));
    // With r = 31 and a turn of 45 degrees about y, the x and z half sizes grow to about 43.8
    // while y stays 31.
    SetRegionBoundingBox({c.origin, half}, false);
}

OrientedBox BoundingVolumeMultiple::GetCollisionBox(int) const {
    const float scale = volumes_.empty() ? 1.0f : volumes_.back().radius;
    return {GetRegionBoundingBox().halfSize * scale, GetCoords().GetRegionCoords()};
}

void BoundingVolumeMultiple::GetIntersection(const Ray& ray, Intersection& out, PhysicsSurface surface) {
    // Outside the editor, or for surface 0, the ray misses. A miss leaves point and surface as the
    // caller passed them, so distance has to be tested first.
    if (surface != 0 && gEngine->IsEditor()) {
        out.distance = Sphere(GetCoords().GetRegionCoords().origin, OuterRadius()).IntersectRay(ray);
        if (out.distance < kInfinity) {
            out.point = ray.GetPoint(out.distance);
            out.surface = 0;
        }
        return;
    }
    out.distance = kInfinity;
}

void BoundingVolumeMultiple::OnDestroy() {
    if (gEngine->IsEditor()) EditorFilter::Get()->RemoveFilterObject(GetObjectId());
    // Attached children belong to their parent; the others go with the volume.
    ObjectManager* objects = Singleton<ObjectManager>::Get();
    for (const Entry& entry : volumes_) {
        if (entry.attached) continue;
        // The child may have been destroyed before its owner, so the id is resolved again here.
        if (auto* child = objects->GetObject<BoundingVolume>(entry.volumeId))
            objects->DestroyObjectEx(child, "Project/Game/BoundingVolumeMultiple", 1);
    }
    Entity::OnDestroy();
}

std::string BoundingVolumeMultiple::GetDebugDescription() const {
    static const char* const kLabels[] = {"Inner Volume:", "Mid Volume:", "Outer Volume:"};
    std::string text;
    for (const char* label : kLabels) text += std::string(label) + "\n";
    // The labels are written however many spheres exist; ids follow only when there is a third
    // entry. The volume's list can name entities that have since gone, so each id is checked
    // before it is printed.
    if (volumes_.size() > 2) {
        ObjectManager* objects = Singleton<ObjectManager>::Get();
        if (auto* third = objects->GetObject<BoundingVolume>(volumes_[2].volumeId))
            for (uint32_t id : third->GetEntitiesInVolume())
                if (objects->GetObject(id)) text += std::to_string(id) + "\n";
    }
    return text;
}

// ---------------------------------------------------------------------------

void BoundingVolumeMusicEvent::Load(const LoadTable& table) {
    BoundingVolumeMultiple::Load(table);
    SetEventMusicFile(table.GetString("eventMusicFile", ""));
}

void BoundingVolumeMusicEvent::UpdateSelf(int frameTimeMs) {
    // Attaching waits for the first update and happens once. It also sorts the entries, and the
    // index tests in OnEnterVolume and OnExitVolume depend on that order.
    if (needsAttaching_) {
        AttachVolumes(this);
        needsAttaching_ = false;
    }
    BoundingVolumeMultiple::UpdateSelf(frameTimeMs);
}

void BoundingVolumeMusicEvent::OnEnterVolume(int index) {
    if (index == 0) {
        Jukebox::Get()->PlayEventMusic(GetEventMusicFile(), false);
        // From here on the base handlers drop events, so leaving the second sphere later no longer
        // calls FadeInMusic.
        SetDone();
    } else if (index == 1) {
        Jukebox::Get()->FadeOutMusic(5000);
    }
}

void BoundingVolumeMusicEvent::OnExitVolume(int index) {
    if (index == 1) Jukebox::Get()->FadeInMusic();
}

// ---------------------------------------------------------------------------

BoundingVolumeBossMonster::BoundingVolumeBossMonster() { deathListener_.owner = this; }

// The boss volume plays no boss music of its own: its innermost sphere
// changes nothing, whatever "bossEventMusic" its record names.
void BoundingVolumeBossMonster::OnEnterVolume(int index) {
    // Needs at least three entries: with radii 10, 20, 30 and 40 in sorted order, the fade starts
    // at 30, and with two entries it never does.
    if (index == 2) Jukebox::Get()->FadeOutMusic(5000);
}

void BoundingVolumeBossMonster::OnCreatureStartDeath(const GameEvent_CreatureStartDeath& event) {
    // bossId_ is 0 until a boss is set, so without the first test an event carrying id 0 would
    // match and end the volume.
    if (event.objectId == 0 || event.objectId != bossId_) return;
    if (Singleton<ObjectManager>::Get()->GetObject<Monster>(event.objectId)) SetDone();
}

}  // namespace GAME
