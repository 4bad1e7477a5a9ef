#pragma once
// The active machine's objects as the host sees them: it is not linked to the
// module and has no type information of its classes, so it asks the class
// registry what an object is.
#include "Engine/Object.h"
#include "Engine/ObjectManager.h"
#include "Engine/RTTI.h"

namespace host {

inline GAME::ObjectManager& Objects() { return *GAME::Singleton<GAME::ObjectManager>::Get(); }

// Whether the object is one of the class of that name (or of a class below
// it). Finding the class walks the registry's names: for a question asked
// seldom (a line to print).
inline bool IsA(const GAME::Object* object, const char* className) {
    const GAME::RTTI_ClassInfo* info = GAME::Object::classInfo.FindClass(className);
    return object && info && object->GetClassInfo().IsA(*info);
}

// One class of the module for questions asked every frame: its record is
// found by name at the first question and kept, so each question after it
// compares the object's records with it by address. Held by what the module's
// records outlive (the host's play and script).
class Kind {
public:
    explicit Kind(const char* name) : name_(name) {}
    // Whether the object is of the class (or of a class below it), as IsA.
    bool Of(const GAME::Object* object) const {
        if (!record_) record_ = GAME::Object::classInfo.FindClass(name_);
        return object && record_ && object->GetClassInfo().IsA(*record_);
    }

private:
    const char* name_;
    mutable const GAME::RTTI_ClassInfo* record_ = nullptr;
};

// The classes the host's play and script ask about.
struct Kinds {
    Kind actor{"Actor"};
    Kind character{"Character"};
    Kind controllerPlayer{"ControllerPlayer"};
    Kind entity{"Entity"};
    Kind gold{"OneShot_Gold"};
    Kind item{"Item"};
    Kind merchant{"NpcMerchant"};
    Kind player{"Player"};
};

}  // namespace host
