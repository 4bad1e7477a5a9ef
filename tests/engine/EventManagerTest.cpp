/*
 * Checks which handlers EventManager calls, and in what order, also when handlers change the
 * registrations in the middle of a send. Two small tests state the rules directly. A random script
 * then runs with the same seeds on EventManager and on ListEventManager, a plain model of those
 * rules, and the recorded calls must match. RunScript is a template over the manager, so both need
 * the methods it uses.
 */
#include <algorithm>
#include <functional>
#include <map>
#include <random>

#include <gtest/gtest.h>

#include "Engine/EventManager.h"

namespace GAME::test {
namespace {

struct Ping : GameEvent {
    int value = 0;
};

struct Counter : EventHandlerInterface {
    void HandleEvent(const GameEvent* event) override {
        // The cast is unchecked, so a Counter may be registered only for names that are sent with
        // a Ping.
        seen.push_back(static_cast<const Ping*>(event)->value);
        if (onEvent) onEvent();
    }
    std::vector<int> seen;
    std::function<void()> onEvent;
};

TEST(EventManager, DeliversToEveryHandlerOfTheName) {
    EventManager events;
    Counter a, b, other;
    events.Register("GameEvent_Ping", &a);
    events.Register("GameEvent_Ping", &b);
    events.Register("GameEvent_Pong", &other);
    events.Register("GameEvent_Ping", &a);  // once only
    Ping ping;
    ping.value = 4;
    events.Send(&ping, "GameEvent_Ping");
    events.Send(&ping, "GameEvent_Nobody");
    EXPECT_EQ(a.seen, std::vector<int>{4});
    EXPECT_EQ(b.seen, std::vector<int>{4});
    EXPECT_TRUE(other.seen.empty());
}

TEST(EventManager, HandlersMayRegisterAndUnregisterDuringASend) {
    EventManager events;
    Counter first, second, late;
    // The second send runs this again, when second is already gone and late already registered, so
    // neither call changes anything then.
    first.onEvent = [&] {
        events.UnRegister("E", &second);  // not called in this send
        events.Register("E", &late);      // called from the next send on
    };
    // Registered ahead of second, so that it is called first and can still take second out in
    // time.
    events.Register("E", &first);
    events.Register("E", &second);
    Ping ping;
    events.Send(&ping, "E");
    EXPECT_EQ(first.seen.size(), 1u);
    EXPECT_TRUE(second.seen.empty());
    EXPECT_TRUE(late.seen.empty());
    events.Send(&ping, "E");
    EXPECT_EQ(late.seen.size(), 1u);
}

// The manager as it was when every table was a list: a send walks a copy of
// the list and skips a handler no longer registered at its turn.
class ListEventManager {
public:
    void Register(const std::string& name, EventHandlerInterface* handler) {
        // A null or repeated handler is ignored, so a handler stands at most once in a list and
        // keeps its first place.
        if (!handler || IsRegistered(name, handler)) return;
        handlers_[name].push_back(handler);
    }
    void UnRegister(const std::string& name, EventHandlerInterface* handler) {
        auto it = handlers_.find(name);
        if (it == handlers_.end()) return;
        auto& list = it->second;
        list.erase(std::remove(list.begin(), list.end(), handler), list.end());
    }
    void Send(const GameEvent* event, const std::string& name) {
        auto it = handlers_.find(name);
        if (it == handlers_.end()) return;
        // Handlers may register, unregister or clear while the loop runs, which would invalidate
        // iterators into the list itself.
        std::vector<EventHandlerInterface*> snapshot = it->second;
        // The check looks the name up afresh, since a clear may have dropped the whole list. A
        // handler removed and registered again before its turn is still called; one that is new is
        // not in the copy and waits.
        for (EventHandlerInterface* handler : snapshot)
            if (IsRegistered(name, handler)) handler->HandleEvent(event);
    }
    size_t GetNumHandlers(const std::string& name) const {
        auto it = handlers_.find(name);
        return it == handlers_.end() ? 0 : it->second.size();
    }
    bool IsRegistered(const std::string& name, const EventHandlerInterface* handler) const {
        auto it = handlers_.find(name);
        return it != handlers_.end() && std::find(it->second.begin(), it->second.end(), handler) != it->second.end();
    }
    void Clear() { handlers_.clear(); }

private:
    std::map<std::string, std::vector<EventHandlerInterface*>> handlers_;
};

// Random registrations, unregistrations, sends, nested sends and clears, many
// of them from inside handlers; returns who was called with what, in order.
template <class Manager>
std::vector<std::string> RunScript(unsigned seed) {
    Manager events;
    // Handlers draw from this generator too. Both managers see the same script only while they
    // call the same handlers in the same order, so one wrong call changes the picks that follow.
    std::mt19937 random(seed);
    const std::vector<std::string> names = {"A", "B", "C"};
    // Gives 0 to count - 1; count must not be 0, or the subtraction wraps.
    auto pick = [&](size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(random); };
    std::vector<std::string> calls;
    struct Actor : EventHandlerInterface {
        std::function<void(const GameEvent*)> on;
        void HandleEvent(const GameEvent* event) override { on(event); }
    };
    // Never resized, because the manager holds pointers to the elements.
    std::vector<Actor> actors(20);
    int depth = 0;
    int value = 0;
    // A std::function, so that handlers can call it while it is itself inside a send.
    std::function<void()> act = [&] {
        // Of 100 values, 0 to 39 register, 40 to 74 unregister, 75 to 97 send, 98 clears and 99
        // records a count.
        size_t what = pick(100);
        const std::string& name = names[pick(names.size())];
        if (what < 40) {
            events.Register(name, &actors[pick(actors.size())]);
        } else if (what < 75) {
            events.UnRegister(name, &actors[pick(actors.size())]);
        } else if (what < 98) {
            // Handlers send in turn, so without a limit the nesting could run on. At depth 3 the
            // step does nothing.
            if (depth < 3) {
                Ping ping;
                // Each send has its own number, which tells nested calls apart in the record.
                ping.value = ++value;
                ++depth;
                events.Send(&ping, name);
                --depth;
            }
        } else if (what < 99) {
            events.Clear();
        } else {
            calls.push_back("count " + std::to_string(events.GetNumHandlers(name)));
        }
    };
    for (size_t i = 0; i < actors.size(); ++i) {
        // i is copied, since the loop variable is gone when the handler runs.
        actors[i].on = [&, i](const GameEvent* event) {
            calls.push_back(std::to_string(i) + ":" + std::to_string(static_cast<const Ping*>(event)->value));
            // Drawn once per call: a handler takes zero to three further steps.
            for (size_t n = pick(4); n > 0; --n) act();
        };
    }
    for (int step = 0; step < 1000; ++step) act();
    return calls;
}

TEST(EventManager, DeliversAsTheListsDid) {
    for (unsigned seed : {1u, 2u, 3u}) {
        std::vector<std::string> expected = RunScript<ListEventManager>(seed);
        // Two empty records would match as well, so the model must have produced enough calls to
        // compare.
        EXPECT_GT(expected.size(), 1000u) << "the script sends something";
        EXPECT_EQ(RunScript<EventManager>(seed), expected) << "seed " << seed;
    }
}

}  // namespace
}  // namespace GAME::test
