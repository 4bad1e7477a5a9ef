#pragma once
// The skill a fixed item fires at its users: a warning when used, the effect
// after the item's delay.
#include <vector>

#include "Engine/Object.h"

namespace GAME {

class FixedItem;

class FixedItemSkill : public Object {
    GAME_DECLARE_CLASS()
public:
    virtual void AssignParent(FixedItem* parent) { parent_ = parent; }
    // The ids the effect lands on; the base adds none.
    virtual void GetTargets(unsigned int userId, std::vector<unsigned int>& out) const {
        (void)userId;
        (void)out;
    }
    virtual void ProcessTargetResults(unsigned int userId, const std::vector<unsigned int>& targets) {
        (void)userId;
        (void)targets;
    }
    void PreLoad() {}
    void PlayWarningFx() {}
    void PlayActiveFx() {}

    FixedItem* GetParent() const { return parent_; }

private:
    FixedItem* parent_ = nullptr;
};

}  // namespace GAME
