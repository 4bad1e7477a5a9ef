#pragma once
// The portal that completes a level: the local player's use asks a yes/no
// question, and yes saves the game, marks the level completed and tells the
// host's interface.
#include "Game/world/FixedItem.h"
#include "Game/world/FixedItemLook.h"

namespace GAME {

class FixedItemTyphonPortal : public FixedItem {
    GAME_DECLARE_CLASS()
public:
    void Load(const LoadTable& table) override;
    void PreLoad(bool flag) override;
    void InitialUpdate() override;
    void UpdateSelf(int milliseconds) override;
    void RequestToUse(unsigned int userId) override;
    void SetLock(bool locked) override;
    bool IsOfInterest() const override { return !IsLocked(); }
    WorldVec3 GetMoveToPoint(unsigned int characterId) const override;

    bool IsAwaitingAnswer() const { return awaitingAnswer_; }

protected:
    void SetOperation(bool instantaneous);

private:
    FixedItemLook closed_;
    FixedItemLook open_;
    bool awaitingAnswer_ = false;
};

}  // namespace GAME
