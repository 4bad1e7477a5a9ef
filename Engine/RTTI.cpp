#include "Engine/RTTI.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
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

// Every record below another, by name, in registration order: a look-up by
// name (each object made from a record asks) finds its record at once.
std::unordered_map<std::string, std::vector<const RTTI_ClassInfo*>>& NameTable() {
    static auto* table = new std::unordered_map<std::string, std::vector<const RTTI_ClassInfo*>>();
    return *table;
}

const std::vector<const RTTI_ClassInfo*>* ChildrenOf(const RTTI_ClassInfo* parent) {
    auto& table = ChildTable();
    auto it = table.find(parent);
    return it == table.end() ? nullptr : &it->second;
}
}  // namespace

RTTI_ClassInfo::RTTI_ClassInfo(const char* name, const RTTI_ClassInfo* parent, Factory factory)
    : name_(name ? name : ""), nameHash_(std::hash<std::string>()(name_)), parent_(parent), factory_(factory) {
    if (!parent_) return;
    LinkChild(parent_, this);
    NameTable()[name_].push_back(this);
}

RTTI_ClassInfo::~RTTI_ClassInfo() {
    if (!parent_) return;
    UnlinkChild(parent_, this);
    auto& table = NameTable();
    if (auto it = table.find(name_); it != table.end()) {
        std::erase(it->second, this);
        if (it->second.empty()) table.erase(it);
    }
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
    const RTTI_ClassInfo* found = FindClass(name);
    return found && found->factory_ ? found->factory_() : nullptr;
}

const RTTI_ClassInfo* RTTI_ClassInfo::FindClass(const char* name) const {
    if (!name) return nullptr;
    if (std::strcmp(name_.c_str(), name) == 0) return this;
    const auto& table = NameTable();
    const auto it = table.find(name);
    if (it == table.end()) return nullptr;
    // Of the records of that name, the one below this; two (a record of the
    // same name in another library) are told apart by the walk's order.
    const RTTI_ClassInfo* below = nullptr;
    for (const RTTI_ClassInfo* record : it->second)
        for (const RTTI_ClassInfo* p = record->parent_; p; p = p->parent_) {
            if (p != this) continue;
            if (below) return Walk(name);
            below = record;
            break;
        }
    return below;
}

const RTTI_ClassInfo* RTTI_ClassInfo::Walk(const char* name) const {
    if (std::strcmp(name_.c_str(), name) == 0) return this;
    if (const auto* children = ChildrenOf(this)) {
        for (const RTTI_ClassInfo* child : *children)
            if (const RTTI_ClassInfo* found = child->Walk(name)) return found;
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
