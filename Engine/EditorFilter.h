#pragma once
// The editor's filter of what it shows and lets the designer pick: placed
// markers and volumes register with it while the engine runs as the editor.
// The stand-in records the registrations, per machine.
#include <cstdint>
#include <map>

namespace GAME {

class EditorFilter {
public:
    // The active machine's filter.
    static EditorFilter* Get();

    void AddFilterObject(uint32_t objectId, int type) { objects_[objectId] = type; }
    void RemoveFilterObject(uint32_t objectId) { objects_.erase(objectId); }
    // Object id → filter type.
    const std::map<uint32_t, int>& GetFilterObjects() const { return objects_; }
    void Clear() { objects_.clear(); }

private:
    std::map<uint32_t, int> objects_;
};

}  // namespace GAME
