/*
 * Searches groups for their members and keeps the list of groups and class affiliations. The one
 * manager lives in a slot held by gEngine: Get fills it on demand, and Destroy empties it and
 * counts. A group's ids and placements sit in two parallel vectors, so an index found in one
 * serves the other.
 */
#include "Engine/InstanceGroupManager.h"

#include <algorithm>

#include "Engine/Engine.h"

namespace GAME {

bool InstanceGroup::Contains(const UniqueId& id) const {
    return std::find(ids_.begin(), ids_.end(), id) != ids_.end();
}

bool InstanceGroup::GetEntityData(const UniqueId& id, uint32_t& regionId, Vec3& position) const {
    auto it = std::find(ids_.begin(), ids_.end(), id);
    if (it == ids_.end()) return false;
    // AddID pushes to both vectors, so the index is valid in data_ too. An id added twice gives
    // its first placement.
    const EntityData& data = data_[static_cast<size_t>(it - ids_.begin())];
    regionId = data.regionId;
    position = data.position;
    return true;
}

InstanceGroupManager* InstanceGroupManager::Get() {
    std::unique_ptr<InstanceGroupManager>& manager = gEngine->GetInstanceGroupSlot();
    if (!manager) manager = std::make_unique<InstanceGroupManager>();
    return manager.get();
}

void InstanceGroupManager::Destroy() {
    std::unique_ptr<InstanceGroupManager>& manager = gEngine->GetInstanceGroupSlot();
    // Without a manager nothing is counted, so two calls in a row add one.
    if (!manager) return;
    manager.reset();
    ++gEngine->GetInstanceGroupsDestroyed();
}

bool InstanceGroupManager::Exists() { return gEngine->GetInstanceGroupSlot() != nullptr; }

int InstanceGroupManager::GetNumDestroyed() { return gEngine->GetInstanceGroupsDestroyed(); }

void InstanceGroupManager::AddGroupAffiliation(const std::string& group, const RTTI_ClassInfo& classInfo) {
    // Only the address is kept, so the class info must outlive the manager.
    affiliations_.push_back({group, &classInfo});
}

bool InstanceGroupManager::IsAffiliated(const std::string& group, const RTTI_ClassInfo& classInfo) const {
    for (const Affiliation& a : affiliations_)
        if (a.group == group && classInfo.IsA(*a.classInfo)) return true;
    return false;
}

InstanceGroup* InstanceGroupManager::AddGroup(const std::string& name, const std::string& type) {
    CriticalSection::Lock lock(lock_);
    // Each group is its own allocation, so the pointer handed out stays good while the vector
    // grows.
    groups_.push_back(std::make_unique<InstanceGroup>(name, type));
    return groups_.back().get();
}

InstanceGroup* InstanceGroupManager::GetGroup(int index) const {
    return index >= 0 && index < GetNumGroups() ? groups_[static_cast<size_t>(index)].get() : nullptr;
}

// Takes no lock itself; LockGroupList and UnlockGroupList are there for the caller.
void InstanceGroupManager::GetGroupsThatContain(const UniqueId& id, std::vector<InstanceGroup*>& out) const {
    for (const auto& group : groups_)
        if (group->Contains(id)) out.push_back(group.get());
}

}  // namespace GAME
