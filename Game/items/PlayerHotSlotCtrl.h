#pragma once
// The player's hot slots: the skills and potions bound to the quick-use bar.
#include <cstdint>

namespace GAME {

class HotSlotOption;
class IOStream;
class Player;

class PlayerHotSlotCtrl {
public:
    virtual ~PlayerHotSlotCtrl() = default;

    void SetPlayer(Player* player) { player_ = player; }
    Player* GetPlayer() const { return player_; }
    void SetToDefaults();
    void Update(int milliseconds);
    // True until the user changes a binding.
    bool IsInDefaultState() const { return defaultState_; }
    // 0 when nothing is bound.
    uint32_t GetPrimarySkillId() const { return primarySkillId_; }
    void SetPrimarySkillId(uint32_t id);
    uint32_t GetSecondarySkillId() const { return secondarySkillId_; }
    void SetSecondarySkillId(uint32_t id);
    // The hot slots' section of the saved game.
    void StreamProperties(IOStream* stream);

    // Set by the host; while set, clicks in the world ignore the hot slots.
    void SetDisableHotSlotsOverride(bool disable) { disableOverride_ = disable; }
    bool GetDisableHotSlotsOverride() const { return disableOverride_; }
    // The slots hold no options yet: nothing is active and nothing is handed out.
    bool IsAnySlotActive() const { return false; }
    HotSlotOption* GetActiveSlotOption(bool /*primary*/) { return nullptr; }
    int32_t GetSecondaryStatus() const { return 0; }
    void ActivateSecondarySlot() {}

private:
    Player* player_ = nullptr;
    uint32_t primarySkillId_ = 0;
    uint32_t secondarySkillId_ = 0;
    bool defaultState_ = true;
    bool disableOverride_ = false;
};

}  // namespace GAME
