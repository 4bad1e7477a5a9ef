/*
 * Keeps the options behind fourteen hot slots, activates them and streams them to and from the
 * saved game. Equal options set through SetHotSlot share one object, so ReleaseSlot deletes an
 * option when its last slot lets go. active_ borrows one of those objects: activation sets it, and
 * GetActiveSlotOption, DeactivateActiveSlot, the timer in Update or a call to SetHotSlot clears
 * it. SetPlayer has to come before activation, as the slots answer null without a player.
 */
#include "Game/items/PlayerHotSlotCtrl.h"

#include <algorithm>

#include "Engine/IOStream.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/skills/SkillManager.h"

namespace GAME {

PlayerHotSlotCtrl::PlayerHotSlotCtrl() : slots_(kNumSlots, nullptr) {}

PlayerHotSlotCtrl::~PlayerHotSlotCtrl() {
    for (unsigned int i = 0; i < kNumSlots; ++i) ReleaseSlot(i);
}

bool PlayerHotSlotCtrl::UsingAlternate() const { return player_ && player_->GetAlternateConfig(); }

uint32_t PlayerHotSlotCtrl::DefaultSkillId() const {
    return player_ ? player_->GetSkillManager().GetDefaultSkillId() : 0;
}

unsigned int PlayerHotSlotCtrl::GetPrimarySlot() const { return kPrimarySlot + (UsingAlternate() ? 1 : 0); }

unsigned int PlayerHotSlotCtrl::GetSecondarySlot() const { return kSecondarySlot + (UsingAlternate() ? 1 : 0); }

HotSlotOption* PlayerHotSlotCtrl::GetHotSlotOption(unsigned int index) const {
    return player_ && index < kNumSlots ? slots_[index] : nullptr;
}

// The slot is cleared before the search so that it does not find itself. With one object in slots
// 10 and 11, releasing 10 keeps it because 11 still holds it, and releasing 11 then deletes it.
void PlayerHotSlotCtrl::ReleaseSlot(unsigned int index) {
    HotSlotOption* option = slots_[index];
    if (!option) return;
    slots_[index] = nullptr;
    if (std::find(slots_.begin(), slots_.end(), option) == slots_.end()) {
        // active_ does not own the option and would be left pointing at freed memory.
        if (active_ == option) active_ = nullptr;
        delete option;
    }
}

void PlayerHotSlotCtrl::SetHotSlot(unsigned int index, const HotSlotOption* option) {
    // Cleared even when the index is out of range or the slot stays as it is: any call ends a
    // pending activation.
    active_ = nullptr;
    targetingNeeded_ = false;
    if (index >= kNumSlots) return;
    // Releasing first would delete an option that only this slot holds.
    if (option && slots_[index] == option) return;
    ReleaseSlot(index);
    if (!option) return;
    for (HotSlotOption* held : slots_) {
        // The types are compared first, so == is asked between options of the same kind. A match
        // is shared instead of copied.
        if (held && held->GetStoredType() == option->GetStoredType() && *held == *option) {
            slots_[index] = held;
            return;
        }
    }
    // The caller keeps its own option, so the slot gets a copy. Class and stored type must agree;
    // an option that fits neither branch leaves the slot empty.
    if (const auto* skill = dynamic_cast<const HotSlotOptionSkill*>(option);
        skill && option->GetStoredType() == HotSlotOption::SLOT_TYPE_SKILL) {
        slots_[index] = new HotSlotOptionSkill(*skill);
    } else if (const auto* potion = dynamic_cast<const HotSlotOptionPotion*>(option);
               potion && option->GetStoredType() == HotSlotOption::SLOT_TYPE_POTION) {
        slots_[index] = new HotSlotOptionPotion(*potion);
    }
}

void PlayerHotSlotCtrl::SetPrimarySlot(const HotSlotOption* option) { SetHotSlot(GetPrimarySlot(), option); }

void PlayerHotSlotCtrl::SetSecondarySlot(const HotSlotOption* option) { SetHotSlot(GetSecondarySlot(), option); }

// --- Activation ---

void PlayerHotSlotCtrl::ActivateHotSlot(unsigned int index) {
    if (!player_ || index >= kNumSlots) return;
    active_ = slots_[index];
    if (!active_) return;
    bool activated = false;
    // Activate answers through both arguments. When activated stays false the timer is 0, and
    // IsAnySlotActive then reports an option that waits for its target.
    active_->Activate(targetingNeeded_, activated);
    // A timer left from an earlier option would otherwise end this one early.
    activeTimer_ = activated ? activeDuration_ : 0;
}

void PlayerHotSlotCtrl::ActivatePrimarySlot() {
    active_ = GetHotSlotOption(GetPrimarySlot());
    bool activated = false;
    if (active_) active_->Activate(targetingNeeded_, activated);
    activeTimer_ = activated ? activeDuration_ : 0;
}

void PlayerHotSlotCtrl::ActivateSecondarySlot() {
    active_ = GetHotSlotOption(GetSecondarySlot());
    if (!active_) return;
    bool activated = false;
    active_->Activate(targetingNeeded_, activated);
    if (active_->GetStoredType() == HotSlotOption::SLOT_TYPE_POTION) {
        // Drunk already: nothing waits for a target.
        active_ = nullptr;
        return;
    }
    activeTimer_ = activated ? activeDuration_ : 0;
}

HotSlotOption* PlayerHotSlotCtrl::GetActiveSlotOption(bool primary) {
    targetingNeeded_ = false;
    if (active_) {
        // Handing the option over clears it, so the next call falls back to the mouse button's
        // slot. The caller borrows the pointer and must not keep it past a change of the slots.
        HotSlotOption* handed = active_;
        active_ = nullptr;
        return handed;
    }
    return GetHotSlotOption(primary ? GetPrimarySlot() : GetSecondarySlot());
}

bool PlayerHotSlotCtrl::DeactivateActiveSlot() {
    const bool wasActive = active_ != nullptr;
    active_ = nullptr;
    targetingNeeded_ = false;
    return wasActive;
}

// Compares by value and not by pointer, because options read from a save are separate objects even
// when equal. Several slots can therefore count as active at once.
bool PlayerHotSlotCtrl::IsHotSlotActive(unsigned int index) const {
    const HotSlotOption* held = index < kNumSlots ? slots_[index] : nullptr;
    return active_ && held && held->GetStoredType() == active_->GetStoredType() && *active_ == *held;
}

HotSlotOptionStatus PlayerHotSlotCtrl::GetSlotStatus(unsigned int index) const {
    const HotSlotOption* option = GetHotSlotOption(index);
    return option ? option->GetStatus() : HotSlotOptionStatus_Unavailable;
}

// --- Upkeep ---

void PlayerHotSlotCtrl::Update(int milliseconds) {
    if (activeTimer_ > 0) {
        // With 500 ms on the timer and updates of 16 ms, 31 updates leave 4 and the 32nd ends the
        // activation.
        activeTimer_ -= milliseconds;
        if (activeTimer_ < 1) {
            activeTimer_ = 0;
            active_ = nullptr;
        }
    }
    // The countdown starts at 0, so the first update validates at once. Afterwards it begins again
    // from the full interval, whatever the overshoot.
    validationCountdown_ -= milliseconds;
    if (validationCountdown_ >= 1) return;
    validationCountdown_ = validationInterval_;
    for (unsigned int i = 0; i < kNumSlots; ++i)
        if (slots_[i] && !slots_[i]->Validate()) SetHotSlot(i, nullptr);
    // The secondary slots may stay empty; the primary pair may not. When both are empty, the
    // second call finds the equal option in the first slot and shares it.
    for (unsigned int i : {kPrimarySlot, kPrimarySlot + 1}) {
        if (slots_[i]) continue;
        const HotSlotOptionSkill fallback(player_, DefaultSkillId());
        SetHotSlot(i, &fallback);
    }
}

void PlayerHotSlotCtrl::SetToDefaults() {
    for (unsigned int i : {kPrimarySlot, kPrimarySlot + 1}) {
        if (slots_[i]) {
            // An option that is already there, such as one from a save, is kept and pointed at the
            // current player.
            slots_[i]->SetPlayer(player_);
            continue;
        }
        const HotSlotOptionSkill fallback(player_, DefaultSkillId());
        SetHotSlot(i, &fallback);
    }
    const HotSlotOptionPotion::OPTION_POTION_DEFAULT_TYPE potions[] = {HotSlotOptionPotion::OPTION_POTION_HEALTH,
                                                                       HotSlotOptionPotion::OPTION_POTION_MANA};
    for (unsigned int i = 0; i < 2; ++i) {
        HotSlotOption*& slot = slots_[kHealthSlot + i];
        if (slot) {
            slot->SetPlayer(player_);
            continue;
        }
        const HotSlotOptionPotion potion(player_, potions[i]);
        SetHotSlot(kHealthSlot + i, &potion);
    }
}

bool PlayerHotSlotCtrl::IsInDefaultState() const {
    const Player* main = gGameEngine ? gGameEngine->GetMainPlayer() : nullptr;
    if (!main) return true;
    // The user slots 0 to 7 must be empty and 8 to 11 filled; the secondary slots 12 and 13 are
    // not looked at. The second loop also makes the dereferences below it valid.
    for (unsigned int i = 0; i < kHealthSlot; ++i)
        if (slots_[i]) return false;
    for (unsigned int i = kHealthSlot; i <= kPrimarySlot + 1; ++i)
        if (!slots_[i]) return false;
    if (slots_[kHealthSlot]->GetSkillId() != 0) return false;
    const uint32_t defaultSkill = main->GetSkillManager().GetDefaultSkillId();
    return slots_[kPrimarySlot]->GetSkillId() == defaultSkill && slots_[kPrimarySlot + 1]->GetSkillId() == defaultSkill;
}

void PlayerHotSlotCtrl::SetDefaultPotionHotSlots(const std::string&, OneShot_Potion*) {}

void PlayerHotSlotCtrl::SetPrimarySkillId(uint32_t) {}

void PlayerHotSlotCtrl::SetSecondarySkillId(uint32_t) {}

// --- Saved game ---

void PlayerHotSlotCtrl::StreamProperties(IOStream* stream) {
    if (!stream) return;
    stream->BeginBlock();
    for (unsigned int i = 0; i < kNumSlots; ++i) {
        if (!stream->IsReading()) {
            if (slots_[i]) {
                slots_[i]->StreamProperties(stream);
            } else {
                // An empty slot still writes a type, so that the reader finds an entry for each of
                // the fourteen slots.
                int32_t empty = HotSlotOption::SLOT_TYPE_NONE;
                stream->StreamInt32("storedType", empty);
            }
            continue;
        }
        // Emptying the slot first releases what it held before the load. The type read next picks
        // the class to build, and any other type leaves the slot empty. The new object goes
        // straight into the slot, without the search for an equal one that SetHotSlot makes.
        SetHotSlot(i, nullptr);
        int32_t stored = HotSlotOption::SLOT_TYPE_NONE;
        stream->StreamInt32("storedType", stored);
        HotSlotOption* option = nullptr;
        if (stored == HotSlotOption::SLOT_TYPE_SKILL)
            option = new HotSlotOptionSkill(player_);
        else if (stored == HotSlotOption::SLOT_TYPE_POTION)
            option = new HotSlotOptionPotion(player_);
        if (!option) continue;
        option->StreamProperties(stream);
        slots_[i] = option;
    }
    stream->EndBlock();
}

}  // namespace GAME
