/*
 * Draws an expanding ring whose radius follows from elapsed time alone. SetEffect fixes the speed
 * and the final radius, UpdateSelf adds up the time and destroys the object once it is past that
 * radius, and the two shader queries report the current size and strength.
 */
#include "Game/world/RadiusMagic.h"

#include "Engine/ObjectManager.h"
#include "Engine/World.h"

namespace GAME {

GAME_DEFINE_CLASS(RadiusMagic, Decoration)

void RadiusMagic::SetEffect(float radius, float expansionTime) {
    effect_.radius = radius;
    effect_.expansionTime = expansionTime;
    finalRadius_ = 2.0f * radius;
}

void RadiusMagic::SetEffect(const RadiusEffect& effect) {
    effect_ = effect;
    finalRadius_ = 2.0f * effect.radius;
}

float RadiusMagic::GetCurrentRadius() const {
    // With 20 ms per unit of radius, 500 elapsed ms give a radius of 25.
    return static_cast<float>(elapsedMs_) * (1.0f / effect_.expansionTime);
}

void RadiusMagic::UpdateSelf(int frameTimeMs) {
    Decoration::UpdateSelf(frameTimeMs);
    elapsedMs_ += frameTimeMs;
    // An effect that never grows (no expansion time) has nothing to show.
    if (effect_.expansionTime > 0.0f && !(GetCurrentRadius() > finalRadius_)) return;
    if (World* world = gEngine->GetWorld()) world->RemoveEntity(this);
    GAME::Objects().DestroyObjectEx(this, "Project/Game/RadiusMagic", 40);
}

bool RadiusMagic::GetShaderParam(const Name& name, unsigned int, unsigned int, float& out) const {
    static const Name radius = Name::Create("radius");
    if (!(name == radius)) return false;
    out = GetCurrentRadius();
    return true;
}

bool RadiusMagic::GetShaderParamFloat4(const Name& name, unsigned int, unsigned int, float* out) const {
    static const Name strength = Name::Create("strength");
    if (!(name == strength)) return false;
    float t = GetCurrentRadius() / finalRadius_;
    // Halfway out t is 0.5 and s is (1 - 0.25) * 0.03 = 0.0225; at the final radius s is 0.
    float s = (1.0f - t * t) * 0.03f;
    out[0] = s;
    out[1] = 0.0f;
    out[2] = 0.0f;
    out[3] = s;
    return true;
}

}  // namespace GAME
