#pragma once
// The drawn mesh of an actor. The stand-in keeps the dissolves it was asked for.
#include <string>
#include <vector>

namespace GAME {

class GraphicsMeshInstance {
public:
    struct Dissolve {
        bool unDissolve = false;  // fading back in
        int red = 0, green = 0, blue = 0;
        float seconds = 0.0f;
        std::string texture;
    };

    void BeginDissolve(int red, int green, int blue, float seconds, const std::string& texture) {
        dissolves_.push_back({false, red, green, blue, seconds, texture});
    }
    void BeginUnDissolve(int red, int green, int blue, float seconds, const std::string& texture) {
        dissolves_.push_back({true, red, green, blue, seconds, texture});
    }

    const std::vector<Dissolve>& GetDissolves() const { return dissolves_; }

private:
    std::vector<Dissolve> dissolves_;
};

}  // namespace GAME
