#pragma once
// The user's game options as the engine keeps them; the stand-in holds
// numbered switches that tests and the host set.
#include <map>

namespace GAME {

class Options {
public:
    // Numbered switches the module reads.
    enum BoolOption {
        FloatingCombatText = 2,  // show critical hits as floating text
    };

    // False for a switch never set.
    bool GetBool(int option) const {
        auto it = bools_.find(option);
        return it != bools_.end() && it->second;
    }
    void SetBool(int option, bool on) { bools_[option] = on; }

private:
    std::map<int, bool> bools_;
};

}  // namespace GAME
