#pragma once
// The places around a character that its attackers (or defenders) take, so
// that they stand in a ring instead of crowding onto one point.
#include <cstdint>
#include <vector>

namespace GAME {

class Character;

class SlotManager {
public:
    explicit SlotManager(Character* owner) : owner_(owner) {}
    virtual ~SlotManager() = default;
    SlotManager(const SlotManager&) = delete;
    SlotManager& operator=(const SlotManager&) = delete;

    // n slots, all free.
    void SetNumSlots(unsigned int n) { holders_.assign(n, 0); }
    unsigned int GetNumSlots() const { return static_cast<unsigned int>(holders_.size()); }
    Character* GetOwner() const { return owner_; }

private:
    Character* owner_;
    std::vector<uint32_t> holders_;  // one object id per slot; 0 is free
};

}  // namespace GAME
