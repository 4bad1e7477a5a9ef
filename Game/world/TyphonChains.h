#pragma once
// The chains that hold the chained boss, attached to it; they dissolve with a
// colour fade and three beam bursts when the boss breaks them.
#include <string>

#include "Engine/Actor.h"

namespace GAME {

class TyphonChains : public Actor {
    GAME_DECLARE_CLASS()
public:
    // The actor's keys, then the dissolve's effect, time, texture, colour and
    // bursts; a missing key replaces the constructor's value with its default.
    void Load(const LoadTable& table) override;
    // The colour fade, the dissolve effect attached, and a burst at each of
    // "Beam1", "Beam2" and "Beam3".
    void Dissolve();

    float GetDissolveTime() const { return dissolveTime_; }
    int GetDissolveColorRed() const { return red_; }
    int GetDissolveColorGreen() const { return green_; }
    int GetDissolveColorBlue() const { return blue_; }
    const std::string& GetDissolveEffect() const { return dissolveEffect_; }
    const std::string& GetDissolveTexture() const { return dissolveTexture_; }
    const std::string& GetBurstEffect() const { return burstEffect_; }

private:
    std::string dissolveEffect_;
    float dissolveTime_ = 1.0f;
    std::string dissolveTexture_;
    int red_ = 255;
    int green_ = 255;
    int blue_ = 255;
    std::string burstEffect_;
};

}  // namespace GAME
