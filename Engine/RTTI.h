#pragma once
// The class registry: one record per class, hung in a tree below its parent's.
#include <cstddef>
#include <new>
#include <string>

namespace GAME {

class RTTI_ClassInfo {
public:
    using Factory = void* (*)();

    // Registers below the parent at once. The parent may be a record whose
    // constructor has not run yet: children are kept outside the record.
    RTTI_ClassInfo(const char* name, const RTTI_ClassInfo* parent, Factory factory);
    virtual ~RTTI_ClassInfo();

    RTTI_ClassInfo(const RTTI_ClassInfo&) = delete;
    RTTI_ClassInfo& operator=(const RTTI_ClassInfo&) = delete;

    const char* GetName() const { return name_.c_str(); }
    const RTTI_ClassInfo* GetParent() const { return parent_; }

    // Same record, or same name byte for byte.
    bool Equals(const RTTI_ClassInfo& other) const;
    bool HasAncestor(const RTTI_ClassInfo& other) const;
    // Asked on nearly every look-up of an object by id: the chain of records
    // is walked by address first, and by name only when that finds nothing.
    bool IsA(const RTTI_ClassInfo& other) const {
        for (const RTTI_ClassInfo* p = this; p; p = p->parent_)
            if (p == &other) return true;
        return IsANamed(other);
    }

    // Depth first, in registration order: a new instance of the class of that
    // name at or below this record, or null.
    void* FindFactory(const char* name) const;
    // The record of that name at or below this one, or null; creates nothing.
    const RTTI_ClassInfo* FindClass(const char* name) const;

    void AddChild(const RTTI_ClassInfo* child) const;
    void RemoveChild(const RTTI_ClassInfo* child) const;
    int GetChildCount() const;
    const RTTI_ClassInfo* GetChild(int index) const;

private:
    // The walk by name (a record of the same name in another library).
    bool IsANamed(const RTTI_ClassInfo& other) const;
    // Depth first, in registration order, at or below this record.
    const RTTI_ClassInfo* Walk(const char* name) const;

    std::string name_;
    size_t nameHash_;
    const RTTI_ClassInfo* parent_;
    Factory factory_;
};

}  // namespace GAME

// In a class body: the record, its accessor and the factory.
#define GAME_DECLARE_CLASS()                                          \
public:                                                               \
    static const ::GAME::RTTI_ClassInfo classInfo;                    \
    static void* RTTI_new();                                          \
    const ::GAME::RTTI_ClassInfo& GetClassInfo() const override;      \
                                                                      \
private:

// The root of a class tree declares GetClassInfo virtual without override.
#define GAME_DECLARE_ROOT_CLASS()                                     \
public:                                                               \
    static const ::GAME::RTTI_ClassInfo classInfo;                    \
    static void* RTTI_new();                                          \
    virtual const ::GAME::RTTI_ClassInfo& GetClassInfo() const;       \
                                                                      \
private:

// In one source file: defines the record under its parent's record.
#define GAME_DEFINE_CLASS(Class, Parent)                                                     \
    const ::GAME::RTTI_ClassInfo Class::classInfo(#Class, &Parent::classInfo, &Class::RTTI_new); \
    void* Class::RTTI_new() { return new (std::nothrow) Class(); }                          \
    const ::GAME::RTTI_ClassInfo& Class::GetClassInfo() const { return classInfo; }

// A class that cannot be made by name (abstract) registers without a factory.
#define GAME_DEFINE_ABSTRACT_CLASS(Class, Parent)                                             \
    const ::GAME::RTTI_ClassInfo Class::classInfo(#Class, &Parent::classInfo, &Class::RTTI_new); \
    void* Class::RTTI_new() { return nullptr; }                                              \
    const ::GAME::RTTI_ClassInfo& Class::GetClassInfo() const { return classInfo; }
