#pragma once
// One-dimensional gradient noise over an integer lattice: the smooth random
// bend of lightning bolts. Period 256, 0 at every integer, within [-0.5, 0.5].
#include <cstdint>

namespace GAME {

class GradientNoise {
public:
    static constexpr int kSize = 256;

    // Builds the table: 256 draws for the gradients, then 255 for the shuffle.
    void Init1(int (*random)());
    float Evaluate1(float x) const;
    // The gradient of lattice entry b times the offset from it.
    float Lattice(int b, float offset) const { return gradient_[permutation_[b]] * offset; }

    // Evaluate1 on the module's table, built from rand() when the module loads.
    static float Noise1(float x);

private:
    // Both arrays repeat their first 258 entries, so b + 1 needs no mask.
    int32_t permutation_[kSize * 2 + 2] = {};
    float gradient_[kSize * 2 + 2] = {};
};

}  // namespace GAME
