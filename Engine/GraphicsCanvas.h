#pragma once
// The surface game code draws over the game picture on; the stand-in keeps
// what it was asked to draw.
#include <vector>

#include "Engine/Math.h"

namespace GAME {

class GraphicsCanvas {
public:
    struct DrawnRect {
        Rect rect;
        Color color;
    };

    void RenderRect(const Rect& rect, const Color& color) { rects_.push_back({rect, color}); }

    const std::vector<DrawnRect>& GetDrawnRects() const { return rects_; }
    void Clear() { rects_.clear(); }

private:
    std::vector<DrawnRect> rects_;
};

}  // namespace GAME
