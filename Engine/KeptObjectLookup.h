#pragma once
// A look-up of one object by id, kept while the active object table has not
// changed: what the table returns for an id changes only when an object is
// listed or unlisted, and the table counts both.
#include <cstdint>

#include "Engine/ObjectManager.h"

namespace GAME {

template <class T>
class KeptObjectLookup {
public:
    // The object of that id and class in the active table, as GetObject<T> gives it.
    T* Get(uint32_t id) const {
        ObjectManager& objects = Objects();
        if (id != id_ || &objects != objects_ || objects.GetChangeCount() != changes_) {
            object_ = objects.GetObject<T>(id);
            id_ = id;
            objects_ = &objects;
            changes_ = objects.GetChangeCount();
        }
        return object_;
    }

private:
    mutable T* object_ = nullptr;
    mutable const ObjectManager* objects_ = nullptr;  // none yet: the first Get looks up
    mutable uint64_t changes_ = 0;
    mutable uint32_t id_ = 0;
};

}  // namespace GAME
