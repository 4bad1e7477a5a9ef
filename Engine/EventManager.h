#pragma once
// Named game events, delivered at once to every handler registered under the name.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Engine/Singleton.h"

namespace GAME {

// The base of every event record; senders build records on their stack.
class GameEvent {
public:
    virtual ~GameEvent() = default;
};

class EventHandlerInterface {
public:
    virtual ~EventHandlerInterface() = default;
    virtual void HandleEvent(const GameEvent* event) = 0;
};

// Handlers are called in the order they registered. Registering and
// unregistering take constant time on average.
class EventManager {
public:
    // Names are looked up as given, so a sender's literal makes no string.
    void Register(std::string_view name, EventHandlerInterface* handler);
    void UnRegister(std::string_view name, EventHandlerInterface* handler);
    // Calls the handlers registered when the send began; one unregistered
    // before its turn is not called (unless registered again by then), one
    // registered during the send is not called by it.
    void Send(const GameEvent* event, std::string_view name);

    size_t GetNumHandlers(std::string_view name) const;
    bool IsRegistered(std::string_view name, const EventHandlerInterface* handler) const;
    void Clear();

private:
    struct Slot {
        EventHandlerInterface* handler;
        uint64_t removedAt;  // 0 while registered
    };
    // One name's handlers in the order of registration. An unregistration
    // leaves its slot (stamped with when it happened) until no send walks
    // the list, so sends under way keep their places.
    struct Channel {
        std::vector<Slot> slots;
        std::unordered_map<const EventHandlerInterface*, size_t> where;
        size_t removed = 0;
        int sending = 0;
    };
    void Remove(Channel& channel, size_t slot);
    static void Compact(Channel& channel);

    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };
    std::unordered_map<std::string, Channel, NameHash, std::equal_to<>> channels_;
    uint64_t clock_ = 0;
};

template <>
EventManager* Singleton<EventManager>::Get();

}  // namespace GAME
