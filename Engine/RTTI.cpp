#include "Engine/RTTI.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

namespace GAME {

namespace {
// Children by parent record. Built on first use and never destroyed, so records
// of any library may register and unregister in any static-initialisation order.
std::map<const RTTI_ClassInfo*, std::vector<const RTTI_ClassInfo*>>& ChildTable() {
    static auto* table = new std::map<const RTTI_ClassInfo*, std::vector<const RTTI_ClassInfo*>>();
    return *table;
}

// By address only: the parent may not be constructed yet, or already destroyed.
void LinkChild(const RTTI_ClassInfo* parent, const RTTI_ClassInfo* child) { ChildTable()[parent].push_back(child); }

void UnlinkChild(const RTTI_ClassInfo* parent, const RTTI_ClassInfo* child) {
    auto& table = ChildTable();
    auto it = table.find(parent);
    if (it == table.end()) return;
    auto& children = it->second;
    auto pos = std::find(children.begin(), children.end(), child);
    if (pos != children.end()) children.erase(pos);
}

const std::vector<const RTTI_ClassInfo*>* ChildrenOf(const RTTI_ClassInfo* parent) {
    auto& table = ChildTable();
    auto it = table.find(parent);
    return it == table.end() ? nullptr : &it->second;
}
}  // namespace

RTTI_ClassInfo::RTTI_ClassInfo(const char* name, const RTTI_ClassInfo* parent, Factory factory)
    : name_(name ? name : ""), nameHash_(std::hash<std::string>()(name_)), parent_(parent), factory_(factory) {
    if (parent_) LinkChild(parent_, this);
}

RTTI_ClassInfo::~RTTI_ClassInfo() {
    if (parent_) UnlinkChild(parent_, this);
}

bool RTTI_ClassInfo::Equals(const RTTI_ClassInfo& other) const {
    return this == &other || name_ == other.name_;
}

bool RTTI_ClassInfo::IsANamed(const RTTI_ClassInfo& other) const {
    for (const RTTI_ClassInfo* p = this; p; p = p->parent_)
        if (p->nameHash_ == other.nameHash_ && p->name_ == other.name_) return true;
    return false;
}

bool RTTI_ClassInfo::HasAncestor(const RTTI_ClassInfo& other) const {
    for (const RTTI_ClassInfo* p = parent_; p; p = p->parent_)
        if (p->Equals(other)) return true;
    return false;
}

void* RTTI_ClassInfo::FindFactory(const char* name) const {
    if (!name) return nullptr;
    if (std::strcmp(name_.c_str(), name) == 0) return factory_ ? factory_() : nullptr;
    if (const auto* children = ChildrenOf(this)) {
        for (const RTTI_ClassInfo* child : *children)
            if (void* made = child->FindFactory(name)) return made;
    }
    return nullptr;
}

const RTTI_ClassInfo* RTTI_ClassInfo::FindClass(const char* name) const {
    if (!name) return nullptr;
    if (std::strcmp(name_.c_str(), name) == 0) return this;
    if (const auto* children = ChildrenOf(this)) {
        for (const RTTI_ClassInfo* child : *children)
            if (const RTTI_ClassInfo* found = child->FindClass(name)) return found;
    }
    return nullptr;
}

void RTTI_ClassInfo::AddChild(const RTTI_ClassInfo* child) const { LinkChild(this, child); }

void RTTI_ClassInfo::RemoveChild(const RTTI_ClassInfo* child) const { UnlinkChild(this, child); }

int RTTI_ClassInfo::GetChildCount() const {
    const auto* children = ChildrenOf(this);
    return children ? static_cast<int>(children->size()) : 0;
}

const RTTI_ClassInfo* RTTI_ClassInfo::GetChild(int index) const {
    const auto* children = ChildrenOf(this);
    if (!children || index < 0 || index >= static_cast<int>(children->size())) return nullptr;
    return (*children)[index];
}

}  // namespace GAME
