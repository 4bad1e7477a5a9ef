#include "Engine/EventManager.h"

#include <algorithm>

#include "Engine/Engine.h"

namespace GAME {

template <>
EventManager* Singleton<EventManager>::Get() {
    return &gEngine->GetEventManager();
}

void EventManager::Register(const std::string& name, EventHandlerInterface* handler) {
    if (!handler || IsRegistered(name, handler)) return;
    handlers_[name].push_back(handler);
}

void EventManager::UnRegister(const std::string& name, EventHandlerInterface* handler) {
    auto it = handlers_.find(name);
    if (it == handlers_.end()) return;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), handler), list.end());
}

void EventManager::Send(const GameEvent* event, const std::string& name) {
    auto it = handlers_.find(name);
    if (it == handlers_.end()) return;
    std::vector<EventHandlerInterface*> snapshot = it->second;
    for (EventHandlerInterface* handler : snapshot)
        if (IsRegistered(name, handler)) handler->HandleEvent(event);
}

size_t EventManager::GetNumHandlers(const std::string& name) const {
    auto it = handlers_.find(name);
    return it == handlers_.end() ? 0 : it->second.size();
}

bool EventManager::IsRegistered(const std::string& name, const EventHandlerInterface* handler) const {
    auto it = handlers_.find(name);
    if (it == handlers_.end()) return false;
    return std::find(it->second.begin(), it->second.end(), handler) != it->second.end();
}

void EventManager::Clear() { handlers_.clear(); }

}  // namespace GAME
