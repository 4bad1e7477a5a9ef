#pragma once
// The places around a character that its attackers (or defenders) take, so
// that they stand in a ring instead of crowding onto one point.
#include <cstdint>
#include <utility>
#include <vector>

#include "Engine/Region.h"

namespace GAME {

class Character;

class SlotManager {
public:
    explicit SlotManager(Character* owner) : owner_(owner) {}
    virtual ~SlotManager() = default;
    SlotManager(const SlotManager&) = delete;
    SlotManager& operator=(const SlotManager&) = delete;

    // n slots, all free; the next request lays them out again.
    void SetNumSlots(unsigned int n);
    // A slot for the requester at that radius round the owner: out is its
    // position, or no position when none is given. A requester never holds two.
    void RequestSlot(WorldVec3& out, uint32_t requesterId, float radius, bool ignoreReachability);
    // The first slot the id holds becomes free.
    void ReleaseSlot(uint32_t id);

    unsigned int GetNumSlots() const { return static_cast<unsigned int>(holders_.size()); }
    const std::vector<uint32_t>& GetHolders() const { return holders_; }
    const std::vector<WorldVec3>& GetPositions() const { return positions_; }
    Character* GetOwner() const { return owner_; }

private:
    WorldVec3 CalculateSlotPosition(unsigned int index, float radius) const;
    void CalculateSlotPositions(float radius);

    Character* owner_;
    std::vector<uint32_t> holders_;  // one object id per slot; 0 is free
    std::vector<Character*> holderObjects_;  // a request's holders, found once
    std::vector<WorldVec3> positions_;
    WorldVec3 lastCentre_;
    float lastRadius_ = 0.0f;
    std::vector<std::pair<float, unsigned int>> candidates_;  // a request's free or taken slots by distance
};

}  // namespace GAME
