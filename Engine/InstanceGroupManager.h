#pragma once
// Named groups of placed instances, and which classes each group may hold.
#include <memory>
#include <string>
#include <vector>

#include "Engine/CriticalSection.h"
#include "Engine/Math.h"
#include "Engine/RTTI.h"
#include "Engine/UniqueId.h"

namespace GAME {

// A group a level designer made: a name, a type ("Unique Proxies" …) and the
// unique ids of its members in the order they were added.
class InstanceGroup {
public:
    InstanceGroup(std::string name, std::string type) : name_(std::move(name)), type_(std::move(type)) {}

    const std::string& GetName() const { return name_; }
    const std::string& GetType() const { return type_; }
    const std::string& GetTypeString() const { return type_; }
    void AddID(const UniqueId& id) { AddID(id, 0, Vec3()); }
    // A member with where it stands: its region's id and its position there.
    void AddID(const UniqueId& id, uint32_t regionId, const Vec3& position) {
        ids_.push_back(id);
        data_.push_back({regionId, position});
    }
    // False, leaving the outputs alone, for an id that is not a member.
    bool GetEntityData(const UniqueId& id, uint32_t& regionId, Vec3& position) const;
    int GetNumID() const { return static_cast<int>(ids_.size()); }
    // Past the end: a null id.
    UniqueId GetID(int index) const {
        return index >= 0 && index < GetNumID() ? ids_[static_cast<size_t>(index)] : UniqueId();
    }
    bool Contains(const UniqueId& id) const;
    // Replaces the list's contents with the members' ids.
    void FillIdList(std::vector<UniqueId>& out) const { out = ids_; }

    // Child groups, named by their index in the manager (GetGroup), in the
    // order they were added.
    void AddChild(int groupIndex) { children_.push_back(groupIndex); }
    int GetNumChildren() const { return static_cast<int>(children_.size()); }
    // Past the end: -1, which names no group.
    int GetChildId(int index) const {
        return index >= 0 && index < GetNumChildren() ? children_[static_cast<size_t>(index)] : -1;
    }

private:
    std::string name_;
    std::string type_;
    struct EntityData {
        uint32_t regionId = 0;
        Vec3 position;
    };
    std::vector<UniqueId> ids_;
    std::vector<EntityData> data_;  // beside ids_
    std::vector<int> children_;
};

class InstanceGroupManager {
public:
    // The active machine's manager, created on first use.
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

    // The groups, by index in the order they were added.
    InstanceGroup* AddGroup(const std::string& name, const std::string& type);
    int GetNumGroups() const { return static_cast<int>(groups_.size()); }
    InstanceGroup* GetGroup(int index) const;
    // Appends the groups that hold the id, in group order.
    void GetGroupsThatContain(const UniqueId& id, std::vector<InstanceGroup*>& out) const;
    // Guards the group list against the level loader's thread.
    void LockGroupList() { lock_.Enter(); }
    void UnlockGroupList() { lock_.Leave(); }

private:
    std::vector<Affiliation> affiliations_;
    std::vector<std::unique_ptr<InstanceGroup>> groups_;
    CriticalSection lock_;
};

}  // namespace GAME
