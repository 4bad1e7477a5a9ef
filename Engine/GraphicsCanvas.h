#pragma once
// The surface game code draws over the game picture on; the stand-in keeps
// what it was asked to draw.
#include <string>
#include <vector>

#include "Engine/Math.h"

namespace GAME {

class GraphicsCanvas {
public:
    struct DrawnRect {
        Rect rect;
        Color color;
    };
    struct DrawnBitmap {
        std::string texture;
        Vec2 position;
        float alpha = 1.0f;
    };

    void RenderRect(const Rect& rect, const Color& color) { rects_.push_back({rect, color}); }
    void RenderBitmap(const std::string& texture, const Vec2& position, float alpha) {
        bitmaps_.push_back({texture, position, alpha});
    }

    // Pixels; 1024 x 768 unless a test sets another size.
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    void SetSize(int width, int height) {
        width_ = width;
        height_ = height;
    }

    const std::vector<DrawnRect>& GetDrawnRects() const { return rects_; }
    const std::vector<DrawnBitmap>& GetDrawnBitmaps() const { return bitmaps_; }
    void Clear() {
        rects_.clear();
        bitmaps_.clear();
    }

private:
    std::vector<DrawnRect> rects_;
    std::vector<DrawnBitmap> bitmaps_;
    int width_ = 1024;
    int height_ = 768;
};

}  // namespace GAME
