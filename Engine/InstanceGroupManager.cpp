#include "Engine/InstanceGroupManager.h"

namespace GAME {

namespace {
InstanceGroupManager* theManager = nullptr;
int destroyedCount = 0;
}

InstanceGroupManager* InstanceGroupManager::Get() {
    if (!theManager) theManager = new InstanceGroupManager();
    return theManager;
}

void InstanceGroupManager::Destroy() {
    if (!theManager) return;
    delete theManager;
    theManager = nullptr;
    ++destroyedCount;
}

bool InstanceGroupManager::Exists() { return theManager != nullptr; }

int InstanceGroupManager::GetNumDestroyed() { return destroyedCount; }

void InstanceGroupManager::AddGroupAffiliation(const std::string& group, const RTTI_ClassInfo& classInfo) {
    affiliations_.push_back({group, &classInfo});
}

bool InstanceGroupManager::IsAffiliated(const std::string& group, const RTTI_ClassInfo& classInfo) const {
    for (const Affiliation& a : affiliations_)
        if (a.group == group && classInfo.IsA(*a.classInfo)) return true;
    return false;
}

}  // namespace GAME
