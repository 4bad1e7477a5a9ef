/*
 * Implements the root object: its class registration, its name with a cached hash, and its
 * destructor's report to the manager.
 */
#include "Engine/Object.h"

#include <cctype>

#include "Engine/ObjectManager.h"

namespace GAME {

const RTTI_ClassInfo Object::classInfo("Object", nullptr, &Object::RTTI_new);
void* Object::RTTI_new() { return new (std::nothrow) Object(); }
const RTTI_ClassInfo& Object::GetClassInfo() const { return classInfo; }

// Reports to the manager that listed it, whichever machine is active.
Object::~Object() {
    if (manager_) manager_->OnObjectDeleted(this);
}

// Name and hash change together, so GetObjectNameHash never needs to rehash.
void Object::SetObjectName(const std::string& name) {
    objectName_ = name;
    nameHash_ = HashName(name);
}

void Object::Load(const LoadTable&) {}

uint32_t Object::HashName(const std::string& name) {
    uint32_t hash = 2166136261u;  // FNV-1a
    for (char c : name) {
        // The unsigned cast matters: tolower is undefined for negative char values other than EOF.
        char n = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        hash = (hash ^ static_cast<unsigned char>(n)) * 16777619u;
    }
    return hash;
}

}  // namespace GAME
