#pragma once
// The root of every object the engine creates by class name.
#include <cstdint>
#include <string>

#include "Engine/RTTI.h"

namespace GAME {

class LoadTable;
class ObjectManager;

class Object {
    GAME_DECLARE_ROOT_CLASS()
public:
    Object() = default;
    virtual ~Object();

    uint32_t GetObjectId() const { return objectId_; }
    void SetObjectId(uint32_t id) { objectId_ = id; }
    // The record path the object was made from (empty when made by class name).
    const std::string& GetObjectName() const { return objectName_; }
    void SetObjectName(const std::string& name);
    uint32_t GetObjectNameHash() const { return nameHash_; }
    // The manager that listed the object (its machine's), or null.
    ObjectManager* GetManager() const { return manager_; }

    virtual void Load(const LoadTable& table);

    // Hash of a record path, ignoring letter case and the slash direction.
    static uint32_t HashName(const std::string& name);

private:
    friend class ObjectManager;

    static constexpr uint32_t kNotPending = ~0u;

    ObjectManager* manager_ = nullptr;
    uint32_t objectId_ = 0;
    // Its place in the manager's list of objects awaiting deletion.
    uint32_t pendingSlot_ = kNotPending;
    std::string objectName_;
    uint32_t nameHash_ = HashName({});
};

}  // namespace GAME
