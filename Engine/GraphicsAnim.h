#pragma once
// A loaded skeletal animation: its length, rate and speed, the rag-doll texts
// its designer gave it, and the pose at each frame (the stand-in holds what a
// test registered under the animation's name).
#include <string>
#include <vector>

#include "Engine/SkeletalPose.h"

namespace GAME {

class GraphicsAnim {
public:
    struct Info {
        int length = 1;  // frames
        int frameRate = 30;
        float speed = 1.0f;
        std::string ragDollEffect;
        std::string ragDollDirection;
        std::string ragDollPush;
        std::string ragDollElevation;
        // The pose at frame i; frames past the end take the last pose.
        std::vector<SkeletalPose> framePoses;
    };

    GraphicsAnim(std::string name, Info info) : name_(std::move(name)), info_(std::move(info)) {}

    // The animation every actor can play: the engine's rest animation.
    static const char* GetDefaultName() { return "Engine/Anims/Default.anm"; }

    const std::string& GetName() const { return name_; }
    int GetLength() const { return info_.length; }
    int GetFrameRate() const { return info_.frameRate; }
    float GetSpeed() const { return info_.speed; }
    const std::string& GetRagDollEffect() const { return info_.ragDollEffect; }
    const std::string& GetRagDollDirection() const { return info_.ragDollDirection; }
    const std::string& GetRagDollPush() const { return info_.ragDollPush; }
    const std::string& GetRagDollElevation() const { return info_.ragDollElevation; }

    // The pose at the frame (clamped to the frames held; an animation without
    // poses gives an empty pose). The flag is the engine's and not used here.
    void GetFramePose(SkeletalPose& pose, int frame, bool flag) const {
        (void)flag;
        const std::vector<SkeletalPose>& poses = info_.framePoses;
        if (poses.empty()) {
            pose = SkeletalPose();
            return;
        }
        int last = static_cast<int>(poses.size()) - 1;
        pose = poses[frame < 0 ? 0 : frame > last ? last : frame];
    }

private:
    std::string name_;
    Info info_;
};

}  // namespace GAME
