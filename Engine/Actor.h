#pragma once
// An entity that takes commands and has a look: visibility and scale.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Entity.h"
#include "Engine/GraphicsMeshInstance.h"
#include "Engine/Recorded.h"

namespace GAME {

class GraphicsAnim;
class NetPacket;
class PhysicsRagDoll;

// A one-shot order addressed to one actor, run on the side that owns it.
class ActorConfigCommand {
public:
    explicit ActorConfigCommand(uint32_t actorId) : actorId_(actorId) {}
    virtual ~ActorConfigCommand() = default;

    // Commands come and go with every blow: their storage is recycled.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block, std::size_t size);
    static void operator delete(void* block, const std::nothrow_t&) noexcept;
    virtual void Execute() = 0;
    // The packet that carries the command to the other machines (owned by
    // the caller); null for a command that never travels.
    virtual NetPacket* GetNetPacket() { return nullptr; }
    // In network play every machine performs it as it hears it, in the order
    // the server sent it, not at the actor's next update: what each machine
    // makes of it then depends on nothing another actor's update did first.
    virtual bool RunsOnArrival() const { return false; }
    // Run as heard on a client, it still comes after what waits on its actor:
    // that runs first, in order, as a server performs a player's commands
    // before a deal.
    virtual bool RunsAfterWhatWaits() const { return false; }

    uint32_t GetActorId() const { return actorId_; }
    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }

private:
    friend class Actor;
    uint32_t actorId_;
    bool enabled_ = false;
    // On a server: its packet goes to the clients as it runs, not as it was
    // queued (its actor was out of the world then, where nothing runs).
    bool handOnAsRun_ = false;
};

class Actor : public Entity {
    GAME_DECLARE_CLASS()
public:
    Actor();
    ~Actor() override;
    // Reads the description tag ("description").
    void Load(const LoadTable& table) override;
    void PrefetchUpdate(int step) const override;

    // Takes ownership. In single play the command is queued for the actor's
    // next update; on a server it is queued and its packet sent to the
    // clients; a client only sends the packet to the server, which runs it
    // and hands it to every client. A command without a packet is queued.
    // The server sends one queued while the actor is out of its world (a
    // teleported player's copy while its regions load), and every one queued
    // behind it, only as it runs: no client performs what the server has not.
    virtual void Enqueue(ActorConfigCommand* command);
    // Queues for the next update on this machine only (a command received).
    void QueueCommand(ActorConfigCommand* command);
    // Runs and frees every queued command in order; returns how many ran.
    int ExecuteCommands();
    size_t GetNumQueuedCommands() const { return commands_.size() - nextCommand_; }

    // The engine's part of a saved state and of a replica: the entity's
    // coordinates, then the visibility (four bytes saved, one replicated).
    void SaveState(BinaryWriter& writer) override;
    bool RestoreState(BinaryReader& reader) override;
    void WriteReplicationData(NetPacketOutBuffer& buffer) override;
    bool ReadReplicationData(NetPacketInBuffer& buffer) override;
    void ApplyReplicationData() override;

    bool IsVisible() const { return visible_; }
    virtual void SetVisibility(bool visible) { visible_ = visible; }
    float GetScale() const { return scale_; }
    float GetCurrentScale() const { return scale_; }
    virtual void SetScale(float scale) { scale_ = scale; }
    // The scale the actor's record gives it (1.0 until set).
    float GetBaseScale() const { return baseScale_; }
    void SetBaseScale(float scale) { baseScale_ = scale; }
    const Color& GetTintColor() const { return tint_; }
    void SetTintColor(const Color& tint) { tint_ = tint; }
    // The outline drawn round the actor when the cursor is over it.
    const Color& GetOutlineColor() const { return outline_; }
    void SetOutlineColor(const Color& color) { outline_ = color; }
    // Whether the cursor outlines the actor at all (a dying creature is no longer picked out).
    bool IsOutlineEnabled() const { return outlineEnabled_; }
    void SetOutlineEnabled(bool on) { outlineEnabled_ = on; }

    // Animation: what each channel plays, how fast, and the pose it is set to.
    // Each channel runs on a clock (AdvanceAnimations, once a world frame): at
    // its rate (the play's speed times the animation's own speed) it sends
    // the animation's events through AnimationCallback as it reaches them,
    // once a cycle, then "End" at the animation's length, and loops when the
    // play asked for it. While channel 0 plays an animation with root
    // motion, the actor's motion is that speed times the rate along its
    // facing; it falls to zero when such a play ends or gives way.
    struct AnimationPlay {
        int channel = 0;
        const GraphicsAnim* animation = nullptr;
        bool loop = false;
        float speed = 1.0f;
        int blendTime = 0;  // milliseconds
    };
    void PlayAnimation(int channel, const GraphicsAnim* animation, bool loop, float speed, int blendTime);
    // The plays in order (the latest kPlaysKept at least: every actor keeps them).
    static constexpr size_t kPlaysKept = 16;
    const std::vector<AnimationPlay>& GetAnimationPlays() const { return plays_; }
    // The channel's rate becomes the multiplier times the animation's own speed.
    void SetAnimationSpeedMultiplier(int channel, float multiplier);
    // The (channel, multiplier) sets in order (the latest kRecordsKept at least).
    const std::vector<std::pair<int, float>>& GetAnimationSpeedMultipliers() const { return speedMultipliers_; }
    // Sets the mesh's skeletal pose.
    void SetPose(const SkeletalPose& pose) {
        mesh_.GetSkeletalPose() = pose;
        ++poseSets_;
    }
    int GetNumPoseSets() const { return poseSets_; }
    // Every channel's clock stops; counted for tests.
    void StopAnimations();
    // Runs every channel's clock for the milliseconds: the events reached,
    // in order, each through AnimationCallback. An event that changes its
    // channel (a new play, a stop) or takes the actor out of the world ends
    // that channel's step.
    void AdvanceAnimations(int milliseconds);
    int GetNumAnimationStops() const { return animationStops_; }
    // A body restored dead or dying makes no attachments of its own any more.
    void DisableCreateAttachements() { createAttachements_ = false; }
    bool CreatesAttachements() const { return createAttachements_; }

    // The actor's height (world units), which ground probes start above.
    float GetHeight() const { return height_; }
    void SetHeight(float height) { height_ = height; }
    // The velocity the physics gives the actor (units per second).
    const Vec3& GetMotion() const { return motion_; }
    // The velocity the physics moves the body with (the entity's linear velocity).
    void SetVelocity(const Vec3& velocity) { SetLinearVelocity(velocity); }
    // The body's centre of mass from its origin, in region axes (tests set it).
    const Vec3& GetCenterOfMass() const { return centerOfMass_; }
    void SetCenterOfMass(const Vec3& offset) { centerOfMass_ = offset; }
    void SetMotion(const Vec3& motion) { motion_ = motion; }
    // Whether the actor's mesh came with the rigid bodies a rag doll needs.
    bool HasRigidBodyData() const { return rigidBodyData_; }
    void SetRigidBodyData(bool has) { rigidBodyData_ = has; }
    // The physics body, made once by CreatePhysicsObject: a single rigid body
    // by default, or a rag doll the subclass hands over.
    bool HasPhysicsObject() const { return rigidBody_ || ragDoll_; }
    bool HasRigidBody() const { return rigidBody_; }
    PhysicsRagDoll* GetRagDoll() const { return ragDoll_.get(); }
    void CreatePhysicsObject() override;
    // The text tag of the actor's name ("description" in its record).
    const std::string& GetDescriptionTag() const { return descriptionTag_; }
    void SetDescriptionTag(const std::string& tag) { descriptionTag_ = tag; }
    // The mesh's bounding box in the actor's region: the mesh's half sizes
    // (0.5 each until set) about the actor's frame.
    OrientedBox GetRegionSpaceBoundingBox() const { return {meshHalfSize_, GetCoords().GetRegionCoords()}; }
    // The box of the mesh part of that index; the stand-in has one part.
    // (The entity's filing box keeps its name beside it.)
    using Entity::GetRegionBoundingBox;
    OrientedBox GetRegionBoundingBox(int index) const {
        (void)index;
        return GetRegionSpaceBoundingBox();
    }
    void SetMeshHalfSize(const Vec3& halfSize) { meshHalfSize_ = halfSize; }

    GraphicsMeshInstance& GetMeshInstance() { return mesh_; }
    const GraphicsMeshInstance& GetMeshInstance() const { return mesh_; }
    // True once a dissolve begun on the mesh has run its course.
    bool GetIsDissolved() const { return mesh_.IsDissolved(); }
    // The name shown for the actor (a player's name, an item's description).
    virtual std::u16string GetGameDescription(bool detailed) const {
        (void)detailed;
        return description_;
    }
    void SetGameDescription(const std::u16string& text) { description_ = text; }
    // The world frame in which the actor was last drawn (tests set it).
    unsigned GetLastFrameRendered() const { return lastFrameRendered_; }
    void SetLastFrameRendered(unsigned frame) { lastFrameRendered_ = frame; }
    // The engine's own radius of the actor (path size and collision).
    float GetRadius() const { return radius_; }
    void SetRadius(float radius) { radius_ = radius; }
    // Half the height of the mesh's bounding box.
    float GetMeshHalfHeight() const { return meshHalfHeight_; }
    void SetMeshHalfHeight(float h) { meshHalfHeight_ = h; }
    // The mesh and textures shown: a mesh set replaces the own one until
    // restored; a null texture clears it. Every call is recorded as "Name(arg)".
    void SetMesh(const std::string& mesh) {
        meshName_ = mesh;
        looks_.push_back("SetMesh(" + mesh + ")");
    }
    void RestoreMesh() {
        meshName_.clear();
        looks_.push_back("RestoreMesh()");
    }
    void SetBaseTexture(const char* texture) {
        baseTexture_ = texture ? texture : "";
        looks_.push_back(std::string("SetBaseTexture(") + (texture ? texture : "null") + ")");
    }
    void SetBumpTexture(const char* texture) {
        bumpTexture_ = texture ? texture : "";
        looks_.push_back(std::string("SetBumpTexture(") + (texture ? texture : "null") + ")");
    }
    // Loads the current mesh's resource now rather than when first drawn.
    void EnsureMeshAvailable() { looks_.push_back("EnsureAvailable(" + meshName_ + ")"); }
    // Empty: the actor's own.
    const std::string& GetMeshName() const { return meshName_; }
    const std::string& GetBaseTexture() const { return baseTexture_; }
    const std::string& GetBumpTexture() const { return bumpTexture_; }
    const std::vector<std::string>& GetLookCalls() const { return looks_; }
    // The mesh's hit box of that index in the actor's region frame; an empty
    // box at the actor without a mesh or such a box.
    OrientedBox GetCollisionBox(int index) const override;
    // The mesh shown when the record names none (read before the record).
    void ForceDefaultMeshFile(const std::string& mesh) { defaultMesh_ = mesh; }
    const std::string& GetDefaultMeshFile() const { return defaultMesh_; }

protected:
    // The actor's part of a saved state, read apart from its use so that a
    // derived class reads its own part too before it changes anything: a
    // state that ends early leaves the whole object as it was.
    struct SavedActorPart {
        WorldCoords coords;
        bool visible = true;
    };
    static bool ReadSavedActorPart(BinaryReader& reader, SavedActorPart& part);
    void ApplySavedActorPart(const SavedActorPart& part);

    void SetRigidBody() { rigidBody_ = true; }
    void SetRagDoll(std::unique_ptr<PhysicsRagDoll> ragDoll);

private:
    // Follows channel 0: its root motion while it carries some, else none.
    void UpdateRootMotion();

    // What every frame reads and writes of an actor comes first, then the
    // mesh, whose clocks come first in it.
    std::vector<std::unique_ptr<ActorConfigCommand>> commands_;
    size_t nextCommand_ = 0;  // the first of commands_ not yet run
    Vec3 motion_;
    unsigned lastFrameRendered_ = 0;
    float radius_ = 0.5f;
    float height_ = 1.0f;
    bool rootMotion_ = false;  // the motion is channel 0's root motion
    bool visible_ = true;
    uint32_t handOnsWaiting_ = 0;  // queued commands the server hands on as it runs them
    GraphicsMeshInstance mesh_;
    std::string meshName_;
    std::string defaultMesh_;
    std::string baseTexture_;
    std::string bumpTexture_;
    std::vector<std::string> looks_;
    bool pendingVisible_ = true;
    bool hasPendingVisible_ = false;
    float scale_ = 1.0f;
    Color tint_{1, 1, 1, 1};
    Color outline_{0, 0, 0, 0};
    bool outlineEnabled_ = true;
    float baseScale_ = 1.0f;
    float meshHalfHeight_ = 1.0f;
    std::u16string description_;
    std::string descriptionTag_;
    std::vector<AnimationPlay> plays_;
    std::vector<std::pair<int, float>> speedMultipliers_;
    int poseSets_ = 0;
    int animationStops_ = 0;
    bool createAttachements_ = true;
    bool rigidBodyData_ = false;
    bool rigidBody_ = false;
    std::unique_ptr<PhysicsRagDoll> ragDoll_;
    Vec3 meshHalfSize_{0.5f, 0.5f, 0.5f};
    Vec3 centerOfMass_;
};

}  // namespace GAME
