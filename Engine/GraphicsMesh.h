#pragma once
// A drawn mesh as far as the game asks it: where its bones are in a pose.
#include <vector>

#include "Engine/Math.h"

namespace GAME {

class SkeletalPose;

class GraphicsMesh {
public:
    // Each bone's frame relative to the mesh, in the pose's bone order (the
    // stand-in's bones hang from the mesh directly, without a hierarchy).
    void GetAbsCoords(const SkeletalPose& pose, std::vector<Coords>& out) const;
};

}  // namespace GAME
