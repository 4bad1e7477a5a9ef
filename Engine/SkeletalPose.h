#pragma once
// A skeleton's bones by name, each a rotation and a translation relative to
// the mesh (the stand-in has no bone hierarchy).
#include <string>
#include <utility>
#include <vector>

#include "Engine/Math.h"

namespace GAME {

struct BoneCoords {
    Quaternion rotation;  // identity: the rest pose
    Vec3 translation;
};

class SkeletalPose {
public:
    // -1 when the pose has no bone of that name.
    int FindBone(const std::string& name) const {
        for (size_t i = 0; i < bones_.size(); ++i)
            if (bones_[i].first == name) return static_cast<int>(i);
        return -1;
    }
    // Null when the pose has no bone of that name.
    BoneCoords* GetBone(const std::string& name) {
        int i = FindBone(name);
        return i < 0 ? nullptr : &bones_[i].second;
    }
    const BoneCoords* GetBone(const std::string& name) const {
        int i = FindBone(name);
        return i < 0 ? nullptr : &bones_[i].second;
    }
    // Adds the bone, or replaces its coordinates.
    void SetBone(const std::string& name, const BoneCoords& coords) {
        if (BoneCoords* bone = GetBone(name))
            *bone = coords;
        else
            bones_.emplace_back(name, coords);
    }
    int GetNumBones() const { return static_cast<int>(bones_.size()); }
    const BoneCoords& GetBoneCoords(int index) const { return bones_[index].second; }

private:
    std::vector<std::pair<std::string, BoneCoords>> bones_;
};

}  // namespace GAME
