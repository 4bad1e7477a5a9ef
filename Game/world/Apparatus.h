#pragma once
// A decoration that works now and then: it pauses a random time between two
// record values between its runs.
#include "Game/world/Decoration.h"

namespace GAME {

class Apparatus : public Decoration {
    GAME_DECLARE_CLASS()
public:
    void Load(const LoadTable& table) override;
    // Milliseconds in [minimum, maximum]; a maximum below the minimum gives the minimum.
    int GetPauseTime() const;

    int GetMinimumPause() const { return minimumPause_; }
    int GetMaximumPause() const { return maximumPause_; }

private:
    int minimumPause_ = 0;
    int maximumPause_ = 0;
};

}  // namespace GAME
