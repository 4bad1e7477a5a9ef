/*
 * Delivers named events synchronously to handlers kept in one channel per name. Each channel pairs
 * an ordered slot list, which sends walk, with a map from handler to slot index that makes lookups
 * quick. Removal only stamps a slot from a clock shared by all channels, so handlers may register,
 * unregister or send again from inside a call. Stamped slots are squeezed out once no send walks
 * the channel.
 */
#include "Engine/EventManager.h"

#include "Engine/Engine.h"

namespace GAME {

template <>
EventManager* Singleton<EventManager>::Get() {
    return &gEngine->GetEventManager();
}

void EventManager::Register(std::string_view name, EventHandlerInterface* handler) {
    if (!handler) return;
    auto found = channels_.find(name);
    if (found == channels_.end()) found = channels_.emplace(std::string(name), Channel()).first;
    Channel& channel = found->second;
    // The index stored is the one the push_back below fills, so the two must stay together.
    if (!channel.where.emplace(handler, channel.slots.size()).second) return;  // once only
    channel.slots.push_back({handler, 0});
}

void EventManager::UnRegister(std::string_view name, EventHandlerInterface* handler) {
    auto it = channels_.find(name);
    if (it == channels_.end()) return;
    auto found = it->second.where.find(handler);
    if (found == it->second.where.end()) return;
    // Read before the erase, which invalidates the iterator.
    size_t slot = found->second;
    it->second.where.erase(found);
    Remove(it->second, slot);
}

void EventManager::Remove(Channel& channel, size_t slot) {
    // The clock is raised first, so a stamp is at least 1 and 0 can mean registered.
    channel.slots[slot].removedAt = ++clock_;
    ++channel.removed;
    // With 17 removed, 33 slots are compacted (34 > 33) but 34 are not, which spreads the cost
    // over many removals.
    if (channel.sending == 0 && channel.removed > 16 && channel.removed * 2 > channel.slots.size()) Compact(channel);
}

void EventManager::Compact(Channel& channel) {
    size_t kept = 0;
    for (const Slot& slot : channel.slots) {
        if (slot.removedAt) continue;
        channel.where[slot.handler] = kept;
        channel.slots[kept++] = slot;
    }
    channel.slots.resize(kept);
    channel.removed = 0;
}

void EventManager::Send(const GameEvent* event, std::string_view name) {
    auto it = channels_.find(name);
    if (it == channels_.end()) return;
    Channel& channel = it->second;  // stays put: channels are never erased while one sends
    const uint64_t began = ++clock_;
    const size_t end = channel.slots.size();  // later registrations wait for the next send
    ++channel.sending;
    // Walks by index because a handler that registers may reallocate the vector.
    for (size_t i = 0; i < end; ++i) {
        Slot slot = channel.slots[i];
        // A slot emptied after the send began held a handler of the send: it
        // is still called if it has registered again since.
        if (slot.removedAt && (slot.removedAt < began || !channel.where.count(slot.handler))) continue;
        slot.handler->HandleEvent(event);
    }
    // In nested sends only the outermost brings the count to zero.
    if (--channel.sending == 0 && channel.removed > 16 && channel.removed * 2 > channel.slots.size())
        Compact(channel);
}

size_t EventManager::GetNumHandlers(std::string_view name) const {
    auto it = channels_.find(name);
    return it == channels_.end() ? 0 : it->second.where.size();
}

bool EventManager::IsRegistered(std::string_view name, const EventHandlerInterface* handler) const {
    auto it = channels_.find(name);
    return it != channels_.end() && it->second.where.count(handler) != 0;
}

void EventManager::Clear() {
    for (auto it = channels_.begin(); it != channels_.end();) {
        Channel& channel = it->second;
        if (channel.sending == 0) {
            it = channels_.erase(it);
            continue;
        }
        // A send walks this list: empty it in place.
        for (size_t i = 0; i < channel.slots.size(); ++i)
            if (!channel.slots[i].removedAt) Remove(channel, i);
        // Remove leaves the map alone; emptying it makes the running send skip the remaining
        // handlers.
        channel.where.clear();
        ++it;
    }
}

}  // namespace GAME
