#pragma once
// An actor's drawn mesh as far as the module asks it: the dissolve of a body
// and the teleport's dissolve and un-dissolve, the animation each channel
// plays on its clock, and the skeletal pose. The stand-in draws nothing; it
// keeps what it was asked and is told when the dissolve has run its course
// (the renderer would report that).
#include <string>
#include <vector>

#include "Engine/Math.h"
#include "Engine/SkeletalPose.h"

namespace GAME {

class Entity;
class GraphicsAnim;
class GraphicsMesh;

class GraphicsMeshInstance {
public:
    struct Dissolve {
        float red = 0, green = 0, blue = 0;
        float time = 0;  // seconds
        std::string texture;
        bool unDissolve = false;  // fading back in
    };

    void BeginDissolve(float red, float green, float blue, float time, const std::string& texture) {
        dissolve_ = {red, green, blue, time, texture, false};
        dissolving_ = true;
        history_.push_back(dissolve_);
    }
    // Fades the mesh back in.
    void BeginUnDissolve(float red, float green, float blue, float time, const std::string& texture) {
        dissolving_ = false;
        dissolved_ = false;
        history_.push_back({red, green, blue, time, texture, true});
    }
    bool IsDissolving() const { return dissolving_; }
    // The last dissolve begun.
    const Dissolve& GetDissolve() const { return dissolve_; }
    // Every dissolve and un-dissolve begun, in order.
    const std::vector<Dissolve>& GetDissolves() const { return history_; }

    bool IsDissolved() const { return dissolved_; }
    void SetDissolved(bool dissolved) { dissolved_ = dissolved; }

    // The mesh drawn; null until one is set (tests own it).
    const GraphicsMesh* GetMesh() const { return mesh_; }
    void SetMesh(const GraphicsMesh* mesh) { mesh_ = mesh; }
    // The mesh of a file the graphics engine holds (none for an unknown name).
    void SetMesh(const std::string& file);
    // The file the mesh was last asked for by name (empty: none).
    const std::string& GetMeshFile() const { return meshFile_; }
    // Loads what the mesh needs before it is first drawn; counted.
    void PreLoad() { ++preloads_; }
    int GetNumPreLoads() const { return preloads_; }
    // The pose drawn this frame, bones by name.
    SkeletalPose& GetSkeletalPose() { return pose_; }
    const SkeletalPose& GetSkeletalPose() const { return pose_; }

    static constexpr int kNumAnimationChannels = 4;
    // What a channel plays and how far its clock has run: the frame reached
    // in the current cycle (position; whole frames in `frame`), the speed it
    // runs at, where the renderer's player started it (kept as given), whether
    // it loops, and whether the clock still runs (it stops at the end of a
    // play that does not loop). `serial` counts the plays and stops, so the
    // clock sees when an event changed its channel. Its events go to `entity`.
    struct Channel {
        const GraphicsAnim* animation = nullptr;
        int frame = 0;
        double position = 0.0;
        float speed = 1.0f;
        float start = 0.0f;
        bool loop = false;
        bool running = false;
        unsigned serial = 0;
        Entity* entity = nullptr;
    };
    // The animation a channel plays (null for none or a channel outside 0..3)
    // and the frame it has reached; a new animation starts at frame 0.
    const GraphicsAnim* GetAnimation(int channel) const { return Valid(channel) ? channels_[channel].animation : nullptr; }
    int GetAnimationFrame(int channel) const { return Valid(channel) ? channels_[channel].frame : 0; }
    // A channel's play as the renderer's animation player takes it: looping
    // or not, at a speed, from a start value; its clock starts at frame 0
    // (no animation: the channel is idle).
    void PlayAnimation(int channel, const GraphicsAnim* animation, bool loop, float speed, float start = 0.0f) {
        if (!Valid(channel)) return;
        Channel& c = channels_[channel];
        c = {animation, 0, 0.0, speed, start, loop, animation != nullptr, c.serial + 1, c.entity};
        SetRunning(channel, c.running);
    }
    // Plays the animation once at speed 1.
    void SetAnimation(int channel, const GraphicsAnim* animation) { PlayAnimation(channel, animation, false, 1.0f); }
    void StopAnimation(int channel) { SetAnimation(channel, nullptr); }
    void SetAnimationFrame(int channel, int frame) {
        if (!Valid(channel)) return;
        channels_[channel].frame = frame;
        channels_[channel].position = frame;
    }
    void SetAnimationSpeed(int channel, float speed) {
        if (Valid(channel)) channels_[channel].speed = speed;
    }
    // Every channel's clock stops where it is.
    void StopAnimations() {
        for (Channel& c : channels_) {
            c.running = false;
            ++c.serial;
        }
        running_ = 0;
    }
    bool IsAnimationLooping(int channel) const { return Valid(channel) && channels_[channel].loop; }
    float GetAnimationSpeed(int channel) const { return Valid(channel) ? channels_[channel].speed : 0.0f; }
    float GetAnimationStart(int channel) const { return Valid(channel) ? channels_[channel].start : 0.0f; }
    const Channel* GetChannel(int channel) const { return Valid(channel) ? &channels_[channel] : nullptr; }
    // The entity a channel's animation events go to (null: none).
    void SetChannelEntity(int channel, Entity* entity) {
        if (Valid(channel)) channels_[channel].entity = entity;
    }
    const Entity* GetChannelEntity(int channel) const { return Valid(channel) ? channels_[channel].entity : nullptr; }

    // Where the mesh stands in its region (the identity until set).
    const Coords& GetObjectToRegionCoords() const { return objectToRegion_; }
    void SetObjectToRegionCoords(const Coords& coords) { objectToRegion_ = coords; }
    // The bytes at the start of the instance that Update reads each frame
    // (its counters and channel 0's clock).
    static constexpr size_t kFrameBytes = 64;
    // The renderer's steps of a frame, which the stand-in counts: every
    // channel's clock moved on by the frame's length at its speed (each event
    // it reaches sent to the channel's entity, once a cycle, then "End" at the
    // length; a looping play starts over, another stops at its last frame; an
    // event that changes the channel or takes the entity away ends the step),
    // and the pose taken from it.
    void Update(int frameTimeMs);
    void UpdatePose() { ++poseUpdates_; }
    int GetNumUpdates() const { return updates_; }
    long long GetUpdatedMs() const { return updatedMs_; }
    int GetNumPoseUpdates() const { return poseUpdates_; }

    // The colour the mesh is lit with (white until set).
    const Color& GetDiffuseColor() const { return diffuse_; }
    void SetDiffuseColor(const Color& color) { diffuse_ = color; }
    // The mesh's box about its own origin (half sizes 0.5 until set).
    const AxisAlignedBox& GetObjectSpaceBoundingBox() const { return objectBox_; }
    void SetObjectSpaceBoundingBox(const AxisAlignedBox& box) { objectBox_ = box; }

private:
    void AdvanceChannel(Channel& channel, int milliseconds);
    static bool Valid(int channel) { return channel >= 0 && channel < kNumAnimationChannels; }
    void SetRunning(int channel, bool running) {
        const unsigned bit = 1u << channel;
        running_ = static_cast<unsigned char>(running ? running_ | bit : running_ & ~bit);
    }

    // What every frame's Update reads comes first, in one line with channel 0's clock.
    int updates_ = 0;
    // Bit i: channel i runs an animation (running and animation set), so
    // that the frame reads only the channels whose clocks move.
    unsigned char running_ = 0;
    long long updatedMs_ = 0;
    Channel channels_[kNumAnimationChannels];
    const GraphicsMesh* mesh_ = nullptr;
    std::string meshFile_;
    int preloads_ = 0;
    Coords objectToRegion_;
    int poseUpdates_ = 0;
    SkeletalPose pose_;
    Dissolve dissolve_;
    bool dissolving_ = false;
    bool dissolved_ = false;
    std::vector<Dissolve> history_;
    Color diffuse_{1, 1, 1, 1};
    AxisAlignedBox objectBox_{Vec3(), Vec3(0.5f, 0.5f, 0.5f)};
};

}  // namespace GAME
