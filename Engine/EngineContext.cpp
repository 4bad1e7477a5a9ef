/*
 * Lets several engines share one process by switching which is active. Registered slots are
 * addresses of pointers that need a separate value per context: Activate saves their values for
 * the outgoing context, loads those of the incoming one and repoints gEngine. The first context is
 * made on demand and starts out active; later ones must be activated.
 */
#include "Engine/EngineContext.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Engine/Engine.h"

namespace GAME {

namespace {
// Never destroyed: objects may still be alive when the program exits.
struct Contexts {
    std::vector<void**> slots;
    std::vector<EngineContext*> all;
    EngineContext* active = nullptr;
};

Contexts& State() {
    static Contexts* state = new Contexts();
    return *state;
}

// Slots are read and written as bytes: a slot may hold any pointer type.
void* Read(void** slot) {
    void* value;
    std::memcpy(&value, slot, sizeof value);
    return value;
}

void Write(void** slot, void* value) { std::memcpy(slot, &value, sizeof value); }
}  // namespace

EngineContext& EngineContext::GetFirst() {
    static EngineContext* first = [] {
        auto* context = new EngineContext("");
        State().active = context;
        return context;
    }();
    return *first;
}

Engine* gEngine = &EngineContext::GetFirst().GetEngine();

EngineContext::EngineContext(const std::string& name) : engine_(std::make_unique<Engine>()), name_(name) {
    engine_->SetLogPrefix(name);
    State().all.push_back(this);
}

EngineContext::~EngineContext() {
    EngineContext& first = GetFirst();
    EngineContext* previous = &GetActive();
    // The engine is torn down as the active one, so its destructors see their own gEngine and slot
    // values. Afterwards the previously active context returns, or the first if this one was
    // active.
    Activate();
    engine_.reset();
    (previous == this ? &first : previous)->Activate();
    auto& all = State().all;
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

EngineContext& EngineContext::GetActive() {
    EngineContext& first = GetFirst();
    return State().active ? *State().active : first;
}

void EngineContext::Activate() {
    EngineContext& current = GetActive();
    if (&current == this) return;
    current.SaveSlots();
    LoadSlots();
    State().active = this;
    gEngine = engine_.get();
}

void EngineContext::SaveSlots() {
    for (void** slot : State().slots) saved_[slot] = Read(slot);
}

void EngineContext::LoadSlots() {
    for (void** slot : State().slots) {
        auto it = saved_.find(slot);
        // A slot with no saved value loads as null, so a pointer set under one context does not
        // show up in another.
        Write(slot, it == saved_.end() ? nullptr : it->second);
    }
}

void EngineContext::RegisterSlot(void** slot) {
    auto& slots = State().slots;
    if (std::find(slots.begin(), slots.end(), slot) == slots.end()) slots.push_back(slot);
}

void EngineContext::UnregisterSlot(void** slot) {
    auto& slots = State().slots;
    slots.erase(std::remove(slots.begin(), slots.end(), slot), slots.end());
    // Saved values go too, or a slot registered later at the same address would load a stale
    // pointer.
    for (EngineContext* context : State().all) context->saved_.erase(slot);
}

size_t EngineContext::GetNumSlots() { return State().slots.size(); }

}  // namespace GAME
