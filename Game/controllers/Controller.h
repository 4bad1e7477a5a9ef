#pragma once
// The root of the objects that drive an entity: a controller is attached to
// one parent entity and refers to it by object id.
#include <cstdint>

#include "Engine/Object.h"

namespace GAME {

class Controller : public Object {
    GAME_DECLARE_CLASS()
public:
    // Stores the parent, then lets the controller set itself up for it.
    virtual void AttachParent(uint32_t parentId);
    virtual void PostParentAttached() {}

    uint32_t GetParentId() const { return parentId_; }
    // Stores the parent without the set-up.
    void SetParentId(uint32_t parentId) { parentId_ = parentId; }

private:
    uint32_t parentId_ = 0;
};

}  // namespace GAME
