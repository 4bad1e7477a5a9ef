/*
 * Holds one stack as object ids; each change to the hidden list writes its new size into the
 * visible potion, which is also asked whether the stack is full.
 */
#include "Game/items/PotionStack.h"

#include <algorithm>

#include "Engine/ObjectManager.h"
#include "Game/items/OneShot.h"

namespace GAME {

PotionStack::PotionStack(uint32_t visible, const std::vector<uint32_t>& hidden) : visible_(visible), hidden_(hidden) {
    SyncVisibleCount();
}

// Const because it alters the potion object, not the stack; an id that no longer resolves is
// skipped.
void PotionStack::SyncVisibleCount() const {
    if (OneShot_Potion* potion = Objects().GetObject<OneShot_Potion>(visible_))
        potion->SetStackCount(static_cast<unsigned int>(hidden_.size()));
}

void PotionStack::PushStack(uint32_t id) {
    hidden_.push_back(id);
    SyncVisibleCount();
}

uint32_t PotionStack::PopStack() {
    if (hidden_.empty()) return 0;
    // With 7 and 9 hidden, 9 is returned and the count becomes 1.
    const uint32_t id = hidden_.back();
    hidden_.pop_back();
    SyncVisibleCount();
    return id;
}

bool PotionStack::RemoveHidden(uint32_t id) {
    auto it = std::find(hidden_.begin(), hidden_.end(), id);
    if (it == hidden_.end()) return false;
    // Erasing keeps the others in order, so PopStack still yields the newest.
    hidden_.erase(it);
    SyncVisibleCount();
    return true;
}

bool PotionStack::IsStackFull() const {
    const OneShot_Potion* potion = Objects().GetObject<OneShot_Potion>(visible_);
    return !potion || potion->IsStackFull();
}

void PotionStack::GetPotions(uint32_t& visible, std::vector<uint32_t>& hidden) const {
    visible = visible_;
    hidden.insert(hidden.end(), hidden_.begin(), hidden_.end());
}

}  // namespace GAME
