#pragma once
// The active machine's objects as the host sees them: it is not linked to the
// module and has no type information of its classes, so it asks the class
// registry what an object is.
#include "Engine/Object.h"
#include "Engine/ObjectManager.h"

namespace host {

inline GAME::ObjectManager& Objects() { return *GAME::Singleton<GAME::ObjectManager>::Get(); }

// Whether the object is one of the class of that name (or of a class below it).
inline bool IsA(const GAME::Object* object, const char* className) {
    const GAME::RTTI_ClassInfo* info = GAME::Object::classInfo.FindClass(className);
    return object && info && object->GetClassInfo().IsA(*info);
}

}  // namespace host
