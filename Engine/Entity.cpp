#include "Engine/Entity.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Engine/AttachPointOffsets.h"
#include "Engine/Engine.h"
#include "Engine/NetPacket.h"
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

Entity::~Entity() {
    AttachOffsets().erase(this);
    if (world_) world_->RemoveEntity(this);
    if (attachParent_) attachParent_->Detach(this);
    for (Entity* child : children_) child->attachParent_ = nullptr;
}

std::unique_ptr<NetPacket> Entity::CreateSpawnNetPacket() const { return nullptr; }

void Entity::SetCoords(const WorldCoords& coords) {
    if (world_)
        world_->SetCoords(this, coords);
    else
        coords_ = coords;
}

void Entity::SetBoundingRadius(float radius) {
    boundingRadius_ = radius;
    if (world_) world_->NoteBoundingRadius(radius);
}

void Entity::Attach(Entity* child, const Coords& offset, const Name& attachPoint) {
    if (!child || child == this) return;
    if (child->attachParent_) child->attachParent_->Detach(child);
    child->attachParent_ = this;
    children_.push_back(child);
    attachments_.push_back({child, offset, attachPoint});
}

void Entity::Detach(Entity* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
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

WorldCoords Entity::GetAttachedCoords(const Name& attachPoint) const {
    WorldCoords at = coords_;
    auto& table = AttachOffsets();
    if (table.empty()) return at;
    auto found = table.find(this);
    if (found == table.end()) return at;
    for (const auto& [point, offset] : found->second)
        if (point == attachPoint) at.Translate(offset);
    return at;
}

void SetAttachPointOffset(const Entity& entity, const Name& attachPoint, const Vec3& offset) {
    for (auto& [point, existing] : AttachOffsets()[&entity])
        if (point == attachPoint) {
            existing = offset;
            return;
        }
    AttachOffsets()[&entity].emplace_back(attachPoint, offset);
}

}  // namespace GAME
