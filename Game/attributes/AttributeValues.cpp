#include "Game/attributes/AttributeValues.h"

#include <cmath>
#include <limits>

#include "Game/core/RandomUniform.h"

namespace GAME {

namespace {
// percent % of value, truncated toward zero. Worked in double: in float,
// 20 % of 50 comes out as 9.999999 and truncates to 9. Saturates instead of
// overflowing on absurd record values.
int TruncatedPercent(float percent, float value) {
    double v = static_cast<double>(percent) / 100.0 * static_cast<double>(value);
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int>::max();
    if (v <= -2147483647.0) return -std::numeric_limits<int>::max();
    return static_cast<int>(v);
}
}  // namespace

void PruneSingleZero(std::vector<float>& values) {
    if (values.size() == 1 && values[0] == 0.0f) values.clear();
}

float JitterValue(float value, float percent, RandomUniform& random) {
    if (value == 0.0f) return value;
    int spread = TruncatedPercent(percent, value);
    if (spread == 0) spread = 1;
    // A negative value gives a negative spread; the bounds go in that order all the same.
    float candidate = value + static_cast<float>(random.IGenerate(-spread, spread));
    return std::fabs(candidate) < 1.0f ? value : candidate;
}

float ScaleValue(float value, float percent) {
    return value + static_cast<float>(TruncatedPercent(percent, value));
}

float ClampJitterPercent(float percent) {
    if (percent < 0.0f) return 0.0f;
    return percent > 50.0f ? 50.0f : percent;
}

}  // namespace GAME
