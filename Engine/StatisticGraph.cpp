/*
 * Keeps one set of graphs per singleton manager, made on first use and registered so that the
 * manager deletes it.
 */
#include "Engine/StatisticGraph.h"

#include <map>

#include "Engine/Engine.h"

namespace GAME {

namespace {
std::map<const SingletonManager*, StatisticGraphs*>& Instances() {
    static auto* instances = new std::map<const SingletonManager*, StatisticGraphs*>();
    return *instances;
}
}  // namespace

StatisticGraphs* StatisticGraphs::Get() {
    SingletonManager* manager = SingletonManager::Get();
    if (!manager) return nullptr;
    StatisticGraphs*& slot = Instances()[manager];
    if (!slot) {
        slot = new StatisticGraphs(manager);
        manager->Register(slot);
    }
    return slot;
}

StatisticGraphs::~StatisticGraphs() {
    // With the slot gone, the next Get builds a new set instead of returning a deleted one.
    Instances().erase(manager_);
    manager_->Unregister(this);
}

}  // namespace GAME
