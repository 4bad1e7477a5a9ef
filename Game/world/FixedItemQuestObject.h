#pragma once
// An object quests watch: while locked it is offered for use and a use is
// announced ("GameEvent_FixedItemUse"); while unlocked it does nothing.
#include "Game/world/FixedItem.h"
#include "Game/world/FixedItemLook.h"

namespace GAME {

class FixedItemQuestObject : public FixedItem {
    GAME_DECLARE_CLASS()
public:
    void Load(const LoadTable& table) override;
    void PreLoad(bool flag) override;
    void InitialUpdate() override;
    void RequestToUse(unsigned int userId) override;
    void SetLock(bool locked) override;
    bool IsOfInterest() const override { return IsLocked(); }

protected:
    // Instantaneous: the animation's last frame only.
    void SetOperation(bool instantaneous);

private:
    FixedItemLook closed_;
    FixedItemLook open_;
};

}  // namespace GAME
