#pragma once
// A stack of identical potions in the bag: one visible potion lies in a sack
// and stands for the potions hidden under it (last in, first out).
#include <cstdint>
#include <vector>

namespace GAME {

class PotionStack {
public:
    explicit PotionStack(uint32_t visible) : visible_(visible) {}
    // The visible potion's count becomes the number of hidden potions.
    PotionStack(uint32_t visible, const std::vector<uint32_t>& hidden);
    virtual ~PotionStack() = default;

    void PushStack(uint32_t id);
    // The last pushed hidden potion, taken off; 0 when none is hidden.
    uint32_t PopStack();
    // A hidden potion that left the player; false when it is not under this one.
    bool RemoveHidden(uint32_t id);
    // A stale visible potion counts as full, so nothing joins it.
    bool IsStackFull() const;

    uint32_t GetVisiblePotion() const { return visible_; }
    unsigned int GetNumberInStack() const { return static_cast<unsigned int>(hidden_.size()); }
    unsigned int GetTotalPotions() const { return GetNumberInStack() + 1; }
    // Hidden ids appended oldest first.
    void GetPotions(uint32_t& visible, std::vector<uint32_t>& hidden) const;
    const std::vector<uint32_t>& GetHiddenPotions() const { return hidden_; }

private:
    // Keeps the visible potion's own count equal to the hidden count.
    void SyncVisibleCount() const;

    uint32_t visible_;
    std::vector<uint32_t> hidden_;
};

}  // namespace GAME
