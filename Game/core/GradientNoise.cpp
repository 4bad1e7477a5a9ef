#include "Game/core/GradientNoise.h"

#include <cmath>

#include "Engine/Rand.h"

namespace GAME {

void GradientNoise::Init1(int (*random)()) {
    for (int i = 0; i < kSize; ++i) {
        permutation_[i] = i;
        const int r = random() % (kSize * 2);
        float g = float(r - kSize) * 0.00390625f;
        // Gradients become exactly +1 or -1, except the few drawn near zero.
        if (std::fabs(g * g) > 0.0001f) g /= std::sqrt(g * g);
        gradient_[i] = g;
    }
    // Any of the 256 entries may be swapped in, not only those below i.
    for (int i = kSize - 1; i > 0; --i) {
        const int j = random() & (kSize - 1);
        const int32_t kept = permutation_[i];
        permutation_[i] = permutation_[j];
        permutation_[j] = kept;
    }
    for (int k = 0; k < kSize + 2; ++k) {
        permutation_[kSize + k] = permutation_[k];
        gradient_[kSize + k] = gradient_[k];
    }
}

float GradientNoise::Evaluate1(float x) const {
    // Beyond the range of a lattice index (or not a number) there is no bend.
    if (!(std::fabs(x) < 2147483520.0f)) return 0;
    const int i = static_cast<int>(std::floor(x));  // floor, not truncation: -0.5 lies in [-1, 0)
    const int b0 = i & (kSize - 1);
    const float r = x - float(i);
    const float s = (3 - 2 * r) * r * r;
    const float u = Lattice(b0, r);
    const float v = Lattice(b0 + 1, r - 1);
    return u + s * (v - u);
}

namespace {
// Built by the load pass, before the host starts the module; read-only afterwards.
struct ModuleNoise {
    GradientNoise table;
    ModuleNoise() { table.Init1(&GAME::rand); }
};
const ModuleNoise gModuleNoise;
}  // namespace

float GradientNoise::Noise1(float x) { return gModuleNoise.table.Evaluate1(x); }

}  // namespace GAME
