#pragma once
// One activity's share of the game engine's needs-sleep count: raised at most
// once and lowered only when it was raised, so the count comes back to where
// it was however the activity ends.

namespace GAME {

class NeedsSleepHold {
public:
    NeedsSleepHold() = default;
    ~NeedsSleepHold() { Release(); }
    NeedsSleepHold(const NeedsSleepHold&) = delete;
    NeedsSleepHold& operator=(const NeedsSleepHold&) = delete;

    void Raise();
    void Release();
    bool IsHeld() const { return held_; }

private:
    bool held_ = false;
};

}  // namespace GAME
