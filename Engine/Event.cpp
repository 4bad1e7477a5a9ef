/*
 * Implements events that share one mutex and one condition variable, which lets a thread wait for
 * several at once: Signal sets a flag and wakes every waiter, and each waiter rescans its own
 * list.
 */
#include "Engine/Event.h"

namespace GAME {

namespace {
// One lock and one condition for all events: waits are rare and short-lived.
struct EventWaitState {
    std::mutex mutex;
    std::condition_variable changed;
};
EventWaitState& WaitState() {
    static auto* state = new EventWaitState();
    return *state;
}
}  // namespace

void Event::Signal() {
    EventWaitState& s = WaitState();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        signalled_ = true;
    }
    s.changed.notify_all();
}

void Event::Reset() {
    std::lock_guard<std::mutex> lock(WaitState().mutex);
    signalled_ = false;
}

bool Event::IsSignalled() const {
    std::lock_guard<std::mutex> lock(WaitState().mutex);
    return signalled_;
}

size_t Event::WaitForAny(Event* const* events, size_t count) {
    EventWaitState& s = WaitState();
    std::unique_lock<std::mutex> lock(s.mutex);
    for (;;) {
        for (size_t i = 0; i < count; ++i)
            if (events[i]->signalled_) return i;
        // Releases the mutex while asleep and holds it again for the rescan, so a wake for some
        // other event just loops. With a count of 0 the wait never ends.
        s.changed.wait(lock);
    }
}

}  // namespace GAME
