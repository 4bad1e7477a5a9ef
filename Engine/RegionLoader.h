#pragma once
// Loads the resources of a set of regions in the background. The stand-in
// finishes at its first tick unless the engine holds region loading, so tests
// decide how long a load takes.
#include <vector>

#include "Engine/WorldFrustum.h"

namespace GAME {

class Region;

// The engine's background resource queue that region loaders feed.
class ResourceLoader {};

class RegionLoader {
public:
    RegionLoader(ResourceLoader* resources, std::vector<Region*> regions, bool flag)
        : resources_(resources), regions_(std::move(regions)), flag_(flag) {}

    // One tick of loading.
    void Update();
    bool GetIsDone() const { return done_; }
    void SetFrustum(const WorldFrustum& frustum) { frustum_ = frustum; }
    const WorldFrustum& GetFrustum() const { return frustum_; }
    const std::vector<Region*>& GetRegions() const { return regions_; }

private:
    ResourceLoader* resources_;
    std::vector<Region*> regions_;
    bool flag_;
    WorldFrustum frustum_;
    bool done_ = false;
};

}  // namespace GAME
