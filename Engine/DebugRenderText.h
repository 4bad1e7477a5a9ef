#pragma once
// Developer text drawn at places in the world (the lines above a character).
// Nothing is drawn in the stand-in; it keeps what it was asked to draw.
#include <string>
#include <vector>

#include "Engine/Math.h"
#include "Engine/Region.h"

namespace GAME {

class DebugRenderText {
public:
    struct WorldText {
        WorldVec3 position;
        std::string text;
        Color color;
    };

    static DebugRenderText& Get() {
        static DebugRenderText instance;
        return instance;
    }
    void RenderWorldText(const WorldVec3& position, const std::string& text, const Color& color) {
        texts_.push_back({position, text, color});
    }
    const std::vector<WorldText>& GetWorldTexts() const { return texts_; }
    void Clear() { texts_.clear(); }

private:
    std::vector<WorldText> texts_;
};

}  // namespace GAME
