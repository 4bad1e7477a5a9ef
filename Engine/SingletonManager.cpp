/*
 * Finds the active engine's manager in a map keyed by engine pointer, making it on first use, and
 * lets it delete the singletons registered with it. EndEngine empties a manager but keeps its map
 * entry. A later Get for the same pointer therefore returns the same object.
 */
#include "Engine/SingletonManager.h"

#include <algorithm>
#include <map>
#include <memory>

#include "Engine/Engine.h"

namespace GAME {

namespace {
// One manager per engine, kept beside it and ended by it.
std::map<const Engine*, std::unique_ptr<SingletonManager>>& ManagersByEngine() {
    static auto* managers = new std::map<const Engine*, std::unique_ptr<SingletonManager>>();
    return *managers;
}
}  // namespace

SingletonManager* SingletonManager::Get() {
    if (!gEngine) return nullptr;
    auto& slot = ManagersByEngine()[gEngine];
    if (!slot) slot = std::make_unique<SingletonManager>();
    return slot.get();
}

void SingletonManager::EndEngine(Engine* engine) {
    auto it = ManagersByEngine().find(engine);
    if (it != ManagersByEngine().end()) it->second->DestroyAll();
}

void SingletonManager::Register(ManagedSingleton* singleton) {
    // A duplicate entry would outlast Unregister, which erases one match, and DestroyAll would
    // then delete the singleton twice.
    if (singleton && !IsRegistered(singleton)) singletons_.push_back(singleton);
}

void SingletonManager::Unregister(ManagedSingleton* singleton) {
    auto it = std::find(singletons_.begin(), singletons_.end(), singleton);
    if (it != singletons_.end()) singletons_.erase(it);
}

bool SingletonManager::IsRegistered(const ManagedSingleton* singleton) const {
    return std::find(singletons_.begin(), singletons_.end(), singleton) != singletons_.end();
}

void SingletonManager::DestroyAll() {
    // Each destructor unregisters its singleton.
    while (!singletons_.empty()) {
        ManagedSingleton* last = singletons_.back();
        delete last;
        // Still being last means the destructor left its entry in place; without the pop the loop
        // would delete it again.
        if (!singletons_.empty() && singletons_.back() == last) singletons_.pop_back();
    }
}

}  // namespace GAME
