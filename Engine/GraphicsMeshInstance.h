#pragma once
// An actor's drawn mesh as far as the module asks it: the dissolve of a body
// and the teleport's dissolve and un-dissolve, and the skeletal pose. The
// stand-in draws nothing; it
// keeps what it was asked, and is told when the dissolve has run its course
// (the renderer would report that).
#include <string>
#include <vector>

#include "Engine/SkeletalPose.h"

namespace GAME {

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

    // The pose drawn this frame, bones by name.
    SkeletalPose& GetSkeletalPose() { return pose_; }
    const SkeletalPose& GetSkeletalPose() const { return pose_; }

private:
    SkeletalPose pose_;
    Dissolve dissolve_;
    bool dissolving_ = false;
    bool dissolved_ = false;
    std::vector<Dissolve> history_;
};

}  // namespace GAME
