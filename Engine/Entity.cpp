#include "Engine/Entity.h"

#include <algorithm>

#include "Engine/Engine.h"
#include "Engine/World.h"

namespace GAME {

GAME_DEFINE_CLASS(Entity, Object)

Entity::~Entity() {
    if (world_) world_->RemoveEntity(this);
    if (attachParent_) attachParent_->Detach(this);
    for (Entity* child : children_) child->attachParent_ = nullptr;
}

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
    for (const auto& [point, offset] : attachPointOffsets_)
        if (point == attachPoint) at.Translate(offset);
    return at;
}

void Entity::SetAttachPointOffset(const Name& attachPoint, const Vec3& offset) {
    for (auto& [point, existing] : attachPointOffsets_)
        if (point == attachPoint) {
            existing = offset;
            return;
        }
    attachPointOffsets_.emplace_back(attachPoint, offset);
}

}  // namespace GAME
