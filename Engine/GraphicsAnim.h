#pragma once
// A loaded skeletal animation: its length, rate and speed, the events it
// sends and how far it carries its actor, the rag-doll texts its designer
// gave it, and the pose at each frame (the stand-in holds what a test or the
// host registered under the animation's name).
#include <string>
#include <vector>

#include "Engine/Name.h"
#include "Engine/SkeletalPose.h"

namespace GAME {

class GraphicsAnim {
public:
    // An event the animation sends once a cycle, when its clock reaches the frame.
    struct Event {
        Name name;
        float frame = 0.0f;
    };
    struct Info {
        int length = 1;  // frames; "End" is sent when the clock reaches it
        int frameRate = 30;
        float speed = 1.0f;
        // Root motion: how far the animation carries its actor forward each
        // second at rate 1 (0: it stays where it stands).
        float moveSpeed = 0.0f;
        // In any order; sent in the order of their frames (ties as listed).
        std::vector<Event> events;
        std::string ragDollEffect;
        std::string ragDollDirection;
        std::string ragDollPush;
        std::string ragDollElevation;
        // The pose at frame i; frames past the end take the last pose.
        std::vector<SkeletalPose> framePoses;
    };

    GraphicsAnim(std::string name, Info info);

    // The animation every actor can play: the engine's rest animation.
    static const char* GetDefaultName() { return "Engine/Anims/Default.anm"; }

    const std::string& GetName() const { return name_; }
    int GetLength() const { return info_.length; }
    int GetFrameRate() const { return info_.frameRate; }
    float GetSpeed() const { return info_.speed; }
    float GetMoveSpeed() const { return info_.moveSpeed; }
    // By frame.
    const std::vector<Event>& GetEvents() const { return info_.events; }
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
