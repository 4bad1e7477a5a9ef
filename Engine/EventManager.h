#pragma once
// Named game events, delivered at once to every handler registered under the name.
#include <map>
#include <string>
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

class EventManager {
public:
    void Register(const std::string& name, EventHandlerInterface* handler);
    void UnRegister(const std::string& name, EventHandlerInterface* handler);
    // Handlers may register or unregister during a send; one that is
    // unregistered before its turn is not called.
    void Send(const GameEvent* event, const std::string& name);

    size_t GetNumHandlers(const std::string& name) const;
    bool IsRegistered(const std::string& name, const EventHandlerInterface* handler) const;
    void Clear();

private:
    std::map<std::string, std::vector<EventHandlerInterface*>> handlers_;
};

}  // namespace GAME
