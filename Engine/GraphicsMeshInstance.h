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
    // The pose drawn this frame, bones by name.
    SkeletalPose& GetSkeletalPose() { return pose_; }
    const SkeletalPose& GetSkeletalPose() const { return pose_; }

    static constexpr int kNumAnimationChannels = 4;
    // The animation a channel plays (null for none or a channel outside 0..3)
    // and the frame it has reached; a new animation starts at frame 0.
    const GraphicsAnim* GetAnimation(int channel) const { return Valid(channel) ? channels_[channel].animation : nullptr; }
    int GetAnimationFrame(int channel) const { return Valid(channel) ? channels_[channel].frame : 0; }
    void SetAnimation(int channel, const GraphicsAnim* animation) {
        if (Valid(channel)) channels_[channel] = {animation, 0};
    }
    void SetAnimationFrame(int channel, int frame) {
        if (Valid(channel)) channels_[channel].frame = frame;
    }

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
    };
    static bool Valid(int channel) { return channel >= 0 && channel < kNumAnimationChannels; }

    const GraphicsMesh* mesh_ = nullptr;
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
