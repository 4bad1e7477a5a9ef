#pragma once
// An actor's drawn mesh as far as the module asks it: the dissolve of a body.
// The stand-in draws nothing; it keeps what it was asked, and is told when the
// dissolve has run its course (the renderer would report that).
#include <string>

namespace GAME {

class GraphicsMeshInstance {
public:
    struct Dissolve {
        float red = 0, green = 0, blue = 0;
        float time = 0;  // seconds
        std::string texture;
    };

    void BeginDissolve(float red, float green, float blue, float time, const std::string& texture) {
        dissolve_ = {red, green, blue, time, texture};
        dissolving_ = true;
    }
    bool IsDissolving() const { return dissolving_; }
    const Dissolve& GetDissolve() const { return dissolve_; }

    bool IsDissolved() const { return dissolved_; }
    void SetDissolved(bool dissolved) { dissolved_ = dissolved; }

private:
    Dissolve dissolve_;
    bool dissolving_ = false;
    bool dissolved_ = false;
};

}  // namespace GAME
