#pragma once
// The C runtime's small generator with a 15-bit result, the contract game code
// is written against (results 0 to 32767). The platform's own rand is never used.
#include <cstdint>

namespace GAME {

constexpr int kRandMax = 32767;

// state = state * 214013 + 2531011 (wrapping); result = (state >> 16) & 0x7FFF.
int rand();
void srand(unsigned int seed);

}  // namespace GAME
