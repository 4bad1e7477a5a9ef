#include <functional>

#include <gtest/gtest.h>

#include "Engine/EventManager.h"

namespace GAME::test {
namespace {

struct Ping : GameEvent {
    int value = 0;
};

struct Counter : EventHandlerInterface {
    void HandleEvent(const GameEvent* event) override {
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
    first.onEvent = [&] {
        events.UnRegister("E", &second);  // not called in this send
        events.Register("E", &late);      // called from the next send on
    };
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

}  // namespace
}  // namespace GAME::test
