#pragma once
// An object placed in the world: coordinates, region, attachments and the
// operations the world drives every frame.
#include <vector>

#include "Engine/MinimapGameNugget.h"
#include "Engine/Name.h"
#include "Engine/Object.h"
#include "Engine/Region.h"
#include "Engine/UniqueId.h"

namespace GAME {

class Entity : public Object {
    GAME_DECLARE_CLASS()
public:
    Entity() = default;
    ~Entity() override;

    const WorldCoords& GetCoords() const { return coords_; }
    // Moves the entity (through the world when it is in one).
    void SetCoords(const WorldCoords& coords);
    Region* GetRegion() const { return coords_.GetRegion(); }
    WorldVec3 GetPosition() const { return coords_.GetPosition(); }

    bool IsInWorld() const { return inWorld_; }

    // How physics moves the entity (3: a rag doll); the stand-in only keeps it.
    int GetPhysicsType() const { return physicsType_; }
    void SetPhysicsType(int type) { physicsType_ = type; }
    // Inside the region the renderer keeps loaded around the camera; the
    // stand-in has no camera, so tests say.
    bool InRenderPreLoadFrustum() const { return inRenderPreLoadFrustum_; }
    void SetInRenderPreLoadFrustum(bool inside) { inRenderPreLoadFrustum_ = inside; }
    bool IsInitialUpdateDone() const { return initialUpdateDone_; }
    bool HasDoneInitialUpdate() const { return initialUpdateDone_; }

    // The id that names a placed entity from one load of its level to the next.
    const UniqueId& GetUniqueID() const { return uniqueId_; }
    void SetUniqueID(const UniqueId& id) { uniqueId_ = id; }
    // The radius of the sphere the world's ray queries test against.
    float GetBoundingRadius() const { return boundingRadius_; }
    void SetBoundingRadius(float radius) { boundingRadius_ = radius; }
    // Appends the entity's markers of the detail map; most entities show none.
    virtual void AppendDetailMapData(std::vector<MinimapGameNugget>& out) { (void)out; }

    // Attachments: a child follows this entity at an offset and attach point.
    void Attach(Entity* child, const Coords& offset, const Name& attachPoint);
    void Detach(Entity* child);
    Entity* GetAttachParent() const { return attachParent_; }
    const std::vector<Entity*>& GetAttachedChildren() const { return children_; }
    // The entity's frame moved to an attach point (the stand-in places every point at the origin).
    WorldCoords GetAttachedCoords(const Name& attachPoint) const;

    // Driven by the world.
    virtual void InitialUpdate() {}
    virtual void UpdateSelf(int frameTimeMs) { (void)frameTimeMs; }
    virtual void PreAnimationUpdate(int frameTimeMs) { (void)frameTimeMs; }
    virtual void AnimationCallback(int layer, const Name& event) { (void)layer; (void)event; }

private:
    friend class World;
    struct Attachment {
        Entity* child;
        Coords offset;
        Name point;
    };

    WorldCoords coords_;
    bool inWorld_ = false;
    int physicsType_ = 0;
    bool inRenderPreLoadFrustum_ = true;
    bool initialUpdateDone_ = false;
    UniqueId uniqueId_;
    float boundingRadius_ = 0.5f;
    Entity* attachParent_ = nullptr;
    std::vector<Entity*> children_;
    std::vector<Attachment> attachments_;
};

}  // namespace GAME
