#pragma once
// The renderer's settings the game reads: whether the interface is drawn
// downsized, and how a rectangle of the full-size layout maps onto the screen.
#include "Engine/Math.h"

namespace GAME {

class GraphicsEngine {
public:
    bool IsDownsizing() const { return downsizing_; }
    // Downsizing scales the layout by the factor (1 keeps it).
    void SetDownsizing(bool on, float scale = 1.0f) {
        downsizing_ = on;
        scale_ = scale;
    }
    // The rectangle scaled about the origin by the downsizing factor.
    Rect GetResAdjRect(const Rect& rect) const {
        if (!downsizing_) return rect;
        return {rect.x * scale_, rect.y * scale_, rect.width * scale_, rect.height * scale_};
    }

private:
    bool downsizing_ = false;
    float scale_ = 1.0f;
};

}  // namespace GAME
