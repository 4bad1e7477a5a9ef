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

struct CollisionData;
class World;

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

    bool IsInWorld() const { return world_ != nullptr; }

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
    void SetBoundingRadius(float radius);
    // Appends the entity's markers of the detail map; most entities show none.
    virtual void AppendDetailMapData(std::vector<MinimapGameNugget>& out) { (void)out; }

    // Attachments: a child follows this entity at an offset and attach point.
    void Attach(Entity* child, const Coords& offset, const Name& attachPoint);
    void Detach(Entity* child);
    Entity* GetAttachParent() const { return attachParent_; }
    const std::vector<Entity*>& GetAttachedChildren() const { return children_; }
    // The attach point a child hangs at (empty for none or for no child of this entity).
    Name GetChildAttachPoint(const Entity* child) const;
    // The entity's frame moved to an attach point (the stand-in places every point at the origin).
    WorldCoords GetAttachedCoords(const Name& attachPoint) const;

    // Driven by the world.
    virtual void InitialUpdate() {}
    virtual void UpdateSelf(int frameTimeMs) { (void)frameTimeMs; }
    virtual void PreAnimationUpdate(int frameTimeMs) { (void)frameTimeMs; }
    virtual void AnimationCallback(int layer, const Name& event) { (void)layer; (void)event; }

    // Loads what the entity shows before it is first shown.
    virtual void PreLoad(bool flag) { (void)flag; }
    // Run by the object manager's destruction before the id stops naming the entity.
    virtual void OnDestroy() {}
    virtual void CollisionCallback(const CollisionData& data) { (void)data; }
    // Whether the physics lets the entity collide with the other (none: any).
    virtual bool CanCollide(const Entity* other) const {
        (void)other;
        return true;
    }
    // Whether path finding treats the entity as an obstacle.
    virtual bool OccludesPathing() const { return false; }
    // The entity's size in the path finder's terms.
    virtual float GetExtents() const { return boundingRadius_; }
    virtual bool DeleteOnEnteringUnloadedLevel() const { return true; }
    // Whether a network server makes the entity on its clients.
    virtual bool ShouldServerSpawn() const { return false; }
    virtual void CreatePhysicsObject() {}
    virtual bool GetShouldRenderAcrossPortals() const { return false; }
    virtual bool IsCharacter() const { return false; }
    // Adjusts the animated pose before it is drawn.
    virtual void TweakPose() {}
    // Light added to the entity's look (0: none).
    virtual float GetAmbientHighlight() const { return 0.0f; }

private:
    friend class World;
    struct Attachment {
        Entity* child;
        Coords offset;
        Name point;
    };

    WorldCoords coords_;
    // The world's bookkeeping: the world that holds the entity, its place in
    // the world's list and in its grid cell.
    World* world_ = nullptr;
    uint32_t worldSlot_ = 0;
    uint32_t cellSlot_ = 0;
    std::vector<Entity*>* cell_ = nullptr;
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
