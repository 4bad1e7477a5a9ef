#pragma once
// The player's hot slots: eight user slots, the health and mana potion slots
// and the mouse buttons' skills per weapon configuration. Owns the options
// (one object may serve several slots), activates them and saves them.
#include <cstdint>
#include <string>
#include <vector>

#include "Game/items/HotSlotOption.h"

namespace GAME {

class IOStream;
class OneShot_Potion;
class Player;

class PlayerHotSlotCtrl {
public:
    static constexpr unsigned int kNumSlots = 14;
    static constexpr unsigned int kHealthSlot = 8;
    static constexpr unsigned int kManaSlot = 9;
    static constexpr unsigned int kPrimarySlot = 10;  // 11 in the alternate configuration
    static constexpr unsigned int kSecondarySlot = 12;  // 13 in the alternate configuration
    static constexpr int kActiveDuration = 500;
    static constexpr int kValidationInterval = 250;

    PlayerHotSlotCtrl();
    virtual ~PlayerHotSlotCtrl();
    PlayerHotSlotCtrl(const PlayerHotSlotCtrl&) = delete;
    PlayerHotSlotCtrl& operator=(const PlayerHotSlotCtrl&) = delete;

    void SetPlayer(Player* player) { player_ = player; }
    Player* GetPlayer() const { return player_; }

    // Null without a player or past the last slot.
    HotSlotOption* GetHotSlotOption(unsigned int index) const;
    // A copy of the option goes in, or the equal option another slot holds; null empties the slot.
    void SetHotSlot(unsigned int index, const HotSlotOption* option);
    void SetPrimarySlot(const HotSlotOption* option);
    void SetSecondarySlot(const HotSlotOption* option);
    unsigned int GetPrimarySlot() const;
    unsigned int GetSecondarySlot() const;

    void ActivateHotSlot(unsigned int index);
    void ActivatePrimarySlot();
    void ActivateSecondarySlot();
    // The active option, handed over once; without one, the configured mouse-button option.
    HotSlotOption* GetActiveSlotOption(bool primary);
    // Whether one was active.
    bool DeactivateActiveSlot();
    // An option waits for a target (its timer has not started).
    bool IsAnySlotActive() const { return active_ && activeTimer_ == 0; }
    bool IsAnyActiveTargetingNeeded() const { return targetingNeeded_; }
    bool IsHotSlotActive(unsigned int index) const;
    bool IsPrimarySlotActive() const { return IsHotSlotActive(GetPrimarySlot()); }
    bool IsSecondarySlotActive() const { return IsHotSlotActive(GetSecondarySlot()); }
    HotSlotOptionStatus GetPrimaryStatus() const { return GetSlotStatus(GetPrimarySlot()); }
    HotSlotOptionStatus GetSecondaryStatus() const { return GetSlotStatus(GetSecondarySlot()); }
    HotSlotOptionStatus GetSlotStatus(unsigned int index) const;

    // The active timer, then every 250 ms the validation that empties
    // invalid slots and gives the primary slots the default skill.
    void Update(int milliseconds);
    // Fills the mouse-button and potion slots that are empty.
    void SetToDefaults();
    // True without a main player.
    bool IsInDefaultState() const;
    // The hot slots' section of the saved game.
    void StreamProperties(IOStream* stream);

    // Kept for the callers; a potion kind entering the bag changes no slot.
    void SetDefaultPotionHotSlots(const std::string& kindName, OneShot_Potion* potion);
    // The mouse-button skills live in the slots: these do nothing and answer 0.
    uint32_t GetPrimarySkillId() const { return 0; }
    void SetPrimarySkillId(uint32_t id);
    uint32_t GetSecondarySkillId() const { return 0; }
    void SetSecondarySkillId(uint32_t id);

    // Set by the host; while set, clicks in the world ignore the hot slots.
    void SetDisableHotSlotsOverride(bool disable) { disableOverride_ = disable; }
    bool GetDisableHotSlotsOverride() const { return disableOverride_; }

private:
    bool UsingAlternate() const;
    // Empties the slot; the option goes when no other slot holds it.
    void ReleaseSlot(unsigned int index);
    uint32_t DefaultSkillId() const;

    Player* player_ = nullptr;
    std::vector<HotSlotOption*> slots_;
    HotSlotOption* active_ = nullptr;
    int activeTimer_ = 0;
    bool targetingNeeded_ = false;
    int activeDuration_ = kActiveDuration;
    int validationCountdown_ = 0;
    int validationInterval_ = kValidationInterval;
    bool disableOverride_ = false;
};

}  // namespace GAME
