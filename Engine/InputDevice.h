#pragma once
// The keyboard and mouse state the engine reads each frame; the stand-in's
// keys are set by whoever drives it.
#include <set>

namespace GAME {

class InputDevice {
public:
    bool IsKeyDown(int keyCode) const { return down_.count(keyCode) != 0; }
    void SetKeyDown(int keyCode, bool down) {
        if (down)
            down_.insert(keyCode);
        else
            down_.erase(keyCode);
    }
    void ReleaseAllKeys() { down_.clear(); }

private:
    std::set<int> down_;
};

}  // namespace GAME
