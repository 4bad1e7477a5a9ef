#pragma once
// The engine's loading indicator: a pie that fills while regions load, faded
// in and out as a whole. The stand-in keeps its fade and draws one bitmap.
#include <string>

#include "Engine/GraphicsCanvas.h"

namespace GAME {

class PieOmatic {
public:
    PieOmatic(std::string fillTexture, std::string greyTexture)
        : fillTexture_(std::move(fillTexture)), greyTexture_(std::move(greyTexture)) {}

    // The alpha moves towards the fade's goal at one full opacity per second.
    void Update(int ms) {
        float step = static_cast<float>(ms) * 0.001f;
        float goal = fadingIn_ ? 1.0f : 0.0f;
        if (alpha_ < goal) alpha_ = alpha_ + step > goal ? goal : alpha_ + step;
        if (alpha_ > goal) alpha_ = alpha_ - step < goal ? goal : alpha_ - step;
    }
    void FadeIn() {
        fadingIn_ = true;
        ++fadeIns_;
    }
    void FadeOut() {
        fadingIn_ = false;
        ++fadeOuts_;
    }
    void Render(GraphicsCanvas& canvas, float x, float y) const { canvas.RenderBitmap(fillTexture_, Vec2(x, y), alpha_); }

    bool IsFadingIn() const { return fadingIn_; }
    float GetAlpha() const { return alpha_; }
    int GetNumFadeIns() const { return fadeIns_; }
    int GetNumFadeOuts() const { return fadeOuts_; }
    const std::string& GetFillTexture() const { return fillTexture_; }
    const std::string& GetGreyTexture() const { return greyTexture_; }

private:
    std::string fillTexture_;
    std::string greyTexture_;
    bool fadingIn_ = false;
    float alpha_ = 0.0f;
    int fadeIns_ = 0;
    int fadeOuts_ = 0;
};

}  // namespace GAME
