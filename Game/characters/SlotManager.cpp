/*
 * Spreads a fixed number of standing places evenly on a circle around an owner and grants them to
 * characters by object id, 0 marking a free place. A request first refreshes the positions and
 * clears stale holders, then tries the free places nearest first, and only then takes one over
 * from another holder. The arrays of holders, found objects and positions share one index and are
 * sized together by SetNumSlots, which also empties the ring.
 */
#include "Game/characters/SlotManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Engine/ObjectManager.h"
#include "Engine/Path.h"
#include "Game/characters/Character.h"

namespace GAME {

namespace {

float SquaredDistance(const WorldVec3& a, const WorldVec3& b) { return (a - b).LengthSquared(); }

// Nearest first, ties in slot order: the order a stable sort gives, without
// the buffer it allocates (a ring has a handful of slots).
void SortByDistance(std::vector<std::pair<float, unsigned int>>& candidates) {
    for (size_t i = 1; i < candidates.size(); ++i)
        for (size_t j = i; j > 0 && candidates[j].first < candidates[j - 1].first; --j)
            std::swap(candidates[j], candidates[j - 1]);
}
}  // namespace

void SlotManager::SetNumSlots(unsigned int n) {
    holders_.assign(n, 0);
    holderObjects_.assign(n, nullptr);
    positions_.assign(n, WorldVec3());
    // RequestSlot turns away a radius of 0, so this value matches no request and the next one
    // computes the positions anew.
    lastRadius_ = 0.0f;
}

WorldVec3 SlotManager::CalculateSlotPosition(unsigned int index, float radius) const {
    // Also keeps a ring without slots from reaching the division below.
    if (index >= holders_.size()) return WorldVec3();
    // Slot 1 of 4 gets a quarter turn, so with radius 2 it lies 2 units along z from the owner,
    // before being set on the floor.
    float angle = static_cast<float>(index) / static_cast<float>(holders_.size()) * 6.2831853f;
    WorldVec3 position = owner_->GetPathPosition();
    position.Translate(Vec3(std::cos(angle) * radius, 0.0f, std::sin(angle) * radius));
    position.TranslateToFloor();
    return position;
}

void SlotManager::CalculateSlotPositions(float radius) {
    WorldVec3 centre = owner_->GetPathPosition();
    if (radius == lastRadius_ && centre == lastCentre_) return;
    lastRadius_ = radius;
    lastCentre_ = centre;
    for (unsigned int i = 0; i < holders_.size(); ++i) positions_[i] = CalculateSlotPosition(i, radius);
}

// Leaves out at its default when no slot is granted. The requester's earlier slot is freed before
// the search, so it never holds two, and a search that fails leaves it with none.
void SlotManager::RequestSlot(WorldVec3& out, uint32_t requesterId, float radius, bool ignoreReachability) {
    out = WorldVec3();
    auto* requester = Objects().GetObject<Character>(requesterId);
    if (!requester || radius == 0.0f) return;
    CalculateSlotPositions(radius);
    for (unsigned int i = 0; i < holders_.size(); ++i) {
        uint32_t& holder = holders_[i];
        holderObjects_[i] = nullptr;
        if (holder == 0) continue;
        auto* character = Objects().GetObject<Character>(holder);
        if (holder == requesterId || !character || !character->IsAlive())
            holder = 0;
        else
            holderObjects_[i] = character;
    }
    // The holders just found serve the take-over below unless the object
    // table changed meanwhile (id 0, a free slot, names no object).
    const uint64_t tableAt = Objects().GetChangeCount();
    auto holderAt = [&](unsigned int i) {
        return Objects().GetChangeCount() == tableAt ? holderObjects_[i] : Objects().GetObject<Character>(holders_[i]);
    };
    const WorldVec3 from = requester->GetPathPosition();
    auto reachable = [&](const WorldVec3& p) { return ignoreReachability || requester->CanMoveTo(p, 0.5f); };

    // Kept between requests so that a request allocates nothing; no caller
    // asks this ring again while it chooses.
    std::vector<std::pair<float, unsigned int>>& candidates = candidates_;
    candidates.clear();
    for (unsigned int i = 0; i < holders_.size(); ++i)
        if (holders_[i] == 0) candidates.emplace_back(SquaredDistance(positions_[i], from), i);
    SortByDistance(candidates);
    for (const auto& [distance, i] : candidates) {
        // Reachability is asked last and nearest first, so the search ends at the first place that
        // passes.
        if (PathFinder::TestPointCollide(positions_[i]) || !reachable(positions_[i])) continue;
        holders_[i] = requesterId;
        out = positions_[i];
        return;
    }

    // Taking over: from a holder of the requester's size that stands farther away.
    candidates.clear();
    for (unsigned int i = 0; i < holders_.size(); ++i) {
        Character* holder = holderAt(i);
        if (!holder || holder->GetExtents() != requester->GetExtents() || PathFinder::TestPointCollide(positions_[i]))
            continue;
        float mine = SquaredDistance(positions_[i], from);
        // Squared distances compare like plain ones: requester at 4 and holder at 9 makes a
        // candidate, while a tie leaves the slot with its holder.
        if (mine < SquaredDistance(positions_[i], holder->GetPathPosition())) candidates.emplace_back(mine, i);
    }
    SortByDistance(candidates);
    for (const auto& [distance, i] : candidates) {
        if (!reachable(positions_[i])) continue;
        // Looked up before the id is overwritten, as holderAt may read holders_. The loser is told
        // last, when the slot already names its new holder.
        Character* loser = holderAt(i);
        holders_[i] = requesterId;
        out = positions_[i];
        if (loser) loser->LostSlot();
        return;
    }
}

void SlotManager::ReleaseSlot(uint32_t id) {
    // An id that holds no slot changes nothing.
    auto it = std::find(holders_.begin(), holders_.end(), id);
    if (it != holders_.end()) *it = 0;
}

}  // namespace GAME
