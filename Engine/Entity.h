#pragma once
// An object placed in the world: coordinates, region, attachments and the
// operations the world drives every frame.
#include <memory>
#include <vector>

#include "Engine/MinimapGameNugget.h"
#include "Engine/Name.h"
#include "Engine/Object.h"
#include "Engine/Region.h"
#include "Engine/UniqueId.h"

namespace GAME {

class BinaryReader;
class BinaryWriter;
class NetPacketInBuffer;
class NetPacketOutBuffer;
struct CollisionData;
class BinaryReader;
class BinaryWriter;
class Actor;
class Level;
class NetPacket;
class NetPacketInBuffer;
class NetPacketOutBuffer;
class World;
struct WorldGridCell;

// What a picking ray met: the distance along the ray (kInfinity: nothing),
// the point there and what was hit there (0: no surface).
struct Intersection {
    float distance = kInfinity;
    Vec3 point{};
    int surface = 0;
};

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

    virtual bool IsInWorld() const { return world_ != nullptr; }

    // The box the world files the entity under (region axes, about its centre).
    const AxisAlignedBox& GetRegionBoundingBox() const { return regionBox_; }
    void SetRegionBoundingBox(const AxisAlignedBox& box, bool flag) {
        (void)flag;
        regionBox_ = box;
    }
    virtual void UpdateBoundingBox() {}
    // The box the physics tests against: empty, at the entity, by default.
    virtual OrientedBox GetCollisionBox(int index) const {
        (void)index;
        return {Vec3(), GetCoords().GetRegionCoords()};
    }
    // Editor picking by a ray in the entity's region; nothing is hit by default.
    virtual void GetIntersection(const Ray& ray, Intersection& out, PhysicsSurface surface) {
        (void)ray;
        (void)surface;
        out.distance = kInfinity;
    }
    // The engine's update of an entity registered for forced updates whose
    // region is not updated (Engine::RegisterForForcedUpdates).
    virtual void ForcedUpdate(int frameTimeMs) { (void)frameTimeMs; }

    // How physics moves the entity (3: a rag doll); the stand-in only keeps it.
    int GetPhysicsType() const { return physicsType_; }
    void SetPhysicsType(int type) { physicsType_ = type; }
    // Inside the region the renderer keeps loaded around the camera; the
    // stand-in has no camera, so tests say.
    bool InRenderPreLoadFrustum() const { return inRenderPreLoadFrustum_; }
    void SetInRenderPreLoadFrustum(bool inside) { inRenderPreLoadFrustum_ = inside; }
    // Spawned for a client's pet: the client runs it (the stand-in only keeps it).
    void SetOwnedByClient(bool on) { ownedByClient_ = on; }
    bool IsOwnedByClient() const { return ownedByClient_; }
    bool IsInitialUpdateDone() const { return initialUpdateDone_; }
    bool HasDoneInitialUpdate() const { return initialUpdateDone_; }

    // The id that names a placed entity from one load of its level to the next.
    const UniqueId& GetUniqueID() const { return uniqueId_; }
    void SetUniqueID(const UniqueId& id) { uniqueId_ = id; }
    // Gives an entity placed without one (in the editor) a new unique id.
    void EnsureUniqueID(int flag) {
        (void)flag;
        if (uniqueId_.IsNull()) uniqueId_.Generate();
    }
    // The radius of the sphere the world's ray queries test against.
    float GetBoundingRadius() const { return boundingRadius_; }
    void SetBoundingRadius(float radius);
    // Bits the module files the entity under (a character: its team), kept
    // beside its position in the world's grid so that a query asking for some
    // groups skips the others without reading them; 0 (the default): none.
    uint32_t GetQueryGroups() const { return queryGroups_; }
    void SetQueryGroups(uint32_t groups);
    // Appends the entity's markers of the detail map; most entities show none.
    virtual void AppendDetailMapData(std::vector<MinimapGameNugget>& out) { (void)out; }

    // Attachments: a child follows this entity at an offset and attach point,
    // moved with it wherever it goes, and is destroyed with it unless it was
    // detached first (ObjectManager::DestroyObjectEx). A child that counts
    // itself in the world through its parent (IsInWorld) is updated after it.
    // Attaching an entity to one of its own descendants is refused.
    void Attach(Entity* child, const Coords& offset, const Name& attachPoint);
    void Detach(Entity* child);
    Entity* GetAttachParent() const { return attachParent_; }
    const std::vector<Entity*>& GetAttachedChildren() const { return children_; }
    // The attach point a child hangs at (empty for none or for no child of this entity).
    Name GetChildAttachPoint(const Entity* child) const;
    // The offset a child hangs at (the identity for no child of this entity);
    // setting it moves an attached child only.
    Coords GetChildOffset(const Entity* child) const;
    void SetChildOffset(const Entity* child, const Coords& offset);
    // The entity's frame moved to an attach point (the stand-in places every point at the origin).
    WorldCoords GetAttachedCoords(const Name& attachPoint) const;

    // Driven by the world.
    virtual void InitialUpdate() {}
    // The entity's step of drawing a frame: hands what it shows to the
    // renderer. The stand-in draws no frames, so tests call it.
    virtual void AddToScene() {}
    virtual void UpdateSelf(int frameTimeMs) { (void)frameTimeMs; }
    virtual void PreAnimationUpdate(int frameTimeMs) { (void)frameTimeMs; }
    virtual void AnimationCallback(int layer, const Name& event) { (void)layer; (void)event; }
    // Asks for the memory the entity's next update reads, so that it arrives
    // while the entities before it update (ten thousand monsters' objects do
    // not stay in cache). The world asks three entities ahead for step 0,
    // two ahead for step 1 and one ahead for step 2: step 0 fetches the
    // entity's own lines, later steps follow the pointers those hold. A hint
    // only: it reads the entity and changes nothing. An entity's own lines by default.
    virtual void PrefetchUpdate(int step) const;

    // Loads what the entity shows before it is first shown.
    virtual void PreLoad(bool flag) { (void)flag; }
    // Run by the object manager's destruction before the id stops naming the entity.
    virtual void OnDestroy() {}
    virtual void CollisionCallback(const CollisionData& data) { (void)data; }
    // The physics reports that the entity reached its maximum fall velocity.
    virtual void HitMaxFallVelocityCallback() {}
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
    // The packet that makes the entity on the clients; none by default.
    virtual std::unique_ptr<NetPacket> CreateSpawnNetPacket() const;
    virtual void CreatePhysicsObject() {}
    virtual bool GetShouldRenderAcrossPortals() const { return false; }
    virtual bool IsCharacter() const { return false; }
    // Whether players pick the entity up and carry it (an item): in network
    // play, while it lies in the world the server speaks for it, whichever
    // machine made it; while carried, its carrier's machine does.
    virtual bool IsPortable() const { return false; }
    // Whether the entity shows on the minimap (its markers come from AppendDetailMapData).
    virtual bool IncludeInMinimap() const { return false; }

    // Saved state: the engine's part is the coordinates (region id, 0 for
    // none, then the three axes and the origin in the region); what an entity
    // adds follows it. A restore returns false and changes nothing when the
    // bytes do not hold a whole state.
    virtual bool ShouldSaveState() const { return false; }
    // A restore fills the object already placed from the level rather than a new one.
    virtual bool UseExistingObjectForRestore() const { return false; }
    // Set by whoever restores the entity from a saved state (loot is not rolled again).
    bool IsRestoredFromSavedState() const { return restoredFromSavedState_; }
    void SetRestoredFromSavedState(bool on) { restoredFromSavedState_ = on; }
    virtual void SaveState(BinaryWriter& writer);
    virtual bool RestoreState(BinaryReader& reader);
    // Replication: written by the owning machine, read on the others (false
    // for a damaged packet), then applied once the packet is whole. The
    // engine's part is the coordinates in their packet form.
    virtual void WriteReplicationData(NetPacketOutBuffer& buffer);
    virtual bool ReadReplicationData(NetPacketInBuffer& buffer);
    virtual void ApplyReplicationData();
    // On the server, before a client's replica of this copy is applied or
    // handed on to the other clients: what this machine takes of the bytes
    // goes to taken when it differs from them (left empty: all of them);
    // false refuses the replica. Here: all of them.
    virtual bool FilterReplica(const std::vector<uint8_t>& data, std::vector<uint8_t>& taken, int sourceHost) {
        (void)data, (void)taken, (void)sourceHost;
        return true;
    }

    // The physics simulation of the body: whether it runs, and what the game
    // told it. The stand-in simulates nothing and keeps the values.
    bool IsSimulationEnabled() const { return simulationEnabled_; }
    void SetSimulationEnabled(bool on);
    const Vec3& GetLinearVelocity() const { return linearVelocity_; }
    void SetLinearVelocity(const Vec3& velocity) { linearVelocity_ = velocity; }
    const Vec3& GetAngularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(const Vec3& velocity) { angularVelocity_ = velocity; }
    // Gravity pulls a simulated body down at 9.8 units per second squared.
    bool IsGravityEnabled() const { return gravityEnabled_; }
    void SetGravityEnabled(bool on) { gravityEnabled_ = on; }
    // Negative: downwards (0 until set).
    float GetMaxFallVelocity() const { return maxFallVelocity_; }
    void SetMaxFallVelocity(float velocity) { maxFallVelocity_ = velocity; }

    // Adjusts the animated pose before it is drawn.
    virtual void TweakPose() {}
    // Light added to the entity's look (0: none).
    virtual float GetAmbientHighlight() const { return 0.0f; }

    // The world tells an entity standing in a region with a loaded level.
    virtual void OnAddToLevel(Level* level) { (void)level; }
    virtual void OnMoveInLevel(Level* level) { (void)level; }
    virtual void OnRemoveFromLevel(Level* level) { (void)level; }
    // Whether the entity belongs to its level's design (saved and loaded with it).
    virtual bool GetIsPartOfLevel() const { return false; }
    virtual bool IsStatic() const { return false; }
    // The world's frame count when it last updated the entity (0: never).
    unsigned GetLastUpdateFrame() const { return lastUpdateFrame_; }

protected:
    // The coordinates of a saved state; false (logged) for bytes that end
    // early or hold a value that is not a number. A region id the world does
    // not know gives no region.
    static bool ReadSavedCoords(BinaryReader& reader, WorldCoords& coords);
    // A replica found damaged after the coordinates: nothing of it is applied.
    void DropPendingCoords() { hasPendingCoords_ = false; }

private:
    friend class World;
    friend class ObjectManager;
    // Puts every attached child where its attachment says (recursively).
    void PlaceAttached();
    void PlaceChild(Entity* child, const Coords& offset, const Name& attachPoint);

    struct Attachment {
        Entity* child;
        Coords offset;
        Name point;
    };

    // What the world's frame reads and writes of every entity (and of a child
    // it places) comes first, in the lines after the object's own.
    // The world's bookkeeping: the world that holds the entity, its place in
    // the world's list and in its grid cell.
    World* world_ = nullptr;
    WorldCoords coords_;
    // The children in the order attached (children_ holds the same ones).
    std::vector<Attachment> attachments_;

protected:
    // This entity as an actor (set by Actor's constructor, null otherwise):
    // the world's frame asks it of every entity, without a dynamic cast.
    Actor* actor_ = nullptr;

private:
    Entity* attachParent_ = nullptr;
    unsigned lastUpdateFrame_ = 0;
    bool initialUpdateDone_ = false;
    // Whether an attach point of it was placed (the table of offsets holds it).
    mutable bool hasPointOffsets_ = false;
    friend void SetAttachPointOffset(const Entity& entity, const Name& attachPoint, const Vec3& offset);
    WorldGridCell* cell_ = nullptr;
    uint32_t cellSlot_ = 0;
    uint32_t worldSlot_ = 0;
    std::vector<Entity*> children_;
    // Its place in the world's list of the entities filed under its query groups.
    uint32_t groupSlot_ = 0;
    int physicsType_ = 0;
    bool inRenderPreLoadFrustum_ = true;
    bool ownedByClient_ = false;
    UniqueId uniqueId_;
    float boundingRadius_ = 0.5f;
    uint32_t queryGroups_ = 0;
    AxisAlignedBox regionBox_;
    bool simulationEnabled_ = false;
    bool restoredFromSavedState_ = false;
    bool gravityEnabled_ = false;
    Vec3 linearVelocity_;
    Vec3 angularVelocity_;
    float maxFallVelocity_ = 0.0f;
    // Coordinates read from a replica, applied by ApplyReplicationData.
    WorldCoords pendingCoords_;
    bool hasPendingCoords_ = false;
};

}  // namespace GAME
