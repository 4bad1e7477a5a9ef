#pragma once
// Named groups of placed instances, and which classes each group may hold.
#include <string>
#include <vector>

#include "Engine/RTTI.h"

namespace GAME {

class InstanceGroupManager {
public:
    // The one manager, created on first use.
    static InstanceGroupManager* Get();
    // Destroys the manager; the next Get makes a new, empty one.
    static void Destroy();
    static bool Exists();
    // How many managers were destroyed so far (tests watch the game's shutdown).
    static int GetNumDestroyed();

    struct Affiliation {
        std::string group;
        const RTTI_ClassInfo* classInfo;
    };
    void AddGroupAffiliation(const std::string& group, const RTTI_ClassInfo& classInfo);
    const std::vector<Affiliation>& GetAffiliations() const { return affiliations_; }
    // Whether objects of the class (or derived) may join the group.
    bool IsAffiliated(const std::string& group, const RTTI_ClassInfo& classInfo) const;

private:
    std::vector<Affiliation> affiliations_;
};

}  // namespace GAME
