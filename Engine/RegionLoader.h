#pragma once
// Loads the resources of a set of regions in the background. The stand-in
// finishes at its first tick unless the engine holds region loading, so tests
// decide how long a load takes.
#include <vector>

#include "Engine/WorldFrustum.h"

namespace GAME {

class GraphicsAnim;
class Region;

// The engine's background resource queue that region loaders and animation
// preloads feed; the stand-in keeps what it was given.
class ResourceLoader {
public:
    struct Queued {
        const GraphicsAnim* resource = nullptr;
        int priority = 0;
        bool flag = false;
    };
    void EnqueueResource(const GraphicsAnim* resource, int priority, bool flag) {
        queued_.push_back({resource, priority, flag});
    }
    const std::vector<Queued>& GetQueued() const { return queued_; }
    void Clear() { queued_.clear(); }

private:
    std::vector<Queued> queued_;
};

class RegionLoader {
public:
    // The stand-in loads at once: it keeps only the regions.
    RegionLoader(ResourceLoader* resources, std::vector<Region*> regions, bool flag) : regions_(std::move(regions)) {
        (void)resources;
        (void)flag;
    }

    // One tick of loading.
    void Update();
    bool GetIsDone() const { return done_; }
    void SetFrustum(const WorldFrustum& frustum) { frustum_ = frustum; }
    const WorldFrustum& GetFrustum() const { return frustum_; }
    const std::vector<Region*>& GetRegions() const { return regions_; }

private:
    std::vector<Region*> regions_;
    WorldFrustum frustum_;
    bool done_ = false;
};

}  // namespace GAME
