#pragma once
// The server's record of what each client host sees: one frustum entry per
// host with the objects replicated to it. Game code may take a host's entry
// away while it moves that host's player and give it back afterwards.
#include <map>
#include <memory>
#include <vector>

#include "Engine/WorldFrustum.h"

namespace GAME {

class Entity;

struct FrustumEntry {
    int host = 0;
    WorldFrustum frustum;
    bool flag = false;
    std::map<Entity*, int> objects;  // replicated object and the engine's value for it
};

class NetworkEntityList {
public:
    void AddFrustumEntry(std::unique_ptr<FrustumEntry> entry) {
        if (entry) entries_.push_back(std::move(entry));
    }
    // The host's entry, taken out of the list; null when the host has none.
    std::unique_ptr<FrustumEntry> StealFrustumEntryOfHost(int host) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->host != host) continue;
            std::unique_ptr<FrustumEntry> entry = std::move(*it);
            entries_.erase(it);
            return entry;
        }
        return nullptr;
    }
    void ReturnFrustumEntry(std::unique_ptr<FrustumEntry> entry) { AddFrustumEntry(std::move(entry)); }

    const FrustumEntry* GetFrustumEntry(int host) const {
        for (const auto& entry : entries_)
            if (entry->host == host) return entry.get();
        return nullptr;
    }
    size_t GetNumEntries() const { return entries_.size(); }
    void Clear() { entries_.clear(); }

private:
    std::vector<std::unique_ptr<FrustumEntry>> entries_;
};

}  // namespace GAME
