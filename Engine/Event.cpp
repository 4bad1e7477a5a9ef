#include "Engine/Event.h"

namespace GAME {

namespace {
// One lock and one condition for all events: waits are rare and short-lived.
struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
};
Shared& State() {
    static auto* state = new Shared();
    return *state;
}
}  // namespace

void Event::Signal() {
    Shared& s = State();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        signalled_ = true;
    }
    s.changed.notify_all();
}

void Event::Reset() {
    std::lock_guard<std::mutex> lock(State().mutex);
    signalled_ = false;
}

bool Event::IsSignalled() const {
    std::lock_guard<std::mutex> lock(State().mutex);
    return signalled_;
}

size_t Event::WaitForAny(Event* const* events, size_t count) {
    Shared& s = State();
    std::unique_lock<std::mutex> lock(s.mutex);
    for (;;) {
        for (size_t i = 0; i < count; ++i)
            if (events[i]->signalled_) return i;
        s.changed.wait(lock);
    }
}

}  // namespace GAME
