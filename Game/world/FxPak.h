#pragma once
// An effect made from an effect record (by a skill or a level): on entering
// the world it spawns its mesh and particle effects at its place, plays its
// activation sound, and goes at its next update.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Entity.h"

namespace GAME {

class FxPak : public Entity {
    GAME_DECLARE_CLASS()
public:
    ~FxPak() override;

    void Load(const LoadTable& table) override;
    void InitialUpdate() override;
    void UpdateSelf(int frameTimeMs) override;
    void UpdateBoundingBox() override;
    // Spawns each listed effect once; the lists are empty afterwards.
    virtual void LoadResources();

private:
    std::vector<std::string> particleEffects_;
    std::vector<std::string> meshEffects_;
    uint32_t activateSoundId_ = 0;  // the sound pack, by id (0: none)
};

}  // namespace GAME
