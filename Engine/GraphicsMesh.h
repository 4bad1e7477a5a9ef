#pragma once
// A drawn mesh as far as the game asks it: where its bones are in a pose.
#include <string>
#include <utility>
#include <vector>

#include "Engine/Math.h"

namespace GAME {

class SkeletalPose;

class GraphicsMesh {
public:
    // Each bone's frame relative to the mesh, in the pose's bone order (the
    // stand-in's bones hang from the mesh directly, without a hierarchy).
    void GetAbsCoords(const SkeletalPose& pose, std::vector<Coords>& out) const;

    // The boxes that block movement, relative to the mesh.
    int GetNumHitBoxes() const { return static_cast<int>(hitBoxes_.size()); }
    const OrientedBox& GetHitBox(int index) const { return hitBoxes_.at(static_cast<size_t>(index)); }
    void AddHitBox(const OrientedBox& box) { hitBoxes_.push_back(box); }
    // Named frames relative to the mesh ("SpawnPoint" …); null for an unknown name.
    const Coords* FindAttachPoint(const std::string& name) const {
        for (const auto& [held, coords] : attachPoints_)
            if (held == name) return &coords;
        return nullptr;
    }
    void AddAttachPoint(const std::string& name, const Coords& coords) { attachPoints_.push_back({name, coords}); }

private:
    std::vector<OrientedBox> hitBoxes_;
    std::vector<std::pair<std::string, Coords>> attachPoints_;
};

}  // namespace GAME
