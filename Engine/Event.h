#pragma once
// The engine's manual-reset event: signalled until reset; a thread may wait
// for any of several.
#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace GAME {

class Event {
public:
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Signal();
    void Reset();
    bool IsSignalled() const;

    // Blocks until one of the events is signalled; returns the index of the
    // first signalled one in the list's order.
    static size_t WaitForAny(Event* const* events, size_t count);

private:
    bool signalled_ = false;
};

}  // namespace GAME
