#pragma once
// The cycle of day and night: whether the clock runs and the hour it starts
// from. The stand-in keeps what it was told, per machine.
#include <vector>

namespace GAME {

class DayNightManager {
public:
    // The active machine's.
    static DayNightManager* Get();

    bool IsEnabled() const { return enabled_; }
    void Enable(bool on) {
        enabled_ = on;
        enables_.push_back(on);
    }
    // The hour of the day (0..24) the cycle shows from now on.
    void SetStartTime(float hour) {
        startTime_ = hour;
        startTimes_.push_back(hour);
    }
    float GetStartTime() const { return startTime_; }

    // What was asked, in order.
    const std::vector<bool>& GetEnables() const { return enables_; }
    const std::vector<float>& GetStartTimes() const { return startTimes_; }

private:
    bool enabled_ = true;
    float startTime_ = 0.0f;
    std::vector<bool> enables_;
    std::vector<float> startTimes_;
};

}  // namespace GAME
