#pragma once
// A particle effect placed in the world or attached to an entity. The stand-in
// emits nothing; it keeps its emitting state, whether its light was faded,
// and how often it was reset and preloaded.
#include <optional>

#include "Engine/Entity.h"

namespace GAME {

class EffectEntity : public Entity {
    GAME_DECLARE_CLASS()
public:
    void StartEmitting() { emitting_ = true; }
    void StopEmitting() { emitting_ = false; }
    bool IsEmitting() const { return emitting_; }
    // Particles emitted earlier live on for a while after the emitter stops:
    // true while emitting, unless a test says how long they live.
    bool HasActiveParticles() const { return activeParticles_.value_or(emitting_); }
    void SetActiveParticles(bool alive) { activeParticles_ = alive; }
    // Starts the effect over (its particles and time).
    void Reset() { ++resets_; }
    int GetNumResets() const { return resets_; }
    // The effect deletes itself once it has played out.
    void MakeSelfDeletingChild() { selfDeleting_ = true; }
    bool IsSelfDeleting() const { return selfDeleting_; }
    void PreLoad(bool flag) override {
        (void)flag;
        ++preloads_;
    }
    int GetNumPreLoads() const { return preloads_; }
    // Lets the effect's light die out with its particles.
    void FadeLight() { lightFading_ = true; }
    bool IsLightFading() const { return lightFading_; }
    // Places the effect in the world at the coordinates.
    void AddToWorld(const WorldCoords& coords);
    // With selfDeleting, the effect plays out there and then deletes itself.
    void AddToWorld(const WorldCoords& coords, bool selfDeleting);
    // A self-deleting effect in the world is destroyed at its first update
    // without active particles.
    void UpdateSelf(int frameTimeMs) override;

private:
    bool emitting_ = false;
    std::optional<bool> activeParticles_;
    int resets_ = 0;
    bool selfDeleting_ = false;
    int preloads_ = 0;
    bool lightFading_ = false;
};

}  // namespace GAME
