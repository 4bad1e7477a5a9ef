#pragma once
// A proxy that keeps its creatures back and releases them one at a time at
// its own position while a player is within its alert area, keeping the
// living released ones within a designer-set population.
#include <cstdint>
#include <vector>

#include "Game/world/Proxy.h"

namespace GAME {

class ProxyAmbush : public Proxy {
    GAME_DECLARE_CLASS()
public:
    ~ProxyAmbush() override;
    void Load(const LoadTable& record) override;
    bool ShouldSaveState() const override { return true; }
    void SaveState(BinaryWriter& writer) override;
    bool RestoreState(BinaryReader& reader) override;
    void UpdateSelf(int frameTimeMs) override;
    // Takes the pool's objects into the waiting list; places nothing.
    void PoolComplete(ProxyPool* pool, const std::vector<WorldCoords>& locations) override;

    const std::vector<uint32_t>& GetWaitingObjects() const { return waiting_; }
    const std::vector<uint32_t>& GetReleasedObjects() const { return released_; }

protected:
    void PlaceNextObject();

private:
    bool IsAlert() const;

    std::vector<uint32_t> waiting_;
    float alertArea_ = 0.0f;
    int32_t minSpawnTime_ = 0;
    int32_t maxSpawnTime_ = 0;
    int32_t minProxyPopulation_ = 0;
    int32_t maxProxyPopulation_ = 0;
    std::vector<uint32_t> released_;
    int32_t spawnTimer_ = 0;
};

}  // namespace GAME
