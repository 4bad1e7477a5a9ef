#pragma once
// The visible ring of a radius attack: a decoration whose radius grows with
// time and whose strength fades as it grows, until it reaches twice the
// attack's radius and removes itself.
#include <string>

#include "Game/world/Decoration.h"

namespace GAME {

// What a radius effect looks like and how fast it grows.
struct RadiusEffect {
    float expansionTime = 1.0f;  // milliseconds per unit of radius
    float radius = 1.0f;         // the attack's radius
    float initialIntensity = 0.0f;
    float finalIntensity = 0.0f;
    std::string effectEntity;  // record of the effect
};

class RadiusMagic : public Decoration {
    GAME_DECLARE_CLASS()
public:
    void UpdateSelf(int frameTimeMs) override;
    bool CanCollide(const Entity*) const override { return false; }
    // "radius": the current radius.
    virtual bool GetShaderParam(const Name& name, unsigned int a, unsigned int b, float& out) const;
    // "strength": (s, 0, 0, s) with s = (1 - t^2) * 0.03, t the share of the final radius reached.
    virtual bool GetShaderParamFloat4(const Name& name, unsigned int a, unsigned int b, float* out) const;

    void SetEffect(float radius, float expansionTime);
    void SetEffect(const RadiusEffect& effect);
    float GetCurrentRadius() const;
    float GetFinalRadius() const { return finalRadius_; }
    int GetElapsedTime() const { return elapsedMs_; }

private:
    int elapsedMs_ = 0;
    RadiusEffect effect_;
    float finalRadius_ = 1.0f;
};

}  // namespace GAME
