#pragma once
// The engine's further root classes that module classes derive from.
#include "Engine/Entity.h"

namespace GAME {

class Light : public Entity {
    GAME_DECLARE_CLASS()
public:
    const Color& GetColor() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    float GetRadius() const { return radius_; }
    void SetRadius(float r) { radius_ = r; }

private:
    Color color_{1, 1, 1, 1};
    float radius_ = 0;
};

class ChaosBeam : public Entity {
    GAME_DECLARE_CLASS()
};

class LineEffect : public Entity {
    GAME_DECLARE_CLASS()
};

class Tile : public Entity {
    GAME_DECLARE_CLASS()
};

}  // namespace GAME
