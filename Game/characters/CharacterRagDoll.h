#pragma once
// How a killing blow throws a character's body.
#include <cstdint>

#include "Engine/Math.h"

namespace GAME {

class CharacterRagDoll {
public:
    enum Effect : int32_t { Crumple = 0, TakeHit = 1, Random = 2 };

    struct EffectData {
        Effect effect = Random;
        Vec3 direction{0.0f, 1.0f, 0.0f};
        float speed = 1.0f;
        float strength = 0.0f;
    };
};

}  // namespace GAME
