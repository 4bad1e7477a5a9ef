#pragma once
// The engine's list of per-machine singletons of the module: each registers
// itself while it lives; those still registered die with the engine (or at
// its reset), newest first.
#include <cstddef>
#include <vector>

namespace GAME {

class Engine;

// What the singleton manager holds: destroying one unregisters it.
class ManagedSingleton {
public:
    virtual ~ManagedSingleton() = default;
};

class SingletonManager {
public:
    // The active engine's; null while no engine exists.
    static SingletonManager* Get();
    // The engine goes (or resets): its singletons die, newest first.
    static void EndEngine(Engine* engine);

    SingletonManager() = default;
    SingletonManager(const SingletonManager&) = delete;
    SingletonManager& operator=(const SingletonManager&) = delete;
    ~SingletonManager() { DestroyAll(); }

    // A second registration of one singleton is ignored.
    void Register(ManagedSingleton* singleton);
    void Unregister(ManagedSingleton* singleton);
    bool IsRegistered(const ManagedSingleton* singleton) const;
    size_t GetCount() const { return singletons_.size(); }
    // Deletes every registered singleton, newest first.
    void DestroyAll();

private:
    std::vector<ManagedSingleton*> singletons_;
};

}  // namespace GAME
