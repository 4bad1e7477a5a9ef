#pragma once
// An actor's drawn mesh as far as the module asks it: the dissolve of a body
// and the teleport's dissolve and un-dissolve, the animation each channel
// plays and the skeletal pose. The stand-in draws nothing; it keeps what it
// was asked, and is told when the dissolve has run its course and which frame
// an animation has reached (the renderer would report that).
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
    // The animation a channel plays (null for none or a channel outside 0..3)
    // and the frame it has reached; a new animation starts at frame 0.
    const GraphicsAnim* GetAnimation(int channel) const { return Valid(channel) ? channels_[channel].animation : nullptr; }
    int GetAnimationFrame(int channel) const { return Valid(channel) ? channels_[channel].frame : 0; }
    void SetAnimation(int channel, const GraphicsAnim* animation) {
        if (Valid(channel)) channels_[channel] = {animation, 0, false, 1.0f, 0.0f, channels_[channel].entity};
    }
    void SetAnimationFrame(int channel, int frame) {
        if (Valid(channel)) channels_[channel].frame = frame;
    }
    // A channel's play as the renderer's animation player takes it: looping
    // or not, at a speed, from a start value.
    void PlayAnimation(int channel, const GraphicsAnim* animation, bool loop, float speed, float start) {
        if (!Valid(channel)) return;
        SetAnimation(channel, animation);
        channels_[channel].loop = loop;
        channels_[channel].speed = speed;
        channels_[channel].start = start;
    }
    void StopAnimation(int channel) { SetAnimation(channel, nullptr); }
    bool IsAnimationLooping(int channel) const { return Valid(channel) && channels_[channel].loop; }
    float GetAnimationSpeed(int channel) const { return Valid(channel) ? channels_[channel].speed : 0.0f; }
    float GetAnimationStart(int channel) const { return Valid(channel) ? channels_[channel].start : 0.0f; }
    // The entity a channel's animation events go to (null: none).
    void SetChannelEntity(int channel, const Entity* entity) {
        if (Valid(channel)) channels_[channel].entity = entity;
    }
    const Entity* GetChannelEntity(int channel) const { return Valid(channel) ? channels_[channel].entity : nullptr; }

    // Where the mesh stands in its region (the identity until set).
    const Coords& GetObjectToRegionCoords() const { return objectToRegion_; }
    void SetObjectToRegionCoords(const Coords& coords) { objectToRegion_ = coords; }
    // The renderer's steps of a frame: the animation clock moved on by the
    // frame's length, the pose taken from it. The stand-in counts them.
    void Update(int frameTimeMs) {
        ++updates_;
        updatedMs_ += frameTimeMs;
    }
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
    struct Channel {
        const GraphicsAnim* animation = nullptr;
        int frame = 0;
        bool loop = false;
        float speed = 1.0f;
        float start = 0.0f;
        const Entity* entity = nullptr;
    };
    static bool Valid(int channel) { return channel >= 0 && channel < kNumAnimationChannels; }

    const GraphicsMesh* mesh_ = nullptr;
    std::string meshFile_;
    int preloads_ = 0;
    Coords objectToRegion_;
    int updates_ = 0;
    long long updatedMs_ = 0;
    int poseUpdates_ = 0;
    SkeletalPose pose_;
    Channel channels_[kNumAnimationChannels];
    Dissolve dissolve_;
    bool dissolving_ = false;
    bool dissolved_ = false;
    std::vector<Dissolve> history_;
    Color diffuse_{1, 1, 1, 1};
    AxisAlignedBox objectBox_{Vec3(), Vec3(0.5f, 0.5f, 0.5f)};
};

}  // namespace GAME
