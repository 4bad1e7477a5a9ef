#pragma once
// One machine of an in-process network game: its engine and its values of the
// module's per-machine globals. One context exists at start (single play);
// activating another repoints gEngine and swaps the module's globals.
#include <cstddef>
#include <map>
#include <memory>
#include <string>

namespace GAME {

class Engine;

class EngineContext {
public:
    // A fresh engine whose echoed log lines carry the name; the module's
    // globals read null in it until something sets them.
    explicit EngineContext(const std::string& name);
    // Activates itself while its objects are destroyed, then gives the
    // activity back (to the first context when it was the active one).
    ~EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    Engine& GetEngine() { return *engine_; }
    const std::string& GetName() const { return name_; }

    // Switches only on the main thread, between frames and pumps: saves every
    // registered global into the outgoing context and loads this one's.
    void Activate();
    bool IsActive() const { return &GetActive() == this; }
    static EngineContext& GetActive();
    // The context that exists from the start.
    static EngineContext& GetFirst();

    // Activates a context for its lifetime and then restores the one before.
    class Scope {
    public:
        explicit Scope(EngineContext& context) : previous_(GetActive()) { context.Activate(); }
        ~Scope() { previous_.Activate(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        EngineContext& previous_;
    };

    // A module global (a pointer-sized variable) held once per context. The
    // module registers its globals when it loads and unregisters them when it
    // unloads (ContextSlot does both).
    static void RegisterSlot(void** slot);
    static void UnregisterSlot(void** slot);
    static size_t GetNumSlots();

private:
    void SaveSlots();
    void LoadSlots();

    std::unique_ptr<Engine> engine_;
    std::string name_;
    std::map<void**, void*> saved_;  // the slots' values while inactive
};

// Keeps one module global per context for the lifetime of this object (a
// static of the module: registered at load, unregistered at unload).
class ContextSlot {
public:
    template <class T>
    explicit ContextSlot(T** slot) : slot_(reinterpret_cast<void**>(slot)) {
        static_assert(sizeof(T*) == sizeof(void*), "a slot holds one pointer");
        EngineContext::RegisterSlot(slot_);
    }
    ~ContextSlot() { EngineContext::UnregisterSlot(slot_); }
    ContextSlot(const ContextSlot&) = delete;
    ContextSlot& operator=(const ContextSlot&) = delete;

private:
    void** slot_;
};

}  // namespace GAME
