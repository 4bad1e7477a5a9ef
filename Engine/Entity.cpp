/*
 * Keeps an entity's coordinates and carries its attached children along. Loaded, replicated and
 * directly set positions all end in SetCoords, which goes through the world when the entity is in
 * one and otherwise stores the coordinates and places the children itself. Placing a child calls
 * the child's own SetCoords, so a move runs down the whole attachment tree. Saved and replicated
 * coordinates are read into temporaries and checked before they may reach SetCoords.
 */
#include "Engine/Entity.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Engine/AttachPointOffsets.h"
#include "Engine/BinaryReader.h"
#include "Engine/BinaryWriter.h"
#include "Engine/Engine.h"
#include "Engine/NetPacket.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/Prefetch.h"
#include "Engine/World.h"

namespace GAME {

GAME_DEFINE_CLASS(Entity, Object)

namespace {
// The few entities whose attach points were placed, by address; an entity
// leaves the table when it is destroyed (never destroyed itself, so entities
// deleted during the program's exit still find it).
using PointOffsets = std::vector<std::pair<Name, Vec3>>;
std::unordered_map<const Entity*, PointOffsets>& AttachOffsets() {
    static auto* table = new std::unordered_map<const Entity*, PointOffsets>;
    return *table;
}
}  // namespace

// Unlinks the entity from everything that points to it. Its offsets must leave the table because
// the key is an address: a later entity created at the same address would find them once it placed
// a point of its own. Children are not destroyed here; they only lose their parent pointer.
Entity::~Entity() {
    AttachOffsets().erase(this);
    if (world_) world_->RemoveEntity(this);
    if (attachParent_) attachParent_->Detach(this);
    for (Entity* child : children_) child->attachParent_ = nullptr;
}

std::unique_ptr<NetPacket> Entity::CreateSpawnNetPacket() const { return nullptr; }

namespace {
bool IsFinite(const Coords& c) {
    for (const Vec3* v : {&c.xAxis, &c.yAxis, &c.zAxis, &c.origin})
        if (!std::isfinite(v->x) || !std::isfinite(v->y) || !std::isfinite(v->z)) return false;
    return true;
}

bool ReadReplicaCoords(NetPacketInBuffer& buffer, WorldCoords& coords) {
    // Read into a local, so the caller's coordinates stay unchanged when the packet is short or
    // holds NaN or infinity.
    WorldCoords read;
    if (!buffer.Remove(read)) return false;
    if (!IsFinite(read.GetRegionCoords())) {
        gEngine->Log(1, "Entity::ReadReplicationData: the coordinates are not numbers");
        return false;
    }
    coords = read;
    return true;
}
}  // namespace

void Entity::SaveState(BinaryWriter& writer) {
    const Region* region = coords_.GetRegion();
    writer.WriteUInt32(region ? region->GetId() : 0);
    const Coords& c = coords_.GetRegionCoords();
    // Twelve floats follow the region id, thirteen values in all; ReadSavedCoords must read them
    // in this same order.
    for (const Vec3* v : {&c.xAxis, &c.yAxis, &c.zAxis, &c.origin}) {
        writer.WriteFloat(v->x);
        writer.WriteFloat(v->y);
        writer.WriteFloat(v->z);
    }
}

bool Entity::ReadSavedCoords(BinaryReader& reader, WorldCoords& coords) {
    uint32_t regionId = 0;
    Coords c;
    bool ok = reader.ReadUInt32(regionId);
    // Once one read fails, ok stays false and the short circuit skips every later read.
    for (Vec3* v : {&c.xAxis, &c.yAxis, &c.zAxis, &c.origin})
        ok = ok && reader.ReadFloat(v->x) && reader.ReadFloat(v->y) && reader.ReadFloat(v->z);
    if (!ok) {
        gEngine->Log(1, "Entity::RestoreState: the saved coordinates end early");
        return false;
    }
    if (!IsFinite(c)) {
        gEngine->Log(1, "Entity::RestoreState: the saved coordinates are not numbers");
        return false;
    }
    Region* region = regionId ? gEngine->GetWorld()->GetRegion(regionId) : nullptr;
    // An unknown region is logged but is no failure: all thirteen values were consumed, so
    // whatever follows them can still be read.
    if (regionId && !region) gEngine->Log(1, "Entity::RestoreState: unknown region %u", regionId);
    coords = WorldCoords(region, c);
    return true;
}

bool Entity::RestoreState(BinaryReader& reader) {
    WorldCoords coords;
    if (!ReadSavedCoords(reader, coords)) return false;
    SetCoords(coords);
    return true;
}

void Entity::WriteReplicationData(NetPacketOutBuffer& buffer) { buffer.Add(coords_); }

bool Entity::ReadReplicationData(NetPacketInBuffer& buffer) {
    // Cleared before reading, so a damaged packet cannot leave an earlier packet's coordinates
    // waiting to be applied.
    hasPendingCoords_ = false;
    if (!ReadReplicaCoords(buffer, pendingCoords_)) return false;
    hasPendingCoords_ = true;
    return true;
}

void Entity::ApplyReplicationData() {
    if (!hasPendingCoords_) return;
    // Each successful read is applied at most once; a second call without a new read does nothing.
    hasPendingCoords_ = false;
    SetCoords(pendingCoords_);
}

void Entity::SetCoords(const WorldCoords& coords) {
    if (world_) {
        world_->SetCoords(this, coords);  // places the children too
        return;
    }
    coords_ = coords;
    if (!attachments_.empty()) PlaceAttached();
}

void Entity::PlaceChild(Entity* child, const Coords& offset, const Name& attachPoint) {
    // The offset is relative to the attach point's frame, and the child always takes its parent's
    // region.
    const WorldCoords at = GetAttachedCoords(attachPoint);
    child->SetCoords(WorldCoords(at.GetRegion(), at.GetRegionCoords().Compose(offset)));
}

void Entity::PlaceAttached() {
    // By index: a child placed in a level may change what hangs here.
    for (size_t i = 0; i < attachments_.size(); ++i) {
        // Copied, since placing the child may grow or shrink the vector and leave a reference
        // dangling.
        const Attachment a = attachments_[i];
        PlaceChild(a.child, a.offset, a.point);
    }
}

void Entity::SetBoundingRadius(float radius) {
    // Stored before the world is told, because the call passes only the entity and not the new
    // value. The two setters below keep the same order.
    boundingRadius_ = radius;
    if (world_) world_->NoteBoundingRadius(this);
}

void Entity::SetSimulationEnabled(bool on) {
    simulationEnabled_ = on;
    if (world_) world_->NoteSimulation(this);
}

void Entity::SetQueryGroups(uint32_t groups) {
    queryGroups_ = groups;
    if (world_) world_->NoteQueryGroups(this);
}

void Entity::Attach(Entity* child, const Coords& offset, const Name& attachPoint) {
    if (!child) return;
    // A ring of attachments would carry and destroy itself without end.
    for (const Entity* above = this; above; above = above->attachParent_)
        if (above == child) return;
    // This also covers attaching again to the same parent: the old entry goes first, so a child
    // never has two and moves to the end of the order.
    if (child->attachParent_) child->attachParent_->Detach(child);
    child->attachParent_ = this;
    children_.push_back(child);
    attachments_.push_back({child, offset, attachPoint});
    PlaceChild(child, offset, attachPoint);
}

void Entity::Detach(Entity* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    // Both lists must lose the child together, or PlaceAttached would keep moving an entity that
    // no longer hangs here. The child stays where it last stood.
    attachments_.erase(std::remove_if(attachments_.begin(), attachments_.end(),
                                      [child](const Attachment& a) { return a.child == child; }),
                       attachments_.end());
    child->attachParent_ = nullptr;
}

Name Entity::GetChildAttachPoint(const Entity* child) const {
    for (const Attachment& a : attachments_)
        if (a.child == child) return a.point;
    return Name();
}

Coords Entity::GetChildOffset(const Entity* child) const {
    for (const Attachment& a : attachments_)
        if (a.child == child) return a.offset;
    return Coords();
}

void Entity::SetChildOffset(const Entity* child, const Coords& offset) {
    for (Attachment& a : attachments_) {
        if (a.child != child) continue;
        a.offset = offset;
        PlaceChild(a.child, a.offset, a.point);
        return;
    }
}

WorldCoords Entity::GetAttachedCoords(const Name& attachPoint) const {
    WorldCoords at = coords_;
    // The flag spares entities without placed points the hash lookup. A point with no stored
    // offset yields the entity's own coordinates.
    if (!hasPointOffsets_) return at;
    auto& table = AttachOffsets();
    auto found = table.find(this);
    if (found == table.end()) return at;
    for (const auto& [point, offset] : found->second)
        if (point == attachPoint) at.Translate(offset);
    return at;
}

void SetAttachPointOffset(const Entity& entity, const Name& attachPoint, const Vec3& offset) {
    // Must be set along with the table entry, since GetAttachedCoords ignores the table without
    // it. Children already hanging at the point are not moved here; they take the new offset when
    // they are next placed.
    entity.hasPointOffsets_ = true;
    for (auto& [point, existing] : AttachOffsets()[&entity])
        if (point == attachPoint) {
            existing = offset;
            return;
        }
    AttachOffsets()[&entity].emplace_back(attachPoint, offset);
}

// What the frame reads of an entity: the object's line and the entity's
// first members, up to its place in the world's list; then the children it
// carries, which it places wherever it moves, up to their attachments.
void Entity::PrefetchUpdate(int step) const {
    if (step == 0) {
        // Relies on the declaration order in the class: a member declared after worldSlot_ falls
        // outside this range.
        PrefetchRange(this, &worldSlot_ + 1);
    } else if (step == 1) {
        PrefetchElements(attachments_);
    } else {
        // Reads the child pointers out of the array that step 1 asked for, so the steps must run
        // in order to be of use.
        for (const Attachment& a : attachments_) PrefetchRange(a.child, &a.child->attachments_ + 1);
    }
}

}  // namespace GAME
