#pragma once
// The engine's lock; re-entrant on the thread that holds it.
#include <mutex>

namespace GAME {

class CriticalSection {
public:
    void Enter() { mutex_.lock(); }
    void Leave() { mutex_.unlock(); }
    bool TryEnter() { return mutex_.try_lock(); }

    // Holds the section for the lifetime of the scope.
    class Lock {
    public:
        explicit Lock(CriticalSection& cs) : cs_(cs) { cs_.Enter(); }
        ~Lock() { cs_.Leave(); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        CriticalSection& cs_;
    };

private:
    std::recursive_mutex mutex_;
};

}  // namespace GAME
