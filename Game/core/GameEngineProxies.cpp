// The decisions that spawners of one instance group share through the game
// engine, keyed by the group's name: the pool of a "Unified Proxies" group,
// the one spawning member of a "Unique Proxies" group, and the heroes and
// bosses already placed.
#include <vector>

#include "Engine/Engine.h"
#include "Engine/InstanceGroupManager.h"
#include "Game/core/GameEngine.h"
#include "Game/world/Proxy.h"

namespace GAME {

namespace {
// The first group that holds the proxy, found under the group-list lock.
InstanceGroup* FirstGroupOf(const Proxy* proxy) {
    if (!proxy) return nullptr;
    InstanceGroupManager* manager = InstanceGroupManager::Get();
    std::vector<InstanceGroup*> groups;
    manager->LockGroupList();
    manager->GetGroupsThatContain(proxy->GetUniqueID(), groups);
    manager->UnlockGroupList();
    return groups.empty() ? nullptr : groups.front();
}

// The name is copied while the group list is still locked, so callers go on with their own string
// and need no group pointer after the unlock. On false the caller's string is left as it was.
bool FirstGroupNameOf(const Proxy* proxy, std::string& name) {
    if (!proxy) return false;
    InstanceGroupManager* manager = InstanceGroupManager::Get();
    std::vector<InstanceGroup*> groups;
    manager->LockGroupList();
    manager->GetGroupsThatContain(proxy->GetUniqueID(), groups);
    if (!groups.empty()) name = groups.front()->GetName();
    manager->UnlockGroupList();
    return !groups.empty();
}
}  // namespace

// The first group of either proxy type decides and groups of other types are passed over: a proxy
// in an unrelated group, then a unique one, then a unified one is ProxyType_Unique.
ProxyType GameEngine::GetProxyType(Proxy* proxy) const {
    if (!proxy) return ProxyType_None;
    InstanceGroupManager* manager = InstanceGroupManager::Get();
    std::vector<InstanceGroup*> groups;
    ProxyType type = ProxyType_None;
    manager->LockGroupList();
    manager->GetGroupsThatContain(proxy->GetUniqueID(), groups);
    for (InstanceGroup* group : groups) {
        if (group->GetType() == unifiedProxiesGroup_) {
            type = ProxyType_Unified;
            break;
        }
        if (group->GetType() == uniqueProxiesGroup_) {
            type = ProxyType_Unique;
            break;
        }
    }
    manager->UnlockGroupList();
    return type;
}

// The name must be found before the pool is looked up, which the order of the two operands
// ensures. The group-list lock is released before the pool lock is taken, so the two are never
// held together here. On false the pool argument is unchanged.
bool GameEngine::GetUnifiedProxyPool(Proxy* proxy, unsigned int& pool) {
    std::string name;
    return FirstGroupNameOf(proxy, name) && GetUnifiedProxyPoolName(name, pool);
}

void GameEngine::SetUnifiedProxyPool(Proxy* proxy, unsigned int pool) {
    std::string name;
    if (FirstGroupNameOf(proxy, name)) SetUnifiedProxyPoolName(name, pool);
}

bool GameEngine::GetUnifiedProxyPoolName(const std::string& group, unsigned int& pool) {
    CriticalSection::Lock lock(proxyPoolLock_);
    // A find rather than the index operator, which would add an entry for an undecided group and
    // make it look as if a pool had been chosen.
    auto it = unifiedProxyPools_.find(group);
    if (it == unifiedProxyPools_.end()) return false;
    pool = it->second;
    return true;
}

// A later choice for the same group replaces the earlier one.
void GameEngine::SetUnifiedProxyPoolName(const std::string& group, unsigned int pool) {
    CriticalSection::Lock lock(proxyPoolLock_);
    unifiedProxyPools_[group] = pool;
}

// The first proxy of a group to ask causes the draw and the rest are compared with the stored
// result. If the draw among members A, B and C gives B, then B gets true and A and C get false, in
// whatever order they ask.
bool GameEngine::IsUniqueProxySelected(Proxy* proxy) {
    InstanceGroup* group = FirstGroupOf(proxy);
    // Covers a null proxy as well, since FirstGroupOf answers null for it; the proxy can therefore
    // be used freely below.
    if (!group) return false;
    auto it = uniqueProxySelections_.find(group->GetName());
    UniqueId selected = it != uniqueProxySelections_.end() ? it->second : LoadAndSelectOneProxy(group);
    return selected == proxy->GetUniqueID();
}

// Draws one member and remembers it under the group's name. An empty group gets a default id and
// nothing is stored, so the next question tries again.
UniqueId GameEngine::LoadAndSelectOneProxy(InstanceGroup* group) {
    std::vector<UniqueId> ids;
    group->FillIdList(ids);
    if (ids.empty()) return UniqueId();
    // The upper bound is the last index, not the count: four ids give a draw from 0 to 3.
    int index = randomGen_.IGenerate(0, static_cast<int>(ids.size()) - 1);
    const UniqueId& drawn = ids[static_cast<size_t>(index)];
    uniqueProxySelections_.emplace(group->GetName(), drawn);
    // Returned by value, because the drawn id is a reference into the local list, which ends with
    // this call.
    return drawn;
}

void GameEngine::RegisterProxyHeroBoss(const std::string& name) { heroBossProxies_.insert(name); }

// A single call removes the name, however often it was registered.
void GameEngine::UnregisterProxyHeroBoss(const std::string& name) { heroBossProxies_.erase(name); }

bool GameEngine::IsProxyHeroBossInGame(const std::string& name) const { return heroBossProxies_.count(name) != 0; }

// Forgets the choices, so each unique group is drawn again at its next question and may then
// select another member. The pools are cleared under the lock that their getter and setter take.
void GameEngine::ClearProxyInfo() {
    uniqueProxySelections_.clear();
    CriticalSection::Lock lock(proxyPoolLock_);
    unifiedProxyPools_.clear();
}

void GameEngine::DumpGroupProxyData() {
    InstanceGroupManager* manager = InstanceGroupManager::Get();
    for (int i = 0; i < manager->GetNumGroups(); ++i) {
        InstanceGroup* group = manager->GetGroup(i);
        if (group->GetType() != unifiedProxiesGroup_ && group->GetType() != uniqueProxiesGroup_) continue;
        gEngine->Log(0, "^gGroup Type (%s)  Name (%s)", group->GetType().c_str(), group->GetName().c_str());
        for (int j = 0; j < group->GetNumID(); ++j) {
            UniqueId id = group->GetID(j);
            gEngine->Log(0, "^b    ID (0x %x %x %x %x)", id[0], id[1], id[2], id[3]);
        }
    }
}

}  // namespace GAME
